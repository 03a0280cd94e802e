/* pm/dlgtemplate.h — how a program or module carries a dialog template as a
 * resource (RT_DIALOG): a static table of controls in dialog units, measured
 * from the dialog's lower-left corner.  The resource data is a DLGTEMPLATE. */
#ifndef PM_DLGTEMPLATE_H
#define PM_DLGTEMPLATE_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

typedef struct _DLGITEM {
    PCSZ pszClass; /* WC_BUTTON, WC_STATIC, … or a registered class name */
    PCSZ pszText;
    USHORT id;
    SHORT x, y, cx, cy; /* dialog units, relative to the dialog's lower left */
    ULONG flStyle;      /* WS_* | the class's own style bits */
} DLGITEM, *PDLGITEM;

typedef struct _DLGTEMPLATE {
    PCSZ pszTitle;
    USHORT id;
    SHORT x, y, cx, cy;  /* dialog units; x, y from the owner's lower left (the
                            parent's without an owner); 0, 0 = centred over the
                            owner, or the screen */
    ULONG flStyle;       /* WS_* of the frame */
    ULONG flCreateFlags; /* FCF_DLGBORDER, FCF_TITLEBAR, FCF_SYSMENU, … */
    const DLGITEM *pItems;
    USHORT cItems;
} DLGTEMPLATE, *PDLGTEMPLATE;

PM_EXTERN_C_END

#endif
