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

/* 1003, the configuration dialog. */
#define CFG_OK 1
#define CFG_CANCEL 2
#define CFG_ACT_TL 256
#define CFG_ACT_TR 258
#define CFG_ACT_BR 262
#define CFG_ACT_BL 263
#define CFG_ACT_GROUP 296
#define CFG_NEV_TL 269
#define CFG_NEV_TR 272
#define CFG_NEV_BR 276
#define CFG_NEV_BL 274
#define CFG_NEV_GROUP 278
#define CFG_ACT_LINE_TOP 265
#define CFG_ACT_LINE_RIGHT 266
#define CFG_ACT_LINE_BOTTOM 267
#define CFG_ACT_LINE_LEFT 257
#define CFG_NEV_LINE_TOP 275
#define CFG_NEV_LINE_RIGHT 270
#define CFG_NEV_LINE_BOTTOM 285
#define CFG_NEV_LINE_LEFT 273
#define CFG_PREVIEW 286
#define CFG_SELECTED_TEXT 285
#define CFG_MODULES 283
#define CFG_MODMANAGER 277
#define CFG_PGMPATH 287
#define CFG_MISC 288
#define CFG_TITLE 300

/* 1004, the corner error. */
#define CERR_HEADING 257
#define CERR_TEXT 265
#define CERR_OK 290

/* 1005, the program path. */
#define PGM_OK 1
#define PGM_CANCEL 2
#define PGM_LABEL 257
#define PGM_ENTRY 266
#define PGM_TEXT 270

/* 1006, the miscellaneous options. */
#define MISC_OK 1
#define MISC_CANCEL 2
#define MISC_TITLE 257
#define MISC_RUNPGM_TEXT 265
#define MISC_RUNPGM_YES 270
#define MISC_RUNPGM_NO 268
#define MISC_RUNEVERY_TEXT 281
#define MISC_RUNEVERY_YES 300
#define MISC_RUNEVERY_NO 301
#define MISC_RANDOM_TEXT 277
#define MISC_RANDOM_YES 278
#define MISC_RANDOM_NO 280
#define MISC_CLEAR_TEXT 283
#define MISC_CLEAR_YES 273
#define MISC_CLEAR_NO 275

/* 1007, the module manager. */
#define MGR_OK 1
#define MGR_TITLE 257
#define MGR_LIST 265
#define MGR_INSTALL 281
#define MGR_LABEL 283
#define MGR_REMOVE 284
#define MGR_CONFIGURE 289

/* 700, the file picker.  Only the file-name label has an id of its own. */
#define FP_INSTALL 1
#define FP_CANCEL 2
#define FP_FILENAME_LABEL 257
#define FP_DIRS 701
#define FP_FILES 702
#define FP_ENTRY 703
#define FP_TEXT 704
#define FP_DIRS_LABEL 705
#define FP_FILES_LABEL 706

#endif
