/* qix.h — identity of ZEPQIX, the straight-line flex. */
#define FLEX_NAME "Flex"
#define FLEX_DESCRIPTION "Standard Straight-Line Flex for Zeplo!"
/* Saved options are read and written under this name; after a change they are no longer found. */
#define FLEX_APP "ZEPQIX"
#define FLEX_DLG_ID DLG_QIX
#define FLEX_TITLE "Qix Configuration"
#define FLEX_ID_NUMLINES IDE_QIX_NUMLINES
#define FLEX_ID_LINESPERCOLOR IDE_QIX_LINESPERCOLOR
#define FLEX_ID_BEFORERANDOMIZE IDE_QIX_BEFORERANDOMIZE
#define FLEX_ID_ON IDB_QIX_ON
#define FLEX_ID_OFF IDB_QIX_OFF
#define FLEX_DLGPROC QIXDLGPROC
/* Only its being defined matters: 0 would still choose the line. */
#define FLEX_FIGURE_LINE 1
