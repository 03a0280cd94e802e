/* pm/gpi.h — drawing: presentation spaces, colours, primitives with a current
 * position, areas, text, bitmaps and block transfers; memory device contexts. */
#ifndef PM_GPI_H
#define PM_GPI_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)
#define GPI_HITS 2L

/* ---- Presentation spaces ---------------------------------------------------- */
/* A window's PS is in window coordinates, clipped to its visible region; the
 * desktop's (HWND_DESKTOP) reads and writes the whole screen. */
PM_API HPS WinGetPS(HWND hwnd);
PM_API BOOL WinReleasePS(HPS hps);
PM_API BOOL WinFillRect(HPS hps, const RECTL *prcl, LONG lColor);
PM_API HWND WinWindowFromDC(HDC hdc);

#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
#define PU_LOMETRIC 0x000CL
#define GPIF_DEFAULT 0L
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L

PM_API HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
PM_API BOOL GpiDestroyPS(HPS hps);
PM_API BOOL GpiAssociate(HPS hps, HDC hdc);

/* Back to the attributes of a fresh presentation space (any of the flags). */
#define GRES_ATTRS 0x0001L
#define GRES_SEGMENTS 0x0002L
#define GRES_ALL 0x0004L
PM_API BOOL GpiResetPS(HPS hps, ULONG flOptions);

/* ---- Device contexts ---------------------------------------------------------- */
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L

typedef PSZ *PDEVOPENDATA;

/* DevQueryCaps indices. */
#define CAPS_FAMILY 0L
#define CAPS_IO_CAPS 1L
#define CAPS_TECHNOLOGY 2L
#define CAPS_DRIVER_VERSION 3L
#define CAPS_WIDTH 4L
#define CAPS_HEIGHT 5L
#define CAPS_WIDTH_IN_CHARS 6L
#define CAPS_HEIGHT_IN_CHARS 7L
#define CAPS_HORIZONTAL_RESOLUTION 8L
#define CAPS_VERTICAL_RESOLUTION 9L
#define CAPS_CHAR_WIDTH 10L
#define CAPS_CHAR_HEIGHT 11L
#define CAPS_SMALL_CHAR_WIDTH 12L
#define CAPS_SMALL_CHAR_HEIGHT 13L
#define CAPS_COLORS 14L
#define CAPS_COLOR_PLANES 15L
#define CAPS_COLOR_BITCOUNT 16L
#define CAPS_COLOR_TABLE_SUPPORT 17L

/* pszToken "*" = no device name; pdopData may be NULL for OD_MEMORY. */
PM_API HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
PM_API HMF DevCloseDC(HDC hdc);
/* Memory devices: CAPS_COLOR_PLANES 1, CAPS_COLOR_BITCOUNT 24, CAPS_WIDTH and
 * CAPS_HEIGHT the screen's, 96 dpi; unknown indices read 0. */
PM_API BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

/* ---- Colours ---------------------------------------------------------------------- */
/* The default colour table (0xRRGGBB): CLR_BLACK 000000, CLR_WHITE FFFFFF,
 * 0 background FFFFFF (white), 1 blue 0000FF, 2 red FF0000, 3 pink FF00FF,
 * 4 green 00FF00, 5 cyan 00FFFF, 6 yellow FFFF00, 7 neutral 000000 (the
 * default foreground), 8 dark grey 808080, 9 dark blue 000080, 10 dark red
 * 800000, 11 dark pink 800080, 12 dark green 008000, 13 dark cyan 008080,
 * 14 brown 808000, 15 pale grey CCCCCC. */
#define CLR_NOINDEX (-254L) /* GpiQueryPel outside the PS */
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

/* FALSE, and the previous colour stays, for an index the table does not hold. */
PM_API BOOL GpiSetColor(HPS hps, LONG lColor);
PM_API LONG GpiQueryColor(HPS hps);
PM_API BOOL GpiSetBackColor(HPS hps, LONG lColor);
PM_API LONG GpiQueryBackColor(HPS hps);

#define FM_DEFAULT 0L
#define FM_OR 1L
#define FM_OVERPAINT 2L
#define FM_XOR 4L
#define FM_LEAVEALONE 5L
#define FM_AND 6L
#define FM_INVERT 10L
#define BM_DEFAULT 0L
#define BM_OVERPAINT 2L
#define BM_LEAVEALONE 5L
PM_API BOOL GpiSetMix(HPS hps, LONG lMixMode);
PM_API BOOL GpiSetBackMix(HPS hps, LONG lMixMode);

#define LCOL_RESET 0x0001L
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L
PM_API BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                   PLONG alTable);

#define LCOLOPT_REALIZED 0x0001L
#define LCOLOPT_INDEX 0x0002L
/* Fills alColors with 0xRRGGBB values; returns how many.  The screen shows
 * every RGB value; it reports the 16 entries of the default table. */
PM_API LONG GpiQueryRealColors(HPS hps, ULONG flOptions, LONG lStart, LONG lCount, PLONG alColors);
PM_API LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);

