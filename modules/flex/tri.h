/* tri.h — identity of ZEPTRQX, the triangle flex. */
#define FLEX_NAME "Triangle Flex"
#define FLEX_DESCRIPTION "Triangle Flex for Zeplo! v2.0"
/* Saved options are kept under this name, not under the module's name ZEPTRQX. */
#define FLEX_APP "ZEPTRI"
#define FLEX_DLG_ID DLG_TRI
#define FLEX_TITLE "Qix Triangle Configuration"
#define FLEX_ID_NUMLINES IDE_TRI_NUMLINES
#define FLEX_ID_LINESPERCOLOR IDE_TRI_LINESPERCOLOR
#define FLEX_ID_BEFORERANDOMIZE IDE_TRI_BEFORERANDOMIZE
#define FLEX_ID_ON IDB_TRI_ON
#define FLEX_ID_OFF IDB_TRI_OFF
#define FLEX_DLGPROC TRIDLGPROC
/* Points (10,20) and (100,60) give the corners (10,20), (100,20) and (50,60). */
#define FLEX_FIGURE_TRIANGLE 1
