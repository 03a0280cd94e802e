// modules.h — the table of loaded modules behind the HMODULE ids.
#pragma once

#include <string>

#include "pm/types.h"

namespace zpm {

// The dlopen handle of a loaded module, nullptr for an unknown id.  HMODULE 0
// (the program) is not in the table.  Caller holds the system lock.
void* ModuleHandle(HMODULE hmod);
// True when `sym` lies in the module opened as `dl` itself, not in one of the
// libraries it depends on.
bool SymbolIsOwn(void* dl, const void* sym);
// Directory of the running program, from /proc/self/exe.
std::string ProgramDir();
int LoadedModuleCount();

}  // namespace zpm
