// controls.h — the window procedures of the system controls and what they
// share: notifying the owner, the focus flag, invalidation.
#pragma once

#include <string>

#include "pm/pm.h"

namespace zpm {

MRESULT EXPENTRY ButtonWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY StaticWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY EntryFieldWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY ListBoxWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY ComboBoxWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY MenuWndProc(HWND, USHORT, MPARAM, MPARAM);

// WM_CONTROL (id, code) to the control's owner (its parent when it has none).
MRESULT NotifyOwner(HWND ctl, USHORT code, MPARAM data);
HWND OwnerOf(HWND ctl);

// Keys a control does not use go on to its owner, whole.
MRESULT PassKeyOn(HWND ctl, MPARAM mp1, MPARAM mp2);

bool HasFocus(HWND hwnd);
void Redraw(HWND hwnd);

// Copies an item's text into the caller's buffer of cchMax bytes, cut to fit
// and always terminated; the result is the length copied.
MRESULT CopyText(const std::string& s, USHORT cchMax, PSZ buf);

// The mouse position of a mouse message, in the window's coordinates.
inline POINTL MousePos(MPARAM mp1) { return POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))}; }

// Paints the button of the system menu in r.
void PaintSysMenuButton(HPS hps, const RECTL& r, bool pressed);

}  // namespace zpm
