// resources.cpp — DosGetResource2: finds a resource in a module's own table.
//
// Every program and module exports one RESOURCETABLE named ZpmResourceTable
// (pm/resource.h).  Module 0 is the running program: its table is found in
// the global scope, where the program comes first.  A missing table or entry
// is ERROR_RESOURCE_NOT_FOUND (2).
#include <dlfcn.h>

#include "core/lock.h"
#include "kernel/modules.h"
#include "pm/dos.h"
#include "pm/resource.h"

using namespace zpm;

extern "C" {

USHORT DosGetResource2(HMODULE hmod, USHORT idType, USHORT idName, const void** ppData, ULONG* pcbData) {
    if (!ppData) return ERROR_INVALID_PARAMETER;
    *ppData = nullptr;
    if (pcbData) *pcbData = 0;
    const RESOURCETABLE* table = nullptr;
    {
        SystemLock lock;
        if (hmod == 0) {
            table = static_cast<const RESOURCETABLE*>(dlsym(RTLD_DEFAULT, ZPM_RESOURCE_TABLE_SYMBOL));
        } else {
            void* dl = ModuleHandle(hmod);
            if (!dl) return ERROR_INVALID_HANDLE;
            void* sym = dlsym(dl, ZPM_RESOURCE_TABLE_SYMBOL);
            if (sym && SymbolIsOwn(dl, sym)) table = static_cast<const RESOURCETABLE*>(sym);
        }
    }
    if (!table || !table->pEntries) return ERROR_RESOURCE_NOT_FOUND;
    for (ULONG i = 0; i < table->cEntries; ++i) {
        const RESOURCEENTRY& e = table->pEntries[i];
        if (e.idType == idType && e.idName == idName) {
            *ppData = e.pData;
            if (pcbData) *pcbData = e.cbData;
            return NO_ERROR;
        }
    }
    return ERROR_RESOURCE_NOT_FOUND;
}

}  // extern "C"
