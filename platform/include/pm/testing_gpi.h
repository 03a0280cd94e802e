/* pm/testing_gpi.h — test-only access to drawing: the drawing journal and
 * the count of live drawing objects; pixel reads are in pm/pels.h.
 *
 * The journal records the Gpi and Win drawing calls made on presentation
 * spaces (every PS, or one) with their arguments, one entry per call, in the
 * order made.  Each entry's text is the call as a test would write it:
 *   GpiSetColor(2)            GpiMove(10,20)           GpiLine(320,240)
 *   GpiPolyLine(1,2 3,4)      GpiBox(2,100,50,0,0)     GpiSetArcParams(5,3,0,0)
 *   GpiFullArc(2,65536)       GpiCharStringAt(5,6,"Hi")
 *   WinFillRect(0,0,640,480,-1)                        GpiBitBlt(0,0 30,30 0,0 30,30,0xCC,0x0)
 * Points are "x,y" separated by spaces; colours, controls and counts are
 * decimal; ROPs and flags hexadecimal.  Handles never appear in the text
 * (they differ between runs); they are in the entry's hps field. */
#ifndef PM_TESTING_GPI_H
#define PM_TESTING_GPI_H

#include "pm/pels.h"
#include "pm/types.h"

PM_EXTERN_C_BEGIN

typedef struct _ZPMJOURNALENTRY {
    char szCall[32];  /* "GpiLine" */
    char szText[256]; /* "GpiLine(320,240)", cut to fit */
    HPS hps;
    LONG lResult; /* what the call returned */
} ZPMJOURNALENTRY, *PZPMJOURNALENTRY;

/* Starts recording (clearing what was recorded) the calls on hps, or on
 * every PS when hps is 0. */
PM_API VOID ZpmJournalStart(HPS hps);
PM_API VOID ZpmJournalStop(VOID);
PM_API VOID ZpmJournalClear(VOID);
PM_API ULONG ZpmJournalCount(VOID);
PM_API BOOL ZpmJournalEntry(ULONG ulIndex, PZPMJOURNALENTRY pEntry);
/* The whole journal, one text per line ("\n" after each); returns the length
 * of the full text (without the NUL), and writes at most cbBuf - 1 bytes and a
 * NUL. */
PM_API ULONG ZpmJournalText(PCH pchBuf, ULONG cbBuf);

/* How many bitmaps, memory presentation spaces and device contexts exist
 * now (any pointer may be NULL): what a test checks for leaks. */
PM_API VOID ZpmTestGpiObjects(PULONG pcBitmaps, PULONG pcMemoryPS, PULONG pcDC);
/* The same with window presentation spaces (WinGetPS, the desktop's too)
 * counted apart, for a check that a caller released every PS it got. */
typedef struct _ZPMGPIOBJECTS {
    ULONG cBitmaps;
    ULONG cMemoryPS;
    ULONG cWindowPS;
    ULONG cDC;
} ZPMGPIOBJECTS, *PZPMGPIOBJECTS;
PM_API VOID ZpmTestGpiObjectCounts(PZPMGPIOBJECTS pCounts);

PM_EXTERN_C_END

#ifdef __cplusplus
#include <string>
#include <vector>
/* The journal as a list of call texts, for comparing with a table. */
inline std::vector<std::string> ZpmJournalLines() {
    std::vector<std::string> out;
    ULONG n = ZpmJournalCount();
    for (ULONG i = 0; i < n; ++i) {
        ZPMJOURNALENTRY e;
        if (ZpmJournalEntry(i, &e)) out.push_back(e.szText);
    }
    return out;
}
#endif

#endif
