// modal.cpp — see support/modal.h.
#include "support/modal.h"

#include <atomic>
#include <thread>

#include "pm/testing.h"
#include "support/waitfor.h"

namespace zpmtest {

// Runs a blocking dialog on the calling thread while a helper thread waits for the modal depth to
// rise and then drives the dialog. Atomic flags carry the state between the two, and the caller
// dispatches messages until the helper has finished.
bool RunModal(HMQ hmq, const std::function<void()>& dialog, const std::function<void(HWND)>& steps) {
    const ULONG depth = ZpmTestModalDepth();
    std::atomic<bool> done{false}, finished{false}, up{false}, cancelled{false};
    std::thread helper([&] {
        // done also ends this wait, for a dialog that returned without a deeper modal loop.
        if (WaitFor([&] { return done || ZpmTestModalDepth() > depth; })) up = !done;
        HWND dlg = up ? ZpmTestTopDialog() : 0;
        if (up) {
            ZpmTestWaitIdle();
            steps(dlg);
            if (!WaitFor([&] { return done.load(); })) {
                cancelled = true;
                WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(0x7777), MPVOID);
            }
        }
        finished = true;
        // Wakes the loop below out of WinGetMsg, so finished must be set first.
        WinPostQueueMsg(hmq, WM_NULL, MPVOID, MPVOID);
    });
    dialog();
    done = true;
    bool quit = false;
    while (!finished) {
        QMSG q;
        if (WinGetMsg(0, &q, 0, 0, 0))
            WinDispatchMsg(0, &q);
        else
            quit = true;
    }
    helper.join();
    // A WM_QUIT taken by the loop goes back to the queue for its owner.
    if (quit) WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    return up && !cancelled;
}

std::string DlgItemText(HWND dlg, USHORT id) {
    char buf[256] = {};
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

void PostCommand(HWND dlg, USHORT id) {
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

}  // namespace zpmtest
