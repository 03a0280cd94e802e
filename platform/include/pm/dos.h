/* pm/dos.h — kernel services: system semaphores, threads, dynamic modules and
 * their resources, program start, drives and files, time, the bell. */
#ifndef PM_DOS_H
#define PM_DOS_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* ---- Result codes ------------------------------------------------------------- */
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_INVALID_DRIVE 15
#define ERROR_NO_MORE_FILES 18
#define ERROR_NOT_READY 21
#define ERROR_NO_PROC_SLOTS 89 /* no thread id or thread left */
#define ERROR_INVALID_PARAMETER 87
#define ERROR_TOO_MANY_SEMAPHORES 100
#define ERROR_INVALID_THREADID 1
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_SEM_TIMEOUT 121
#define ERROR_INVALID_NAME 123
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_ALREADY_EXISTS 183
#define ERROR_SEM_NOT_FOUND 187
#define ERROR_INVALID_MODULETYPE 190
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_NOT_FROZEN 175
#define ERROR_ALREADY_SUSPENDED 164

/* ---- System semaphores -------------------------------------------------------- */
#define CSEM_PRIVATE 0
#define CSEM_PUBLIC 1
#define SEM_INDEFINITE_WAIT (-1L)
#define SEM_IMMEDIATE_RETURN 0L

/* Named "\SEM\…", case-insensitive. 183 when a live process already holds
 * the name; one left by a dead process is taken over. */
PM_API USHORT DosCreateSem(USHORT fNoExclusive, PHSYSSEM phsem, PCSZ pszSemName);
PM_API USHORT DosOpenSem(PHSEM phsem, PCSZ pszSemName);
PM_API USHORT DosSemSet(HSEM hsem);
PM_API USHORT DosSemClear(HSEM hsem);
/* 0 once the semaphore is clear; ERROR_SEM_TIMEOUT after lTimeOut ms. */
PM_API USHORT DosSemWait(HSEM hsem, LONG lTimeOut);
PM_API USHORT DosCloseSem(HSEM hsem);
/* When the semaphore was last cleared, by any process, on the clock of
 * DosQueryMilliseconds, rounded up to the next millisecond (its creation
 * counts as a clear).  Lets a thread learn of clears without waiting on
 * them. */
PM_API USHORT DosQuerySemClearTime(HSEM hsem, PULONG pulMs);

/* ---- Threads and processes ------------------------------------------------------ */
typedef void (*PFNTHREAD)(void);

/* cbStack is the stack the caller asks for; sizes below what Linux needs are
 * raised to the platform's minimum. */
PM_API USHORT DosCreateThread(PFNTHREAD pfnFun, PTID ptidThreadID, USHORT cbStack);
/* Returns once the target is parked (at a platform call, DosSleep or DosSemWait). */
PM_API USHORT DosSuspendThread(TID tid);
PM_API USHORT DosResumeThread(TID tid);

#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31
PM_API USHORT DosSetPrty(USHORT usScope, USHORT fPrtyClass, SHORT sChange, USHORT id);

typedef struct _PIDINFO {
    PID pid;
    TID tid;
    PID pidParent;
} PIDINFO, *PPIDINFO;
PM_API USHORT DosGetPID(PPIDINFO ppidinfo);
PM_API USHORT DosSleep(ULONG ulTime);
PM_API USHORT DosBeep(USHORT usFrequency, USHORT usDuration);

#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define EXEC_TRACE 3
#define EXEC_BACKGROUND 4
typedef struct _RESULTCODES {
    USHORT codeTerminate;
    USHORT codeResult;
} RESULTCODES, *PRESULTCODES;
/* pszArgs/pszEnv: NUL-separated lists ending in a double NUL, or NULL. */
PM_API USHORT DosExecPgm(PCHAR achFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs, PCSZ pszEnv,
                         PRESULTCODES prescResults, PCSZ pszPgmName);

/* ---- Modules and resources ---------------------------------------------------- */
/* Searches LIBPATH for NAME.DLL, case-insensitively. A file that exists but
 * is not a loadable library gives ERROR_BAD_EXE_FORMAT. */
PM_API USHORT DosLoadModule(PSZ pszFailName, USHORT cbFailName, PCSZ pszModName, PHMODULE phmod);
PM_API USHORT DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PPFN ppfnProcAddr);
PM_API USHORT DosFreeModule(HMODULE hmod);
PM_API USHORT DosGetModName(HMODULE hmod, USHORT cbBuf, PCHAR pchBuf);

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
/* Finds a resource carried by a module (0 = the calling program).  The data
 * stay owned by the module.  ERROR_INVALID_HANDLE for an unknown module,
 * ERROR_RESOURCE_NOT_FOUND when it carries no such resource. */
#define ERROR_RESOURCE_NOT_FOUND ERROR_FILE_NOT_FOUND
PM_API USHORT DosGetResource2(HMODULE hmod, USHORT idType, USHORT idName, const void **ppData,
                              ULONG *pcbData);

/* ---- Drives and files --------------------------------------------------------- */
/* Drives are numbered 1 = A:. */
PM_API USHORT DosSelectDisk(USHORT usDriveNumber);
PM_API USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives);
/* The current directory of a drive without the drive and the leading "\". */
PM_API USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf);
PM_API USHORT DosChDir(PCSZ pszDirPath, ULONG ulReserved);

typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7;
} FDATE;
typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME;

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256
typedef struct _FILEFINDBUF {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF, *PFILEFINDBUF;

#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002 /* a name beginning with "." */
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define HDIR_SYSTEM 1
#define HDIR_CREATE 0xFFFF

/* Normal files always match; directories, hidden and system entries only when
 * the attribute asks for them. 18 = no (more) files. */
PM_API USHORT DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf,
                           USHORT cbBuf, PUSHORT pcSearch, ULONG ulReserved);
PM_API USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch);
PM_API USHORT DosFindClose(HDIR hdir);
/* The attributes (FILE_*) of one file or directory, as a search reports them. */
PM_API USHORT DosQFileMode(PCSZ pszFileName, PUSHORT pusAttribute, ULONG ulReserved);

/* ---- Date and time ----------------------------------------------------------------- */
typedef struct _DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year;
    SHORT timezone;
    UCHAR weekday;
} DATETIME, *PDATETIME;
PM_API USHORT DosGetDateTime(PDATETIME pdatetime);
/* Seconds since 1970-01-01 00:00 UTC. */
PM_API ULONG DosQuerySeconds(void);
/* Milliseconds since an arbitrary start, monotonic. */
PM_API ULONG DosQueryMilliseconds(void);

PM_EXTERN_C_END

#endif
