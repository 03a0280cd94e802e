/* pm/prf.h — the user profile: binary records by application and key, kept
 * in the text file named by USER_INI. */
#ifndef PM_PRF_H
#define PM_PRF_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1)
#define HINI_SYSTEMPROFILE ((HINI)-2)

/* *pcbBuf: in, the buffer's size; out, the bytes copied. FALSE, buffer
 * untouched, when the application or key is missing. A record longer than
 * the buffer fills the buffer and still reports TRUE. */
PM_API BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pcbBuf);
PM_API BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void *pData, ULONG cbData);
PM_API BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pcbData);

/* Platform extension: the calling thread's PrfWriteProfileData calls from
 * ZpmPrfBeginBatch on are collected (each still checked, TRUE when valid)
 * and stored together by ZpmPrfCommitBatch in one atomic rewrite: all of
 * them or, when it returns FALSE, none. Reads do not see collected writes. */
PM_API void ZpmPrfBeginBatch(HINI hini);
PM_API BOOL ZpmPrfCommitBatch(HINI hini);

PM_EXTERN_C_END

#endif
