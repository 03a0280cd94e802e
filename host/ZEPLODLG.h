/* ZEPLODLG.h — resource ids of the host: its icon, its dialogs and their
 * controls.  Control ids repeat between dialogs, so each is named after its
 * dialog. */
#ifndef ZEPLODLG_H
#define ZEPLODLG_H

#define ID_ZEPLOICON 100

/* Dialogs. */
#define IDD_FILEPICKER 700
#define IDD_MAIN 1000
#define IDD_ABOUT 1001
#define IDD_TIMEOUTWARN 1002
#define IDD_CONFIG 1003
#define IDD_CORNERERROR 1004
#define IDD_PGMPATH 1005
#define IDD_MISCOPTIONS 1006
#define IDD_MODMANAGER 1007

/* 1000, the main dialog. */
#define MAIN_TITLE 256
#define MAIN_SUBTITLE 257
#define MAIN_VERSION 258
#define MAIN_ACTIVATE 259
#define MAIN_ABOUT 260
#define MAIN_CANCEL 261
#define MAIN_AUTHOR 262
#define MAIN_BY 263
#define MAIN_CONFIGURE 264

/* 1001, the about box. */
#define ABOUT_THANKS 257
#define ABOUT_TITLE 270
#define ABOUT_TOOLS 280
#define ABOUT_OK 290

/* 1002, the time-out warning. */
#define WARN_OK 290
#define WARN_TEXT 301
#define WARN_HEADING 302

#endif
