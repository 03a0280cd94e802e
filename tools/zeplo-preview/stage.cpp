// stage.cpp — the preview's platform session.  The window is made like the
// saver's: a frame without title or border covering the (headless) screen,
// shown on top; with --window it is an X11 window of the chosen size.
#include "stage.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pm/pels.h"

namespace preview {

namespace fs = std::filesystem;

namespace {

// Sets up the platform session, the window a renderer draws in, and the ways to read its pixels
// back. Environment::prepare puts the driver, screen size and profile into environment variables,
// so it has to run before Stage::open initializes the window system. Stage::prepare then lays down
// black or a picture before the first frame. Key presses, clicks, close requests and signals all
// meet in one stop flag, which pump reports to the frame loop after handling the waiting messages.
constexpr char kClass[] = "ZeploPreview";
// Written by the signal handler, hence the volatile sig_atomic_t. It is never reset, so one stop
// request ends the run for good.
volatile sig_atomic_t g_stopRequested = 0;

// Ctrl-C ends a live preview like a key press, so the module's options are
// still written at the end.
void OnSignal(int) { g_stopRequested = 1; }

MRESULT PreviewWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            // Like the saver window: what it shows is what the renderer drew.
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            // The empty begin and end pair marks the area as painted; without it WM_PAINT would
            // keep coming back.
            WinEndPaint(hps);
            return 0;
        }
        case WM_ERASEBACKGROUND:
            // FALSE tells the system not to erase the background, which would wipe what the
            // renderer drew.
            return MRFROMSHORT(FALSE);
        case WM_CHAR:
            // Key releases are swallowed, so letting go of a key pressed before the window had the
            // focus does not end the run.
            if (SHORT1FROMMP(mp1) & KC_KEYUP) return MRFROMSHORT(TRUE);
            g_stopRequested = 1;
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
        case WM_CLOSE:
            g_stopRequested = 1;
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

Environment::~Environment() {
    // Set only when prepare made a temporary directory, so a profile chosen by the user is never
    // removed. The object must outlive the session that uses the profile.
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

bool Environment::prepare(PreviewOptions& o, std::string& error) {
    if (o.window) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error = "--window needs an X display, and DISPLAY is not set";
            return false;
        }
        setenv("ZPM_DRIVER", "x11", 1);
    } else {
        setenv("ZPM_DRIVER", "headless", 1);
        const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
        setenv("ZPM_SCREEN", size.c_str(), 1);
    }

    if (o.profile.empty()) {
        // An array rather than a pointer to a literal, because mkdtemp writes the final name over
        // the X characters.
        char dir[] = "/tmp/zeplo-preview-XXXXXX";
        if (!mkdtemp(dir)) {
            error = "cannot create a temporary profile directory in /tmp";
            return false;
        }
        tempDir_ = dir;
        setenv("USER_INI", (tempDir_ + "/user.ini").c_str(), 1);
    } else {
        setenv("USER_INI", o.profile.c_str(), 1);
    }

    // A module given as a file is loaded from there (the kernel takes a name
    // with "/" as a path); only a bare name is searched in LIBPATH.
    if (o.module.find('/') != std::string::npos) {
        std::error_code ec;
        if (!fs::is_regular_file(o.module, ec)) {
            error = "cannot find module file " + o.module;
            return false;
        }
    }
    return true;
}

Stage::~Stage() {
    // Taken down in the reverse order of open; the checks let a partly opened stage be destroyed.
    if (frame_) WinDestroyWindow(frame_);
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
}

bool Stage::open(const PreviewOptions& o, const std::string& title, std::string& error) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    hab_ = WinInitialize(0);
    // A failed WinInitialize also leaves the queue handle 0, so one test covers both failures.
    hmq_ = hab_ ? WinCreateMsgQueue(hab_, 0) : 0;
    if (!hmq_) {
        error = o.window ? "cannot open the X display" : "cannot start the window system";
        return false;
    }
    // Like the saver's window: a module's attributes last from frame to frame.
    WinRegisterClass(hab_, kClass, PreviewWndProc, CS_SIZEREDRAW | CS_OWNPS, 0);
    ULONG flags = FCF_TASKLIST;
    frame_ =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, o.window ? title.c_str() : "", 0, 0, 0, &client_);
    if (!frame_) {
        error = "cannot create the preview window";
        return false;
    }
    const LONG screenW = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenH = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // A live window is cut down to the screen: 1920 asked on a 1366 wide screen gives 1366.
    // Captures use the resulting size, which is why the GIF takes its dimensions from a capture
    // and not from the options.
    width_ = int(o.window && screenW > 0 && screenW < o.width ? screenW : o.width);
    height_ = int(o.window && screenH > 0 && screenH < o.height ? screenH : o.height);
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, SHORT(width_), SHORT(height_),
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client_);
    // Handles the messages caused by creating and showing the window before anything is drawn.
    pump();
    return true;
}

