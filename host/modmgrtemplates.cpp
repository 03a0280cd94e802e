// modmgrtemplates.cpp — the templates of the module manager (1007) and of
// the file picker (700), in dialog units from each dialog's lower-left
// corner.
#include "ZEPLODLG.h"
#include "dialogs.h"

namespace {

constexpr ULONG kCentred = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER;
constexpr ULONG kLeft = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
// WS_TABSTOP lets the Tab key stop at the button. WS_GROUP is left out, so only the first button
// of a row or column adds it and the rest join its group.
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kDefaultButton = kButton | BS_DEFAULT;
// Each list opens a group of its own, so the arrow keys do not carry the focus from it into a
// neighbouring control.
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
constexpr ULONG kDialogStyle = WS_VISIBLE | WS_SAVEBITS;

// Both dialogs share this size; the manager's three wide buttons take only the height from it.
constexpr SHORT kButtonCx = 48, kButtonCy = 14;

// ---- 1007 ----
// The list on the left, the buttons that fill and empty it on the right.
constexpr SHORT kMgrWidth = 272, kMgrHeight = 128;
// The width is what remains up to a right margin of 8: 272 - 8 - 152 = 112. The list ends at 8 +
// 136 = 144, which leaves a gap of 8 before the buttons.
constexpr SHORT kMgrButtonX = 152, kMgrButtonCx = kMgrWidth - 8 - kMgrButtonX;

// Item order is also the keyboard order, so moving a row changes how Tab and the arrow keys
// travel. OK is centred under the wide buttons: 152 + (112 - 48) / 2 = 184.
const DLGITEM kModuleManagerItems[] = {
    {WC_STATIC, "Install, Remove and Configure Graphics DLLs", MGR_TITLE, 8, 112, kMgrWidth - 16, 10,
     kCentred},
    {WC_STATIC, "Installed DLLs:", MGR_LABEL, 8, 96, 136, 10, kLeft},
    {WC_LISTBOX, "", MGR_LIST, 8, 8, 136, 86, kList},
    {WC_BUTTON, "<< ~Install New DLL", MGR_INSTALL, kMgrButtonX, 80, kMgrButtonCx, kButtonCy,
     kButton | WS_GROUP},
    {WC_BUTTON, ">> ~Remove Installed DLL", MGR_REMOVE, kMgrButtonX, 60, kMgrButtonCx, kButtonCy, kButton},
    {WC_BUTTON, "~Configure Selected DLL", MGR_CONFIGURE, kMgrButtonX, 40, kMgrButtonCx, kButtonCy, kButton},
    {WC_BUTTON, "~OK", MGR_OK, kMgrButtonX + (kMgrButtonCx - kButtonCx) / 2, 8, kButtonCx, kButtonCy,
     kDefaultButton},
};

// ---- 700 ----
// The field runs the dialog's width: it shows a whole path.
// The height leaves room for the title bar above the controls.
constexpr SHORT kPickWidth = 264, kPickHeight = 174;
constexpr SHORT kPickInner = kPickWidth - 16;
// Two equal lists share the inner width with a gap of 8: (248 - 8) / 2 = 120, so the second starts
// at 136 and ends at 256, the right margin.
constexpr SHORT kListCx = (kPickInner - 8) / 2, kFilesX = 8 + kListCx + 8;

// The entry field is inset by 2 on either side, leaving room for the frame ES_MARGIN draws. The
// buttons are placed from the right edge: Cancel at 208, Install at 152. Cancel holds the default
// style here.
const DLGITEM kFilePickerItems[] = {
    {WC_STATIC, "Select or type file name to open.", FP_TEXT, 8, 146, kPickInner, 10, kLeft},
    {WC_STATIC, "File name............", FP_FILENAME_LABEL, 8, 132, kPickInner, 10, kLeft},
    {WC_ENTRYFIELD, "", FP_ENTRY, 10, 118, kPickInner - 4, 10,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN},
    {WC_STATIC, "Directories", FP_DIRS_LABEL, 8, 102, kListCx, 10, kLeft},
    {WC_STATIC, "Files", FP_FILES_LABEL, kFilesX, 102, kListCx, 10, kLeft},
    {WC_LISTBOX, "", FP_DIRS, 8, 28, kListCx, 72, kList},
    {WC_LISTBOX, "", FP_FILES, kFilesX, 28, kListCx, 72, kList},
    {WC_BUTTON, "~Install", FP_INSTALL, kPickWidth - 8 - 2 * kButtonCx - 8, 8, kButtonCx, kButtonCy,
     kButton | WS_GROUP},
    {WC_BUTTON, "~Cancel", FP_CANCEL, kPickWidth - 8 - kButtonCx, 8, kButtonCx, kButtonCy, kDefaultButton},
};

// Taking the array by reference deduces N, so the count follows the table when rows change, and a
// plain pointer does not compile.
template <size_t N>
constexpr USHORT Count(const DLGITEM (&)[N]) {
    return USHORT(N);
}

}  // namespace

// A const at namespace scope is otherwise local to its file; extern lets the resource table in
// resources.cpp refer to it.
extern const DLGTEMPLATE kDlgModuleManager = {"",
                                              IDD_MODMANAGER,
                                              0,
                                              0,
                                              kMgrWidth,
                                              kMgrHeight,
                                              kDialogStyle,
                                              FCF_DLGBORDER,
                                              kModuleManagerItems,
                                              Count(kModuleManagerItems)};
// The title comes from the request; the system menu is trimmed at start.
extern const DLGTEMPLATE kDlgFilePicker = {"",
                                           IDD_FILEPICKER,
                                           0,
                                           0,
                                           kPickWidth,
                                           kPickHeight,
                                           kDialogStyle,
                                           FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU,
                                           kFilePickerItems,
                                           Count(kFilePickerItems)};
