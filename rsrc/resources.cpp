/* resources.cpp — ZEPRSRC's resource table: nothing but its pictures, which
 * pictures.cpp draws at build time. */
#include "pm/pm.h"
/* after pm.h, which defines RT_BITMAP */
#include "RSRC_PICTURES.h"

static const RESOURCEENTRY entries[] = {RSRC_PICTURES};
ZPM_RESOURCE_TABLE(entries);

extern "C" PM_API const char ZpmDescription[] = "Pictures for the Zeplo! draw library";
