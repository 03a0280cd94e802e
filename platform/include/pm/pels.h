/* pm/pels.h — the pixels a presentation space shows, read back: one pel, a
 * rectangle of them, or a PNG file.  For previews, checking tools and tests. */
#ifndef PM_PELS_H
#define PM_PELS_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* The 0xRRGGBB value of a pel of a PS's target, -1 outside it. */
PM_API LONG ZpmQueryPelRGB(HPS hps, const POINTL *pptl);
/* The 0xRRGGBB values of the PS rectangle (0, 0)-(cx, cy), rows top first, into
 * aulPels (cx * cy entries); pels outside the target read 0. */
PM_API BOOL ZpmReadPels(HPS hps, LONG cx, LONG cy, PULONG aulPels);
/* Writes what a PS shows (a memory PS's bitmap, a window's rectangle, the
 * desktop) as an RGB PNG file. */
PM_API BOOL ZpmWritePng(HPS hps, PCSZ pszPath);

PM_EXTERN_C_END

#endif
