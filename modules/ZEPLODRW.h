/* ZEPLODRW.h — dialog and control ids of the graphics modules' configuration
 * dialogs.  Each module carries its own template (RT_DIALOG) under its dialog
 * id; the ids of fields and radio buttons are those its dialog procedure uses. */
#ifndef ZEPLODRW_H
#define ZEPLODRW_H

/* Dialog template ids, one per module. */
#define DLG_QIX 256    /* ZEPQIX  "Qix Configuration" */
#define DLG_BOX 2000   /* ZEPBXQX "QixBox Configuration" */
#define DLG_TRI 2001   /* ZEPTRQX "Qix Triangle Configuration" */
#define DLG_OVAL 2002  /* ZEPOVQX "Qix Oval Configuration" */
#define DLG_PNTS 280   /* ZEPPNTS "Static Star-Field Configuration" */
#define DLG_SPC 2005   /* ZEPSPC  "Space Bitmaps Configuration" */
#define DLG_CLASS 2010 /* ZEPCLASS "Classic Collection Configuration" */

/* Buttons common to every dialog. */
#ifndef DID_OK
#define DID_OK 1
#endif
#ifndef DID_CANCEL
#define DID_CANCEL 2
#endif

/* Flex dialogs: labels, the same ids in all four (the centred title static
 * carries the dialog's own id). */
#define IDT_FLEX_NUMLINES 257
#define IDT_FLEX_LINESPERCOLOR 258
#define IDT_FLEX_BEFORERANDOMIZE 259
#define IDT_FLEX_RANDOMIZE 260

/* ZEPQIX */
#define IDE_QIX_NUMLINES 261
#define IDE_QIX_LINESPERCOLOR 262
#define IDB_QIX_ON 263
#define IDB_QIX_OFF 264
#define IDE_QIX_BEFORERANDOMIZE 265

/* ZEPTRQX */
#define IDE_TRI_NUMLINES 291
#define IDE_TRI_LINESPERCOLOR 292
#define IDB_TRI_ON 293
#define IDB_TRI_OFF 294
#define IDE_TRI_BEFORERANDOMIZE 295

/* ZEPOVQX */
#define IDE_OVAL_NUMLINES 300
#define IDE_OVAL_LINESPERCOLOR 301
#define IDB_OVAL_ON 302
#define IDB_OVAL_OFF 303
#define IDE_OVAL_BEFORERANDOMIZE 304

/* ZEPBXQX */
#define IDE_BOX_NUMLINES 283
#define IDE_BOX_LINESPERCOLOR 282
#define IDE_BOX_BEFORERANDOMIZE 281
#define IDB_BOX_ON 285
#define IDB_BOX_OFF 284

/* ZEPPNTS */
#define IDT_PNTS_TITLE 257
#define IDT_PNTS_STARS 258
#define IDE_PNTS_STARS 260

/* ZEPSPC */
#define IDT_SPC_TITLE 259
#define IDT_SPC_DELAY 257
#define IDE_SPC_DELAY 330
#define IDT_SPC_BEFORECLEAR 258
#define IDE_SPC_BEFORECLEAR 331

/* ZEPCLASS */
#define IDT_CLASS_TITLE 2011
#define IDT_CLASS_ALGORITHM 2012
#define IDC_CLASS_ALGORITHM 2013
#define IDT_CLASS_PARAM 2014
#define IDE_CLASS_PARAM 2015
#define IDT_CLASS_PARAMUSE 2016

#endif
