/* ptrfindrc.h — resource ids of ptrfind: its dialog and the dialog's controls. */
#ifndef PTRFINDRC_H
#define PTRFINDRC_H

#define ID_PTRFIND 256   /* the hidden frame window's resources (none carried) */
#define IDD_PTRFIND 257  /* the dialog */
#define IDT_QUESTION 257 /* "Try and retrieve hidden mouse pointer?" */
#define IDB_RETRIEVE 1
#define IDB_CANCEL 2

#endif
