/* zeplomod.h — the contract between the Zeplo host and a graphics module.
 *
 * A module is a shared library (NAME.DLL) exporting six entry points by these
 * exact names; the host binds them with DosGetProcAddr into its entry table and
 * calls them only from its main thread: init once, draw once per frame, term
 * once, plus the name query (also without init) and the configuration dialog
 * (between init and term).  Widths: HAB, HPS, HWND and pointers 32-bit (handles
 * are ids), HMODULE, USHORT and BOOL 16-bit; the draw flags go by value, the
 * idle flag and the status byte by address (both are host-owned bytes). */
#ifndef ZEPLOMOD_H
#define ZEPLOMOD_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* Draw flags, the 16-bit word passed by value to the draw entry point. */
#define DF_FIRSTFRAME 0x01 /* first frame since the saver window was shown: rebuild */
#define DF_RANDOM 0x02     /* the host's "Random" mode; no module reads it */

/* Status byte codes a draw call may write (fatal resource failures). */
#define DS_BITMAPNOTFOUND 1 /* "Bitmap not found in DLL", shown with code 2 */
#define DS_NORESOURCEDLL 2  /* "Can't load resource DLL. Not in LIBPATH", shown with code 1 */
#define DS_NOBITMAPHPS 3    /* "Can't create bitmap HPS", shown with code 3 */

/* Profile key of every module's options record (application = the module's). */
#define ZEPLO_OPTIONS_KEY "OPTIONS"

/* Sizes of the two host scratch buffers passed to init and term. */
#define ZEPLO_SCRATCH_SIZE 830
#define ZEPLO_RESERVED_SIZE 256

/* Export names, in the host's binding order. */
#define ZEPLO_EXPORT_DRAW "ZEPLODRAWPROC"
#define ZEPLO_EXPORT_NAME "ZEPLOQUERYNAME"
#define ZEPLO_EXPORT_ERASE "ZEPLOQUERYERASE"
#define ZEPLO_EXPORT_INIT "ZEPLOINITPROC"
#define ZEPLO_EXPORT_TERM "ZEPLOTERMPROC"
#define ZEPLO_EXPORT_CONFIG "ZEPLOCONFIGPROC"

/* Pointer types of the six entry points, as bound by the host. */
typedef VOID (*PFNZEPLODRAW)(HAB hab, HPS hps, HWND hwnd, PBYTE pIdleFlag, PBYTE pDrawStatus, HMODULE hmod,
                             USHORT fsDrawFlags);
typedef VOID (*PFNZEPLOQUERYNAME)(PSZ *ppszName);
typedef USHORT (*PFNZEPLOQUERYERASE)(VOID);
typedef BOOL (*PFNZEPLOINIT)(HAB hab, HWND hwnd, PVOID pScratch, PVOID pReserved);
typedef BOOL (*PFNZEPLOTERM)(HAB hab, HWND hwnd, PVOID pScratch, PVOID pReserved);
typedef USHORT (*PFNZEPLOCONFIG)(HWND hwndOwner, HMODULE hmod);

/* Prototypes a module defines (and exports with PM_API). */
PM_API VOID ZEPLODRAWPROC(HAB hab, HPS hps, HWND hwnd, PBYTE pIdleFlag, PBYTE pDrawStatus, HMODULE hmod,
                          USHORT fsDrawFlags);
PM_API VOID ZEPLOQUERYNAME(PSZ *ppszName);
PM_API USHORT ZEPLOQUERYERASE(VOID);
PM_API BOOL ZEPLOINITPROC(HAB hab, HWND hwnd, PVOID pScratch, PVOID pReserved);
PM_API BOOL ZEPLOTERMPROC(HAB hab, HWND hwnd, PVOID pScratch, PVOID pReserved);
PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod);

/* The library description a module carries for the platform: an exported
 * zero-terminated text under this symbol name. */
#define ZEPLO_DESCRIPTION_SYMBOL "ZpmDescription"

PM_EXTERN_C_END

#endif
