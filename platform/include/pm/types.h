/* pm/types.h — the scalar types, handles and records shared by every part of
 * the platform API.  Widths follow the original system: handles are 32-bit ids
 * (never pointers), BOOL and USHORT are 16-bit, coordinates are 32-bit signed
 * with the origin at the lower left and y growing upwards. */
#ifndef PM_TYPES_H
#define PM_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PM_EXTERN_C_BEGIN extern "C" {
#define PM_EXTERN_C_END }
#else
#define PM_EXTERN_C_BEGIN
#define PM_EXTERN_C_END
#endif

/* Every platform entry point and every export a module offers by name. */
#define PM_API __attribute__((visibility("default")))
#define APIENTRY
#define EXPENTRY PM_API

PM_EXTERN_C_BEGIN

typedef void VOID;
typedef int8_t CHAR;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;
typedef int32_t FIXED; /* 16.16 fixed point */

typedef char *PSZ;
typedef const char *PCSZ;
typedef char *PCH;
typedef BYTE *PBYTE;
typedef CHAR *PCHAR;
typedef UCHAR *PUCHAR;
typedef SHORT *PSHORT;
typedef USHORT *PUSHORT;
typedef LONG *PLONG;
typedef ULONG *PULONG;
typedef BOOL *PBOOL;
typedef void *PVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE 0

#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((fx)&0xFFFF))

/* 32-bit handles: ids into the platform's tables. */
typedef ULONG LHANDLE;
typedef LHANDLE HAB, *PHAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND, *PHWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HINI;
typedef LHANDLE HENUM;
typedef LHANDLE HMF;
typedef LHANDLE HPOINTER;
typedef LHANDLE HSEM, *PHSEM; /* system semaphore handle */
typedef HSEM HSYSSEM, *PHSYSSEM;

/* 16-bit handles and ids. */
typedef USHORT HMODULE, *PHMODULE;
typedef USHORT HDIR, *PHDIR;
typedef USHORT TID, *PTID;
typedef USHORT PID, *PPID;

/* Message parameters are pointer-sized so that a pointer fits. */
typedef void *MPARAM, **PMPARAM;
typedef void *MRESULT;

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(void *)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(ULONG)(hwnd))
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(USHORT)(ch))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, uch1, uch2) MPFROM2SHORT((s), ((USHORT)(UCHAR)(uch1)) | ((USHORT)(UCHAR)(uch2) << 8))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void *)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(void *)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((void *)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

#define MAKEUSHORT(l, h) ((USHORT)(((USHORT)(UCHAR)(l)) | ((USHORT)(UCHAR)(h) << 8)))
#define MAKEULONG(l, h) ((ULONG)(((ULONG)(USHORT)(l)) | ((ULONG)(USHORT)(h) << 16)))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)((USHORT)(w) >> 8))
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)((ULONG)(l) >> 16))

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _POINTS {
    SHORT x;
    SHORT y;
} POINTS, *PPOINTS;

/* Right and top are exclusive. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

/* RGB colour as 0x00RRGGBB. */
typedef LONG COLOR;

typedef MRESULT (*PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
typedef void (*PFN)(void);
typedef PFN *PPFN;

PM_EXTERN_C_END

#endif
