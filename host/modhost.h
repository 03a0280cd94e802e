// modhost.h — binding a graphics module: the process's one EntryTable and
// LoadGraphicsModule, plus the calls the host makes through the table.
#pragma once

#include "modules/zeplobind.h"
#include "pm/pm.h"

// queryErase is bound and kept, never called.
using ModuleEntries = ZeploEntries;

// The entries of the module bound last; every bind overwrites all six.
extern ModuleEntries EntryTable;

// Loads module `name` (a list slot, no extension) into *phmod and binds its
// six entry points.  A module that cannot be loaded is reported ("Zeplo! can
// not find NAME.DLL") and ends the program with the load result.  Returns
// the lookup result of ZEPLOCONFIGPROC: 0 when the module is usable.
USHORT LoadGraphicsModule(PCSZ name, PHMODULE phmod);

// Calls through EntryTable; an entry the module does not export is not
// called (the module is bound all the same).
void CallModuleInit(HWND hwnd);
void CallModuleTerm(HWND hwnd);
void CallModuleDraw(HPS hps, HWND hwnd, HMODULE hmod, USHORT drawFlags);
// The module's display name, nullptr when it has no name entry.
PCSZ CallModuleQueryName();
void CallModuleConfig(HWND hwndOwner, HMODULE hmod);
