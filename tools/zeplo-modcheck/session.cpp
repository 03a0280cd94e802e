// session.cpp — see session.h.
#include "session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "pm/testing_window.h"

namespace modcheck {

namespace fs = std::filesystem;

namespace {

// Runs one window on a private screen and finds stray drawing by comparing that screen with a
// stored copy. prepare() sets the environment and must precede open(), which starts the platform;
// activate() then sizes the window, paints the surroundings and stores the copy in pattern_. After
// that, outsideChanges() can be called repeatedly, with blank() between activations, because
// neither touches the copy.
constexpr char kClass[] = "ZeploModcheck";
constexpr int kMargin = 48;  // screen around the largest window
constexpr LONG kTile = 8;

MRESULT SaverWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            // What the window shows is what the module drew, as in the saver.
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            WinEndPaint(hps);
            return 0;
        }
        // FALSE keeps the background from being filled in, which would wipe out the module's
        // picture.
        case WM_ERASEBACKGROUND:
            return MRFROMSHORT(FALSE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Tears down in reverse order of creation. Each handle is tested because prepare() or open() may
// have stopped partway, and the error_code form of remove_all reports failure without throwing
// from a destructor.
Session::~Session() {
    if (frame_) WinDestroyWindow(frame_);
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

bool Session::prepare(int maxWidth, int maxHeight, std::string& error) {
    setenv("ZPM_DRIVER", "headless", 1);
    // The margin leaves room outside even the largest window: 640x480 gives a 688x528 screen.
    const std::string screen = std::to_string(maxWidth + kMargin) + "x" + std::to_string(maxHeight + kMargin);
    setenv("ZPM_SCREEN", screen.c_str(), 1);
    // A module's message box must not wait for a click nobody makes.
    setenv("ZPM_MSGBOX", "stderr", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeplo-modcheck-XXXXXX";
    // mkdtemp replaces the X's in place, so templ holds the real directory name afterwards.
    if (!mkdtemp(templ.data())) {
        error = "cannot create a scratch profile directory under " + templ.substr(0, templ.rfind('/'));
        return false;
    }
    dir_ = templ;
    profile_ = dir_ + "/user.ini";
    setenv("USER_INI", profile_.c_str(), 1);
    return true;
}

bool Session::open(std::string& error) {
    hab_ = WinInitialize(0);
    hmq_ = hab_ ? WinCreateMsgQueue(hab_, 0) : 0;
    if (!hmq_) {
        error = "cannot start the window system";
        return false;
    }
    WinRegisterClass(hab_, kClass, SaverWndProc, CS_SIZEREDRAW, 0);
    // No border or title bar is requested, so the client covers the whole frame and the size given
    // to the frame is also the drawing area's.
    ULONG flags = FCF_TASKLIST;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, "", 0, 0, 0, &client_);
    if (!frame_) {
        error = "cannot create the saver window";
        return false;
    }
    screenW_ = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenH_ = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    return true;
}

void Session::activate(int width, int height) {
    width_ = width;
    height_ = height;
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, SHORT(width), SHORT(height),
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client_);
    // Messages from the resize and focus change are served before painting, so that a late repaint
    // does not alter the screen after the copy is taken.
    pump();
    ZpmTestWaitIdle();
    pump();
    HPS desk = WinGetPS(HWND_DESKTOP);
    for (LONG y = 0; y < screenH_; y += kTile) {
        for (LONG x = 0; x < screenW_; x += kTile) {
            // A tile is skipped when its lower left corner is in the window. At 8x6 the tile at
            // 0,0 is skipped although its rows 6 and 7 lie outside; they keep their old pels,
            // which the copy records too.
            if (x < width && y < height) continue;
            const RECTL tile{x, y, x + kTile, y + kTile};
            WinFillRect(desk, &tile, ((x + y) / kTile) % 2 ? CLR_DARKCYAN : CLR_BROWN);
        }
    }
    WinReleasePS(desk);
    blank();
    pattern_ = readScreen();
}

void Session::blank() {
    HPS hps = WinGetPS(client_);
    const RECTL all{0, 0, width_, height_};
    WinFillRect(hps, &all, CLR_BLACK);
    WinReleasePS(hps);
}

std::vector<ULONG> Session::readScreen() {
    std::vector<ULONG> pels(size_t(screenW_) * size_t(screenH_));
    HPS desk = WinGetPS(HWND_DESKTOP);
    ZpmReadPels(desk, screenW_, screenH_, pels.data());
    WinReleasePS(desk);
    return pels;
}

long Session::outsideChanges(POINTL* first) {
    const std::vector<ULONG> now = readScreen();
    long changed = 0;
    for (LONG row = 0; row < screenH_; ++row) {
        // On a 528-row screen, row 0 is y 527 and row 527 is y 0. Rows level with the window start
        // at x = width_, which skips its pels.
        const LONG y = screenH_ - 1 - row;  // rows come top first
        for (LONG x = y < height_ ? width_ : 0; x < screenW_; ++x) {
            const size_t i = size_t(row) * size_t(screenW_) + size_t(x);
            if (now[i] == pattern_[i]) continue;
            if (changed++ == 0 && first) *first = POINTL{x, y};
        }
    }
    return changed;
}

void Session::pump() {
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

ZPMGPIOBJECTS Session::Objects() {
    ZPMGPIOBJECTS counts;
    ZpmTestGpiObjectCounts(&counts);
    return counts;
}

}  // namespace modcheck