/* ---- Primitives ---------------------------------------------------------------------- */
PM_API BOOL GpiMove(HPS hps, const POINTL *pptl);
PM_API BOOL GpiSetCurrentPosition(HPS hps, const POINTL *pptl);
PM_API BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);
/* Draws from the current position to pptl, both ends included. */
PM_API LONG GpiLine(HPS hps, const POINTL *pptl);
PM_API LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL *aptlPoints);
PM_API LONG GpiSetPel(HPS hps, const POINTL *pptl);
PM_API LONG GpiQueryPel(HPS hps, const POINTL *pptl);

#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L
/* A box from the current position to the opposite corner pptl. */
PM_API LONG GpiBox(HPS hps, LONG lControl, const POINTL *pptlCorner, LONG lHRound, LONG lVRound);

typedef struct _ARCPARAMS {
    LONG lP;
    LONG lQ;
    LONG lR;
    LONG lS;
} ARCPARAMS, *PARCPARAMS;
PM_API BOOL GpiSetArcParams(HPS hps, const ARCPARAMS *parcpArcParams);
PM_API BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
/* A full ellipse centred on the current position; fxMultiplier scales the arc
 * parameters (16.16 fixed point). */
PM_API LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);
/* Cubic Bézier curves: each three points continue from the current position. */
PM_API LONG GpiPolySpline(HPS hps, LONG lCount, const POINTL *aptlPoints);
/* The curve from the current position to the last point that touches the
 * lines through the control points. */
PM_API LONG GpiPolyFillet(HPS hps, LONG lCount, const POINTL *aptlPoints);

#define PATSYM_DEFAULT 0L
#define PATSYM_DENSE1 1L
#define PATSYM_DENSE2 2L
#define PATSYM_DENSE3 3L
#define PATSYM_DENSE4 4L
#define PATSYM_DENSE5 5L
#define PATSYM_DENSE6 6L
#define PATSYM_DENSE7 7L
#define PATSYM_DENSE8 8L
#define PATSYM_VERT 9L
#define PATSYM_HORIZ 10L
#define PATSYM_DIAG1 11L
#define PATSYM_DIAG2 12L
#define PATSYM_DIAG3 13L
#define PATSYM_DIAG4 14L
#define PATSYM_NOSHADE 15L
#define PATSYM_SOLID 16L
#define PATSYM_HALFTONE 17L
#define PATSYM_BLANK 64L
PM_API BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
PM_API LONG GpiQueryPattern(HPS hps);

#define BA_NOBOUNDARY 0L
#define BA_BOUNDARY 0x0001L
#define BA_ALTERNATE 0L
#define BA_WINDING 0x0002L
PM_API BOOL GpiBeginArea(HPS hps, ULONG flOptions);
PM_API LONG GpiEndArea(HPS hps);

/* ---- Text ------------------------------------------------------------------------------ */
/* The string's baseline starts at pptl (DejaVu Sans at 13 pixels, about
 * 10 point at 96 dpi, antialiased, in the current colour); the current
 * position moves to the end of the string.  Bytes are UTF-8 where valid,
 * else Latin-1. */
PM_API LONG GpiCharStringAt(HPS hps, const POINTL *pptlPoint, LONG lCount, PCSZ pchString);
PM_API LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString);

#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
#define TXTBOX_COUNT 5L
PM_API BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);

typedef struct _FONTMETRICS {
    char szFamilyname[32];
    char szFacename[32];
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmHeight;
    LONG lMaxBaselineExt;
} FONTMETRICS, *PFONTMETRICS;
PM_API BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

/* ---- Bitmaps ------------------------------------------------------------------------- */
/* The original 12-byte header. */
typedef struct _BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct _RGB {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
} RGB, *PRGB;

typedef struct _BITMAPINFO {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
    RGB argbColor[1];
} BITMAPINFO, *PBITMAPINFO;

#define CBM_INIT 0x0004L
#define HBM_ERROR ((HBITMAP)-1)

PM_API HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER *pbmpNew, ULONG flOptions,
                               const BYTE *pbInitData, const BITMAPINFO *pbmiInfoTable);
/* lWidth/lHeight 0 = the stored size. */
PM_API HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, USHORT idBitmap, LONG lWidth, LONG lHeight);
PM_API BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);
/* Selects hbm into a memory PS (0 deselects); returns the previous bitmap,
 * HBM_ERROR on failure. */
PM_API HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
/* Fails for a bitmap still selected into a PS, or unknown. */
PM_API BOOL GpiDeleteBitmap(HBITMAP hbm);

#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_SRCERASE 0x0044L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_NOTSRCERASE 0x0011L
#define ROP_MERGECOPY 0x00C0L
#define ROP_MERGEPAINT 0x00BBL
#define ROP_PATCOPY 0x00F0L
#define ROP_PATPAINT 0x00FBL
#define ROP_PATINVERT 0x005AL
#define ROP_DSTINVERT 0x0055L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL

#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L

/* aptlPoints: target lower-left, target upper-right (exclusive), source
 * lower-left[, source upper-right]; with 3 points the copy is same-size. */
PM_API LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL *aptlPoints, LONG lRop,
                      ULONG flOptions);

PM_EXTERN_C_END

#endif
