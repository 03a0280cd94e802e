// testmod.cpp — the module the kernel tests load: one export, one table.
#include "pm/dos.h"
#include "pm/resource.h"

extern "C" PM_API int KTESTPROC(void) { return 42; }

namespace {
const char kDialog[] = "dialog-1000";
const unsigned char kBitmap[] = {'B', 'M', 1, 2, 3};
const RESOURCEENTRY kEntries[] = {
    {RT_DIALOG, 1000, kDialog, sizeof kDialog},
    {RT_BITMAP, 5000, kBitmap, sizeof kBitmap},
};
}  // namespace

ZPM_RESOURCE_TABLE(kEntries)
