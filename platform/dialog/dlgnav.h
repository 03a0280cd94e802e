// dlgnav.h — walking the controls of a dialog: z-order (which is the
// template order and the tab order), groups (from a WS_GROUP control to the
// next), tab stops and mnemonics.
#pragma once

#include <string>
#include <vector>

#include "pm/win.h"

namespace zpm {

std::vector<HWND> ChildrenOf(HWND parent);  // topmost first
std::string WindowText(HWND hwnd);
ULONG StyleOf(HWND hwnd);
USHORT DlgCodeOf(HWND hwnd);   // WM_QUERYDLGCODE
bool CanTakeFocus(HWND hwnd);  // shown (in its parent) and enabled

// The members of the group of `ctl` among its siblings.
std::vector<HWND> GroupOf(HWND ctl);

enum class TabDir { Next, Previous };
// The control Tab (or Shift+Tab) moves to from `from` (0 = from the dialog
// itself): the next WS_TABSTOP control that can take the focus; in a group of
// radio buttons the checked one.  0 when there is none.
HWND NextTabStop(HWND dlg, HWND from, TabDir dir);
// Arrow keys: the next (or previous) member of from's group, wrapping.
HWND NextInGroup(HWND from, TabDir dir);

// The descendant of the dialog whose text has "~" before `ch`.
HWND FindMnemonic(HWND dlg, unsigned ch);

}  // namespace zpm
