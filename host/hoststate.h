// hoststate.h — the host's process-wide state, one instance, shared by the
// main thread and the worker threads without locks (single bytes and handles).
// Start reading the host at startup.cpp.
#pragma once

#include "modules/zeplomod.h"
#include "pm/pm.h"
#include "shared.h"

// HostOptions bits.
inline constexpr BYTE HO_NORUN = 0x02;
inline constexpr BYTE HO_NOMAINDLG = 0x04;
inline constexpr BYTE HO_TIMEOUTWARN = 0x08;
inline constexpr BYTE HO_NOCLEAR = 0x20;
inline constexpr BYTE HO_RUNPGM = 0x40;
inline constexpr BYTE HO_RUNEVERY = 0x80;

// Posted user messages.
inline constexpr USHORT UM_DRAWFRAME = 0x1000;
inline constexpr USHORT UM_PREVIEWTICK = 0x1002;
inline constexpr USHORT UM_SHOWCREDIT = 0x1003;

inline constexpr ULONG kModuleSlotSize = 64;
inline constexpr ULONG kPathSize = 255;

// Start-up and shutdown.
extern HAB g_hab;
extern HMQ g_hmq;
extern HWND g_hwndSaver;        // the frame: requests are posted here
extern HWND g_hwndSaverClient;  // class "MyWindow"
extern HSYSSEM g_hsemInput;
extern HMODULE g_hmodHook;
extern PFN g_pfnHook;
extern USHORT g_hookResolved;  // 0 when ZEPLOINPUTHOOK was found

// Exported so that a module loaded into the host (the host's own test
// module) can read what the command line and the settings made of them.
PM_API extern Shared<BYTE> HostOptions;
extern Shared<BYTE> DrawFlags;          // DF_RANDOM from /R or settings; DF_FIRSTFRAME by the monitor
PM_API extern Shared<ULONG> IdleLimit;  // ticks of 40 ms
extern TID g_tidIdleWatcher, g_tidMonitor, g_tidPreview;

// Settings.
extern BYTE ActivateCorner;
extern BYTE NeverCorner;
extern char ProgramPath[kPathSize];
extern char ProgramParams[kPathSize];
extern USHORT ModuleCount;
extern USHORT SelectedModule;  // 1-based
extern char* ModuleList;       // ModuleCount slots of 64 bytes, owned by the host

// Replaces the module list with a copy of `count` slots of 64 bytes (each
// slot's last byte is forced to the terminator) and sets ModuleCount; the
// block is owned here, so callers never allocate or free it.
void ReplaceModuleList(const char* slots, USHORT count);
// Set once the module manager has changed the list in this run.
extern bool g_moduleListEdited;
// Slot `index` (0-based) of the list, nullptr past its end.
const char* ModuleSlot(USHORT index);
// The slot of SelectedModule; a selection of 0 or past the list means slot 1,
// so no caller reads past the list.  nullptr while the list is empty.
const char* SelectedModuleSlot();

// Idle detection and activation.
extern Shared<BYTE> IdleFlag;
extern Shared<HWND> g_hwndPreview;  // preview control of the configuration dialog, 0 = none

// Saver window and module host.
extern HMODULE g_hmodCurrent;
extern HMODULE g_hmodTemp;
extern BYTE g_scratch830[ZEPLO_SCRATCH_SIZE];
extern BYTE g_scratch256[ZEPLO_RESERVED_SIZE];
extern Shared<BYTE> DrawStatus;

// ReportError: "%s rc = %d" in a critical box with one Cancel button.
USHORT ReportError(HWND hwndOwner, PCSZ text, PCSZ caption, USHORT code);
// Ends the process at once with `code` (the failure paths that do not save).
[[noreturn]] void EndProgram(USHORT code);
