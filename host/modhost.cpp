// modhost.cpp — LoadGraphicsModule and the calls into a bound module.
#include "modhost.h"

#include <cstdio>
#include <cstring>

#include "hoststate.h"
#include "stuckdraw.h"

ModuleEntries EntryTable;

namespace {

template <typename Fn>
USHORT Bind(HMODULE hmod, PCSZ exportName, Fn* slot) {
    PFN pfn = nullptr;
    USHORT rc = DosGetProcAddr(hmod, exportName, &pfn);
    // A failed lookup must not leave the previous module's address behind.
    *slot = rc == 0 ? reinterpret_cast<Fn>(pfn) : nullptr;
    return rc;
}

}  // namespace

USHORT LoadGraphicsModule(PCSZ name, PHMODULE phmod) {
    char modName[kModuleSlotSize + 1] = {};
    std::strncpy(modName, name ? name : "", kModuleSlotSize);
    char failName[kPathSize] = {};
    USHORT rc = DosLoadModule(failName, sizeof failName, modName, phmod);
    if (rc != 0) {
        char text[256];
        std::snprintf(text, sizeof text, "Zeplo! can not find %s.DLL", modName);
        ReportError(g_hwndSaver, text, "Zeplo! fatal error:", rc);
        EndProgram(rc);
    }
    HMODULE hmod = *phmod;
    Bind(hmod, ZEPLO_EXPORT_DRAW, &EntryTable.draw);
    Bind(hmod, ZEPLO_EXPORT_NAME, &EntryTable.queryName);
    Bind(hmod, ZEPLO_EXPORT_ERASE, &EntryTable.queryErase);
    Bind(hmod, ZEPLO_EXPORT_INIT, &EntryTable.init);
    Bind(hmod, ZEPLO_EXPORT_TERM, &EntryTable.term);
    return Bind(hmod, ZEPLO_EXPORT_CONFIG, &EntryTable.config);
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
    EntryTable.draw(g_hab, hps, hwnd, const_cast<PBYTE>(&IdleFlag), const_cast<PBYTE>(&DrawStatus), hmod,
                    drawFlags);
    DrawCallEnds();
}

PCSZ CallModuleQueryName() {
    if (!EntryTable.queryName) return nullptr;
    PSZ name = nullptr;
    EntryTable.queryName(&name);
    return name;
}

void CallModuleConfig(HWND hwndOwner, HMODULE hmod) {
    if (EntryTable.config) EntryTable.config(hwndOwner, hmod);
}
