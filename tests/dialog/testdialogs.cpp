// testdialogs.cpp — the dialog templates of the dialog tests, carried as
// this test program's own resources, and their procedures.
#include "testdialogs.h"

#include "dlgfixture.h"

namespace {

// Holds the dialogs the tests open, as constant tables, and the procedures that run them. An item
// array is named by its template, the template by a row of the resource table, and the tests then
// load a dialog by its id from module 0. LoggingDlgProc records commands and notifications in the
// shared log and notes the current dialog, which the tests read back. The other two procedures add
// a special start and pass everything on to it. WS_VISIBLE is part of each item's and each
// template's style.
const ULONG V = WS_VISIBLE;

// 100: the keyboard dialog — a label and entry, two radio groups, a check
// box, a disabled button, OK (default) and Cancel.
const DLGITEM kKeys[] = {
    {WC_STATIC, "~Name:", IDT_NAME, 6, 80, 40, 8, V | SS_TEXT | DT_LEFT},
    {WC_ENTRYFIELD, "", IDE_NAME, 50, 80, 100, 8, V | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL},
    {WC_BUTTON, "~Alpha", IDR_A1, 6, 64, 50, 10, V | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "B~eta", IDR_A2, 60, 64, 50, 10, V | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "~Gamma", IDR_A3, 114, 64, 50, 10, V | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "On", IDR_B1, 6, 50, 40, 10, V | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "Off", IDR_B2, 60, 50, 40, 10, V | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "~Loud", IDC_LOUD, 6, 36, 60, 10, V | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Never", IDB_NEVER, 114, 36, 50, 12, V | WS_TABSTOP | WS_GROUP | WS_DISABLED | BS_PUSHBUTTON},
    {WC_BUTTON, "~OK", DID_OK, 30, 6, 50, 14, V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 100, 6, 50, 14, V | WS_TABSTOP | BS_PUSHBUTTON},
};
// The order of the items matters: WS_GROUP starts a group that runs up to the next item with that
// style. Alpha, Beta and Gamma are therefore one radio group, On and Off the other, and OK and
// Cancel share a group. The item count comes from the array's size, so a new row needs no change
// here.
const DLGTEMPLATE kKeysDlg = {"Keyboard", IDD_KEYS,
                              40,         40,
                              180,        100,
                              V,          FCF_DLGBORDER | FCF_TITLEBAR,
                              kKeys,      sizeof kKeys / sizeof kKeys[0]};

// 300: a list box and a drop-down list.
const DLGITEM kLists[] = {
    {WC_LISTBOX, "", IDL_LIST, 6, 30, 80, 50, V | WS_TABSTOP | WS_GROUP},
    {WC_COMBOBOX, "", IDL_COMBO, 96, 30, 80, 50, V | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_BUTTON, "~OK", DID_OK, 60, 6, 50, 14, V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
};
// It has a system menu but only a dialog border, so the tests can move it and expect sizing to be
// refused.
const DLGTEMPLATE kListsDlg = {"Lists", IDD_LISTS,
                               20,      20,
                               190,     90,
                               V,       FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU,
                               kLists,  sizeof kLists / sizeof kLists[0]};

// 400: every control kind, for the snapshot.
const DLGITEM kAll[] = {
    {WC_STATIC, "Every control of the dialog manager", 401, 4, 160, 232, 8, V | SS_TEXT | DT_CENTER},
    {WC_STATIC, " Options ", 402, 4, 96, 110, 58, V | SS_GROUPBOX},
    {WC_BUTTON, "~Random mode", 403, 10, 130, 96, 10, V | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "~Fixed mode", 404, 10, 118, 96, 10, V | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "Clear ~screen", 405, 10, 102, 96, 10, V | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_STATIC, "Lines:", 406, 122, 140, 30, 8, V | SS_TEXT | DT_LEFT},
    {WC_ENTRYFIELD, "120", 407, 156, 140, 76, 8, V | WS_TABSTOP | WS_GROUP | ES_MARGIN},
    {WC_STATIC, "Graphic:", 408, 122, 124, 34, 8, V | SS_TEXT | DT_LEFT},
    {WC_COMBOBOX, "", 409, 156, 80, 78, 52, V | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_LISTBOX, "", 410, 4, 30, 110, 60, V | WS_TABSTOP | WS_GROUP},
    {WC_STATIC, "", 411, 122, 62, 50, 30, V | SS_FGNDFRAME},
    {WC_STATIC, "", 412, 178, 62, 24, 30, V | SS_FGNDRECT},
    {WC_STATIC, "", 413, 208, 62, 24, 30, V | SS_HALFTONERECT},
    {WC_STATIC, "A word-wrapped paragraph of static text that runs over more than one line.", 414, 122, 30,
     110, 26, V | SS_TEXT | DT_LEFT | DT_WORDBREAK},
    {WC_BUTTON, "~OK", DID_OK, 40, 6, 60, 14, V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 140, 6, 60, 14, V | WS_TABSTOP | BS_PUSHBUTTON},
};
// Its controls have plain numbers as ids, and the tests use the same numbers (403 to 410)
// directly. Renumbering an item means changing the tests as well. 403 and 404 form one radio
// group, since 404 has no WS_GROUP.
const DLGTEMPLATE kAllDlg = {"All Controls",
                             IDD_ALL,
                             0,
                             0,
                             240,
                             186,
                             V,
                             FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU,
                             kAll,
                             sizeof kAll / sizeof kAll[0]};

// 500: a drop-down combo box with an entry field.
const DLGITEM kDrop[] = {
    {WC_COMBOBOX, "", IDL_DROP, 6, 20, 100, 50, V | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN},
    {WC_BUTTON, "~OK", DID_OK, 110, 56, 40, 14, V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
};
// CBS_DROPDOWN gives this combo box an entry field to type in, unlike the CBS_DROPDOWNLIST ones
// above. The frame has neither title bar nor system menu.
const DLGTEMPLATE kDropDlg = {
    "Drop", IDD_DROP, 30, 30, 160, 80, V, FCF_DLGBORDER, kDrop, sizeof kDrop / sizeof kDrop[0]};

// 600: a dialog with a sizing border, a title bar and a system menu.
const DLGITEM kSizable[] = {
    {WC_ENTRYFIELD, "", IDE_SIZABLE, 10, 40, 100, 8, V | WS_TABSTOP | WS_GROUP | ES_MARGIN},
    {WC_BUTTON, "~OK", DID_OK, 10, 6, 50, 14, V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
};
// The only template with FCF_SIZEBORDER, which the sizing tests depend on. Its items serve the
// "Bare" dialog as well, so both have the same control ids, and a change to the array alters both.
const DLGTEMPLATE kSizableDlg = {"Sizable", IDD_SIZABLE,
                                 30,        30,
                                 160,       80,
                                 V,         FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU,
                                 kSizable,  sizeof kSizable / sizeof kSizable[0]};

// 700: a title bar but no system menu.
const DLGTEMPLATE kBareDlg = {"Bare",   IDD_BARE,
                              30,       30,
                              160,      80,
                              V,        FCF_DLGBORDER | FCF_TITLEBAR,
                              kSizable, sizeof kSizable / sizeof kSizable[0]};

// Each row gives type, id, address and size of a template. The size covers the DLGTEMPLATE alone;
// the items are reached through its pointer and so have to live as long as the program. The id in
// a row has to be the one in the template, and a new template needs a row here before it can be
// loaded.
const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, IDD_SIZABLE, &kSizableDlg, sizeof kSizableDlg},
    {RT_DIALOG, IDD_BARE, &kBareDlg, sizeof kBareDlg},
    {RT_DIALOG, IDD_DROP, &kDropDlg, sizeof kDropDlg},
    {RT_DIALOG, IDD_KEYS, &kKeysDlg, sizeof kKeysDlg},
    {RT_DIALOG, IDD_LISTS, &kListsDlg, sizeof kListsDlg},
    {RT_DIALOG, IDD_ALL, &kAllDlg, sizeof kAllDlg},
};

}  // namespace

// Makes the table this program's own resources, which is why the tests can pass 0 as the module.
ZPM_RESOURCE_TABLE(kResources)

// Logs commands and notifications; OK and Cancel end the dialog (default
// processing), anything else leaves it open.
MRESULT EXPENTRY LoggingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    using dlgtest::Log;
    switch (msg) {
        case WM_INITDLG:
            // WinDlgBox does not return while its dialog is open, so this is how a test driving a
            // modal dialog gets the handle.
            dlgtest::Current() = hwnd;
            // FALSE says that the focus was not set here, which leaves it to the dialog manager.
            return MRFROMSHORT(FALSE);
        case WM_COMMAND:
            // Logged before anything can close the dialog, so the command that ends it is in the
            // log too. The fields are the command's id and its source, such as CMDSRC_PUSHBUTTON.
            Log().push_back({WM_COMMAND, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
            // This id ends the dialog with 0x7777 as its result.
            if (SHORT1FROMMP(mp1) == 0x7777) WinDismissDlg(hwnd, 0x7777);
            break;
        case WM_CONTROL:
            // Here the pair is the control's id and its notification code, both taken from mp1.
            Log().push_back({WM_CONTROL, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
            return MRFROMSHORT(0);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// As the host's dialogs start: a click posted to the radio button of each
// group that matches the setting.
MRESULT EXPENTRY PostingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // The clicks are posted, not sent, so they arrive only after WM_INITDLG has been answered. The
    // message still goes on to LoggingDlgProc, which has to note the handle.
    if (msg == WM_INITDLG) {
        WinPostMsg(WinWindowFromID(hwnd, IDR_A2), BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
        WinPostMsg(WinWindowFromID(hwnd, IDR_B2), BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
    }
    return LoggingDlgProc(hwnd, msg, mp1, mp2);
}

// As the host's dialogs start: the procedure gives the dialog itself the focus.
MRESULT EXPENTRY SelfFocusDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        // Called for noting the handle; its FALSE is dropped, because the result has to tell of
        // the focus change.
        LoggingDlgProc(hwnd, msg, mp1, mp2);
        // TRUE tells the dialog manager that the procedure has set the focus itself, so it does
        // not apply its default.
        return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
    }
    return LoggingDlgProc(hwnd, msg, mp1, mp2);
}
