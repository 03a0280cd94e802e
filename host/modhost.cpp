// modhost.cpp — LoadGraphicsModule and the calls into a bound module.
#include "modhost.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "hoststate.h"
#include "stuckdraw.h"

// Loads a graphics module by name, resolves its exports into one shared table and forwards the
// host's calls through that table. The calls reach whichever module was bound last, so a caller
// has to bind its module before using them. Init and term receive the same two global scratch
// buffers.
ModuleEntries EntryTable;

USHORT LoadGraphicsModule(PCSZ name, PHMODULE phmod) {
    char modName[kModuleSlotSize + 1] = {};
    // Copies at most 64 characters into 65 zeroed bytes, so the name stays terminated even when it
    // fills the slot.
    std::strncpy(modName, name ? name : "", kModuleSlotSize);
    char failName[kPathSize] = {};
    USHORT rc = DosLoadModule(failName, sizeof failName, modName, phmod);
    if (rc != 0) {
        char text[256];
        std::snprintf(text, sizeof text, "Zeplo! can not find %s.DLL", modName);
        ReportError(g_hwndSaver, text, "Zeplo! fatal error:", rc);
        // Does not return, so the binding below runs only with a loaded module.
        EndProgram(rc);
    }
    HMODULE hmod = *phmod;
    USHORT configRc = 0;
    BindZeploEntries(
        [&](PCSZ exportName) -> void* {
            PFN pfn = nullptr;
            USHORT rc = DosGetProcAddr(hmod, exportName, &pfn);
            // Compares the text, not the pointers; only this lookup's result reaches the caller.
            if (exportName == std::string_view(ZEPLO_EXPORT_CONFIG)) configRc = rc;
            return rc == 0 ? reinterpret_cast<void*>(pfn) : nullptr;
        },
        &EntryTable);
    return configRc;
}

void CallModuleInit(HWND hwnd) {
    if (EntryTable.init) EntryTable.init(g_hab, hwnd, g_scratch830, g_scratch256);
}

void CallModuleTerm(HWND hwnd) {
    if (EntryTable.term) EntryTable.term(g_hab, hwnd, g_scratch830, g_scratch256);
}

void CallModuleDraw(HPS hps, HWND hwnd, HMODULE hmod, USHORT drawFlags) {
    // The two bytes are host-owned and read or written by other threads too.
    if (!EntryTable.draw) return;
    DrawCallBegins();
    EntryTable.draw(g_hab, hps, hwnd, IdleFlag.raw(), DrawStatus.raw(), hmod, drawFlags);
    DrawCallEnds();
}

PCSZ CallModuleQueryName() {
    if (!EntryTable.queryName) return nullptr;
    // Stays null if the module's entry sets nothing.
    PSZ name = nullptr;
    EntryTable.queryName(&name);
    return name;
}

void CallModuleConfig(HWND hwndOwner, HMODULE hmod) {
    if (EntryTable.config) EntryTable.config(hwndOwner, hmod);
}
