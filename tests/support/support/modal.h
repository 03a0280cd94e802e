// modal.h — driving a modal dialog from a test.
#pragma once

#include <functional>
#include <string>

#include "pm/pm.h"

namespace zpmtest {

// Runs `dialog` (which blocks in a modal loop: WinDlgBox, WinProcessDlg,
// WinMessageBox, a module's configuration call) on this thread, whose
// message queue is `hmq`.  Once a modal loop deeper than before runs and the
// system is idle, `steps` runs on a helper thread with that dialog.  This
// thread then keeps reading its queue until the helper is through, so the
// helper's waits for an idle system still end.  A dialog still open long
// after `steps` is cancelled, so a fault fails the test instead of hanging
// it.  False when no dialog came up or it had to be cancelled.
bool RunModal(HMQ hmq, const std::function<void()>& dialog, const std::function<void(HWND)>& steps);

// A dialog item's text (up to 255 characters).
std::string DlgItemText(HWND dlg, USHORT id);

// Posts the command `id` to the dialog, as its push button would.
void PostCommand(HWND dlg, USHORT id);

}  // namespace zpmtest
