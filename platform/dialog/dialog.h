// dialog.h — the dialog manager's internal interface: dialogs are frame
// windows subclassed so that the dialog procedure sees their messages, with
// WinDefDlgProc passing the rest on to the frame.  Templates are loaded
// from a module's RT_DIALOG resources (or built in memory, as message boxes
// do) and laid out in dialog units.
#pragma once

#include <memory>

#include "pm/pm.h"

namespace zpm {

struct DialogState {
    PFNWP dlgProc = nullptr;
    PFNWP frameProc = nullptr;  // the frame class's procedure, for default processing
    bool dismissed = false;
    USHORT result = DID_ERROR;
    HWND disabledOwner = 0;  // the owner this dialog's modal loop disabled
    HWND focusBefore = 0;    // focus to give back when the dialog ends
};

bool IsDialog(HWND hwnd);
std::shared_ptr<DialogState> FindDialog(HWND hwnd);

// The dialog whose modal loop was entered last and still runs (0 for none),
// and how many modal loops run, across all threads.
HWND InnermostModalDialog();
ULONG RunningModalLoops();

// The FCF_* flags a frame was made with.
ULONG FrameCreateFlags(HWND frame);
// The width of the border those flags give a frame.
LONG FrameBorderWidth(ULONG fcf);
// Puts a frame's system-menu button back at the left end of its title bar.
void PlaceSysMenu(HWND menu);

// Creates the dialog described by `t`; 0 on failure (with a message on stderr).
HWND LoadDialogTemplate(HWND parent, HWND owner, PFNWP proc, const DLGTEMPLATE& t, PVOID createParams);

// Ensures the system classes are registered with the window core.
void RegisterDialogClasses();

// The height, at most `cy`, at which a list box shows only whole rows.
LONG ListBoxWholeRowsHeight(LONG cy);

// Private messages between the system controls.
inline constexpr USHORT ZM_COMBOLISTCLICK = 0x017A;  // list box: a click release confirms (mp1 TRUE)
inline constexpr USHORT ZM_SHOWSYSMENU = 0x017B;     // system menu: open its popup
inline constexpr USHORT ZM_FOCUSFIRST = 0x017C;      // dialog: hand its own focus to the first tab stop
// A combo box's list to its combo box: a click release chose an item.
inline constexpr USHORT ZN_LISTCLICKED = 0x7F01;

// SS_ICON text naming a built-in icon ("#n").
inline constexpr USHORT kIconHand = 1;
inline constexpr USHORT kIconExclamation = 2;
inline constexpr USHORT kIconQuestion = 3;
inline constexpr USHORT kIconAsterisk = 4;

}  // namespace zpm
