/* pm/resource.h — how a program or module carries its resources (dialog
 * templates, bitmaps, icons) inside its own file.  Each binary defines one
 * exported table named ZpmResourceTable; DosGetResource2 finds it through the
 * module handle (0 = the program itself). */
#ifndef PM_RESOURCE_H
#define PM_RESOURCE_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

typedef struct _RESOURCEENTRY {
    USHORT idType; /* RT_DIALOG: pData is a DLGTEMPLATE; RT_BITMAP, RT_POINTER: a bitmap file */
    USHORT idName;
    const void *pData;
    ULONG cbData;
} RESOURCEENTRY;

typedef struct _RESOURCETABLE {
    const RESOURCEENTRY *pEntries;
    ULONG cEntries;
} RESOURCETABLE;

#define ZPM_RESOURCE_TABLE_SYMBOL "ZpmResourceTable"

/* In one source file of a binary:
 *   static const RESOURCEENTRY entries[] = {{RT_DIALOG, 1000, &dlgMain, sizeof dlgMain}, ...};
 *   ZPM_RESOURCE_TABLE(entries);
 */
/* Protected, not default, visibility: every binary has a table of this name
 * and each must see its own (AddressSanitizer also takes same-named default
 * symbols in a program and its modules for an ODR violation); dlsym still
 * finds it. */
#define ZPM_RESOURCE_TABLE(entries)                                                                         \
    PM_EXTERN_C_BEGIN __attribute__((visibility("protected"))) extern const RESOURCETABLE ZpmResourceTable; \
    extern const RESOURCETABLE ZpmResourceTable = {entries, sizeof(entries) / sizeof((entries)[0])};        \
    PM_EXTERN_C_END

PM_EXTERN_C_END

#endif
