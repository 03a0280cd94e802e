// gpi.cpp — pm/testing_gpi.h and pm/testing_dialog.h over the test port.
#include <algorithm>
#include <cstring>

#include "pm/testing_dialog.h"
#include "pm/testing_gpi.h"
#include "testing/hooks.h"

using zpm::testing::Port;

extern "C" {

// Exposes the journal, the object counts and the dialog state as C functions that forward to the
// test port. Only the text copy and the optional out pointers are handled here.
PM_API VOID ZpmJournalStart(HPS hps) { Port().journalStart(hps); }

PM_API VOID ZpmJournalStop(VOID) { Port().journalStop(); }

PM_API VOID ZpmJournalClear(VOID) { Port().journalClear(); }

PM_API ULONG ZpmJournalCount(VOID) { return Port().journalCount(); }

PM_API BOOL ZpmJournalEntry(ULONG i, PZPMJOURNALENTRY e) { return Port().journalEntry(i, e) ? TRUE : FALSE; }

PM_API ULONG ZpmJournalText(PCH buf, ULONG cb) {
    // Returns the full length without the NUL, whatever fits. Ten characters into a buffer of 4
    // give three and a NUL, and the result is 10; a null buffer just asks for the length.
    const std::string all = Port().journalText();
    if (buf && cb > 0) {
        size_t n = std::min<size_t>(all.size(), cb - 1);
        std::memcpy(buf, all.data(), n);
        buf[n] = '\0';
    }
    return ULONG(all.size());
}

PM_API VOID ZpmTestGpiObjectCounts(PZPMGPIOBJECTS counts) {
    if (counts) *counts = Port().gpiObjects();
}

PM_API VOID ZpmTestGpiObjects(PULONG pcBitmaps, PULONG pcMemoryPS, PULONG pcDC) {
    // One snapshot serves all three results; null pointers are skipped.
    const ZPMGPIOBJECTS counts = Port().gpiObjects();
    if (pcBitmaps) *pcBitmaps = counts.cBitmaps;
    if (pcMemoryPS) *pcMemoryPS = counts.cMemoryPS;
    if (pcDC) *pcDC = counts.cDC;
}

PM_API HWND ZpmTestTopDialog(void) { return Port().topDialog(); }

PM_API ULONG ZpmTestModalDepth(void) { return Port().modalDepth(); }

}  // extern "C"
