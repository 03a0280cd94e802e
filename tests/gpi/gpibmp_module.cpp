/* gpibmp_module.cpp — a test module whose only resource is bitmap 77, a 9 × 3
 * four-bit picture, listed the way every module lists its bitmaps. */
#include "GPIBMP_BITMAPS.h"
#include "pm/pm.h"

static const RESOURCEENTRY entries[] = {GPIBMP_BITMAPS};
ZPM_RESOURCE_TABLE(entries);