void Stage::prepare(bool eraseFirst, const Image* background) {
    HPS hps = WinGetPS(client_);
    // Erasing wins over a picture; with neither, the window is left as it is.
    if (eraseFirst || !background) {
        if (eraseFirst) {
            const RECTL all{0, 0, width_, height_};
            WinFillRect(hps, &all, CLR_BLACK);
        }
    } else {
        // The picture as the screen the module draws over, top row at the top.
        const BITMAPINFOHEADER bmp{sizeof(BITMAPINFOHEADER), USHORT(background->width),
                                   USHORT(background->height), 1, 24};
        const BITMAPINFO info{bmp.cbFix, bmp.cx, bmp.cy, bmp.cPlanes, bmp.cBitCount, {}};
        // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
        // 16.
        const int stride = (background->width * 3 + 3) & ~3;
        std::vector<BYTE> bits(size_t(stride) * size_t(background->height));
        for (int y = 0; y < background->height; ++y) {
            BYTE* row =
                bits.data() + size_t(background->height - 1 - y) * size_t(stride);  // bottom row first
            for (int x = 0; x < background->width; ++x) {
                const uint32_t p = background->at(x, y);
                // 24-bit bitmaps store blue, green, red, the low byte of the pixel first.
                row[3 * x] = BYTE(p);
                row[3 * x + 1] = BYTE(p >> 8);
                row[3 * x + 2] = BYTE(p >> 16);
            }
        }
        SIZEL size{background->width, background->height};
        HDC hdc = DevOpenDC(hab_, OD_MEMORY, "*", 0, nullptr, 0);
        HPS memPs = GpiCreatePS(hab_, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        HBITMAP hbm = GpiCreateBitmap(memPs, &bmp, CBM_INIT, bits.data(), &info);
        GpiSetBitmap(memPs, hbm);
        // The origin is at the bottom left, so a 400 high picture in a 480 high window starts at
        // 80 and touches the top edge. A taller one gets a negative start and loses its bottom
        // rows.
        const LONG top = height_ - background->height;
        const POINTL pts[3] = {{0, top}, {background->width, top + background->height}, {0, 0}};
        GpiBitBlt(hps, memPs, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
        // The bitmap has to be deselected before it can be deleted.
        GpiSetBitmap(memPs, 0);
        GpiDeleteBitmap(hbm);
        GpiDestroyPS(memPs);
        DevCloseDC(hdc);
    }
    WinReleasePS(hps);
}

Image Stage::capture() {
    Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.assign(size_t(width_) * size_t(height_), 0);
    HPS hps = WinGetPS(client_);
    ZpmReadPels(hps, width_, height_, image.pixels.data());
    WinReleasePS(hps);
    return image;
}

bool Stage::writePng(const std::string& path, std::string& error) {
    HPS hps = WinGetPS(client_);
    // Cleared first so that an old error is not reported, and saved before WinReleasePS could
    // change it.
    errno = 0;
    const bool ok = ZpmWritePng(hps, path.c_str()) != FALSE;
    const int why = errno;
    WinReleasePS(hps);
    if (!ok) error = "cannot write " + path + (why ? std::string(": ") + std::strerror(why) : std::string());
    return ok;
}

bool Stage::pump() {
    QMSG qmsg;
    // Peeking does not wait, so the loop drains the queue and returns to the frame loop at once
    // when it is empty.
    while (WinPeekMsg(hab_, &qmsg, 0, 0, 0, PM_REMOVE)) {
        if (qmsg.msg == WM_QUIT)
            g_stopRequested = 1;
        else
            WinDispatchMsg(hab_, &qmsg);
    }
    return g_stopRequested == 0;
}

}  // namespace preview
