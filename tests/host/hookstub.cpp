// hookstub.cpp — a stand-in input hook library for the host's tests: it
// exports ZEPLOINPUTHOOK (which swallows nothing), or, built with
// ZEPTEST_NO_HOOK_EXPORT, nothing at all.
#include "pm/pm.h"

#ifndef ZEPTEST_NO_HOOK_EXPORT
extern "C" PM_API BOOL ZEPLOINPUTHOOK(HAB, PQMSG, USHORT) { return FALSE; }
#else
extern "C" {
PM_API int ZeptestNothingHere = 0;
}
#endif
