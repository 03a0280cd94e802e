// hoststate.cpp — the one instance of the host's process-wide variables
// (declared in hoststate.h) and the owner of the module list's block.
#include "hoststate.h"

#include <cstring>
#include <vector>

HAB g_hab = 0;
HMQ g_hmq = 0;
HWND g_hwndSaver = 0;
HWND g_hwndSaverClient = 0;
HSYSSEM g_hsemInput = 0;
HMODULE g_hmodHook = 0;
PFN g_pfnHook = nullptr;
USHORT g_hookResolved = ERROR_PROC_NOT_FOUND;

Shared<BYTE> HostOptions = 0;
Shared<BYTE> DrawFlags = 0;
Shared<ULONG> IdleLimit = 60;
TID g_tidIdleWatcher = 0, g_tidMonitor = 0, g_tidPreview = 0;

BYTE ActivateCorner = 0;
BYTE NeverCorner = 1;
char ProgramPath[kPathSize] = {};
char ProgramParams[kPathSize] = {};
USHORT ModuleCount = 0;
USHORT SelectedModule = 0;
char* ModuleList = nullptr;
bool g_moduleListEdited = false;

Shared<BYTE> IdleFlag = 0;
Shared<HWND> g_hwndPreview = 0;

HMODULE g_hmodCurrent = 0;
HMODULE g_hmodTemp = 0;
BYTE g_scratch830[ZEPLO_SCRATCH_SIZE] = {};
BYTE g_scratch256[ZEPLO_RESERVED_SIZE] = {};
Shared<BYTE> DrawStatus = 0;

namespace {
// The host's only heap block; ModuleList points into it.
std::vector<char>& ModuleListBlock() {
    static std::vector<char> block;
    return block;
}
}  // namespace

void ReplaceModuleList(const char* slots, USHORT count) {
    std::vector<char> fresh(size_t(count) * kModuleSlotSize, '\0');
    if (slots && count) std::memcpy(fresh.data(), slots, fresh.size());
    // Every slot stays a terminated name, whatever the caller passed.
    for (USHORT i = 0; i < count; ++i) fresh[size_t(i) * kModuleSlotSize + kModuleSlotSize - 1] = '\0';
    ModuleListBlock().swap(fresh);
    ModuleCount = count;
    ModuleList = count ? ModuleListBlock().data() : nullptr;
}

const char* ModuleSlot(USHORT index) {
    if (!ModuleList || index >= ModuleCount) return nullptr;
    return ModuleList + size_t(index) * kModuleSlotSize;
}

const char* SelectedModuleSlot() {
    if (ModuleCount == 0) return nullptr;
    USHORT sel = SelectedModule;
    if (sel == 0 || sel > ModuleCount) sel = 1;
    return ModuleSlot(USHORT(sel - 1));
}
