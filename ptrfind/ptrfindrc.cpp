// ptrfindrc.cpp — ptrfind's resources: dialog 257, in dialog units from the
// dialog's lower-left corner.
#include "ptrfindrc.h"

#include "pm/pm.h"

namespace {

// The two buttons span 25 to 102 and 116 to 193, leaving 25 units free on either side of the
// 218-unit dialog. The question at y 30 sits above them, as y grows upwards.
const DLGITEM kItems[] = {
    {WC_STATIC, "Try and retrieve hidden mouse pointer?", IDT_QUESTION, 2, 30, 214, 8,
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_TOP},
    {WC_BUTTON, "~Retrieve", IDB_RETRIEVE, 25, 7, 77, 13,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", IDB_CANCEL, 116, 7, 77, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

const DLGTEMPLATE kDialog = {
    "",
    IDD_PTRFIND,
    17,
    80,
    218,
    44,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER,
    kItems,
    sizeof kItems / sizeof kItems[0],
};

// The size covers the template alone; its items are reached through the pointer.
const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, IDD_PTRFIND, &kDialog, sizeof kDialog},
};

}  // namespace

ZPM_RESOURCE_TABLE(kResources)
