// windows.cpp — the platform's top-level windows as X windows.
//
// The saver window (covers the screen, no title bar) is an override-redirect
// window above everything else, so no window manager moves, decorates or
// stacks it.  Every other top-level window (dialogs, message boxes) is an
// ordinary managed window: title, owner (WM_TRANSIENT_FOR), the close
// protocol, and the position the platform chose as a hint.  The platform
// draws its own title bar inside the window, so the window manager is asked
// for no decorations of its own (_MOTIF_WM_HINTS).
//
// An X window is a view of its framebuffer rectangle: if the window manager
// puts it elsewhere, it still shows what the platform drew for it, and input
// in it is mapped back to the platform's coordinates.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>

#include "drivers/x11/x11driver.h"
#include "drivers/x11/xerrors.h"

namespace zpm::x11 {
namespace {

TopLevel::Kind KindOf(const TopLevelInfo& info) {
    return info.coversScreen && !info.hasTitleBar ? TopLevel::Kind::Saver : TopLevel::Kind::Managed;
}

// Decodes one UTF-8 sequence at s[i]; -1 when it is none.
long DecodeUtf8(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!len || i + size_t(len) > s.size()) return -1;
    long cp = len == 1 ? c : c & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((n >> 6) != 2) return -1;
        cp = (cp << 6) | (n & 0x3f);
    }
    i += size_t(len);
    return cp;
}

// WM_CLASS of every window; the class also names an untitled window.
constexpr const char kResName[] = "zeplo", kResClass[] = "Zeplo";

// Titles are taken as UTF-8 when they are valid UTF-8, else as Latin-1 (the
// platform's single-byte texts).  Gives the UTF-8 and the Latin-1 form.
void TitleForms(const std::string& title, std::string* utf8, std::string* latin1) {
    utf8->clear();
    latin1->clear();
    bool valid = true;
    for (size_t i = 0; i < title.size() && valid;) {
        long cp = DecodeUtf8(title, i);
        if (cp < 0)
            valid = false;
        else
            latin1->push_back(cp < 0x100 ? char(cp) : '?');
    }
    if (valid) {
        *utf8 = title;
        return;
    }
    *latin1 = title;
    for (unsigned char c : title) {
        if (c < 0x80) {
            utf8->push_back(char(c));
        } else {
            utf8->push_back(char(0xc0 | (c >> 6)));
            utf8->push_back(char(0x80 | (c & 0x3f)));
        }
    }
}

}  // namespace

TopLevel* X11Driver::find(HWND hwnd) {
    auto it = tops_.find(hwnd);
    return it == tops_.end() ? nullptr : &it->second;
}

TopLevel* X11Driver::findByWindow(Window w) {
    for (auto& [hwnd, t] : tops_)
        if (t.xwin == w) return &t;
    return nullptr;
}

Rect X11Driver::rowsOf(const RECTL& r) const {
    return {r.xLeft, height_ - r.yTop, r.xRight, height_ - r.yBottom};
}

void X11Driver::createWindow(TopLevel& t) {
    XSetWindowAttributes a{};
    a.override_redirect = t.kind == TopLevel::Kind::Saver ? True : False;
    a.background_pixmap = None;  // shows what was there until we put pixels
    a.border_pixel = 0;
    a.bit_gravity = NorthWestGravity;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    unsigned long mask = CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    unsigned w = unsigned(std::max(1, t.rows.width())), h = unsigned(std::max(1, t.rows.height()));
    t.xwin =
        XCreateWindow(dpy_, root_, t.rows.x0, t.rows.y0, w, h, 0, depth_, InputOutput, visual_, mask, &a);
    t.mapped = false;

    XClassHint cls;
    std::string resName = kResName, resClass = kResClass;
    cls.res_name = resName.data();
    cls.res_class = resClass.data();
    XSetClassHint(dpy_, t.xwin, &cls);
    long pid = long(getpid());
    XChangeProperty(dpy_, t.xwin, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    if (t.kind == TopLevel::Kind::Managed) {
        XSetWMProtocols(dpy_, t.xwin, &atoms_.wmDeleteWindow, 1);
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(dpy_, t.xwin, &hints);
        // MWM_HINTS_DECORATIONS with no decorations: the platform draws its own frame.
        long motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(dpy_, t.xwin, atoms_.motifHints, atoms_.motifHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(motif), 5);
    }
    if (cursorHidden_ && !xfixes_) applyBlankCursor(t.xwin);
    setTitle(t);
    if (t.kind == TopLevel::Kind::Managed) setManagedProperties(t);
}

void X11Driver::setManagedProperties(TopLevel& t) {
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
        size->x = t.rows.x0;
        size->y = t.rows.y0;
        size->width = size->min_width = size->max_width = std::max(1, t.rows.width());
        size->height = size->min_height = size->max_height = std::max(1, t.rows.height());
        XSetWMNormalHints(dpy_, t.xwin, size);
        XFree(size);
    }
    const TopLevel* owner = t.info.owner ? find(t.info.owner) : nullptr;
    if (owner && owner->xwin)
        XSetTransientForHint(dpy_, t.xwin, owner->xwin);
    else
        XDeleteProperty(dpy_, t.xwin, XA_WM_TRANSIENT_FOR);
    Atom type = t.info.owner ? atoms_.netWmTypeDialog : atoms_.netWmTypeNormal;
    XChangeProperty(dpy_, t.xwin, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Driver::setTitle(TopLevel& t) {
    std::string utf8, latin1;
    // An untitled window (the saver, most dialogs) is still named, for task
    // switchers and window rules.
    TitleForms(t.info.title.empty() ? std::string(kResClass) : t.info.title, &utf8, &latin1);
    XChangeProperty(dpy_, t.xwin, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
    XChangeProperty(dpy_, t.xwin, atoms_.netWmName, atoms_.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

bool X11Driver::windowManagerRunning() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy_, root_, &a)) return false;
    return (a.all_event_masks & SubstructureRedirectMask) != 0;
}

void X11Driver::focusNow(TopLevel& t) {
    // Remember whose focus the saver takes, to give it back when it goes.
    Window current = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &current, &revert);
    if (current != PointerRoot && current != None && !findByWindow(current)) previousFocus_ = current;
    XSetInputFocus(dpy_, t.xwin, RevertToPointerRoot, CurrentTime);
    if (pendingFocus_ == t.info.hwnd) pendingFocus_ = 0;
}

void X11Driver::giveFocusBack(TopLevel& t) {
    Window current = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &current, &revert);
    Window back = previousFocus_;
    previousFocus_ = 0;
    if (current != t.xwin || !back) return;
    // The application may have closed that window meanwhile.
    bool viewable = false;
    {
        ErrorTrap trap(dpy_);
        XWindowAttributes a{};
        viewable = XGetWindowAttributes(dpy_, back, &a) && a.map_state == IsViewable;
        viewable = trap.clean() && viewable;
    }
    if (viewable) XSetInputFocus(dpy_, back, RevertToPointerRoot, CurrentTime);
}

void X11Driver::mapWindow(TopLevel& t) {
    if (t.rows.empty()) {  // X has no empty windows; show it once it has a size
        endGrabs(t.xwin);
        XUnmapWindow(dpy_, t.xwin);
        return;
    }
    XMapRaised(dpy_, t.xwin);
    if (t.kind == TopLevel::Kind::Saver) grabInput(t);
    // Without a window manager (and always for the saver) the map happens
    // at once, so focus can follow it; a managed window gets it on MapNotify.
    if (pendingFocus_ == t.info.hwnd && (t.kind == TopLevel::Kind::Saver || !windowManagerRunning()))
        focusNow(t);
}

void X11Driver::topLevelShown(const TopLevelInfo& info) {
    Session s(*this);
    if (!s.live()) return;
    TopLevel& t = tops_[info.hwnd];
    TopLevel::Kind kind = KindOf(info);
    if (t.xwin && t.kind != kind) {
        endGrabs(t.xwin);
        XDestroyWindow(dpy_, t.xwin);
        t.xwin = 0;
    }
    t.info = info;
    t.kind = kind;
    t.rows = rowsOf(info.rect);
    if (!t.xwin) {
        createWindow(t);
    } else {
        XMoveResizeWindow(dpy_, t.xwin, t.rows.x0, t.rows.y0, unsigned(std::max(1, t.rows.width())),
                          unsigned(std::max(1, t.rows.height())));
        setTitle(t);
        if (t.kind == TopLevel::Kind::Managed) setManagedProperties(t);
    }
    t.shown = true;
    mapWindow(t);
    XFlush(dpy_);
}

void X11Driver::topLevelChanged(const TopLevelInfo& info) {
    Session s(*this);
    if (!s.live()) return;
    TopLevel* t = find(info.hwnd);
    if (!t || !t->xwin) {  // not shown yet: its window is made at the show
        TopLevel& n = tops_[info.hwnd];
        n.info = info;
        n.kind = KindOf(info);
        n.rows = rowsOf(info.rect);
        return;
    }
    TopLevel::Kind kind = KindOf(info);
    Rect rows = rowsOf(info.rect);
    bool wasEmpty = t->rows.empty();
    t->info = info;
    t->rows = rows;
    if (kind != t->kind) {  // override-redirect is fixed while mapped: make it anew
        endGrabs(t->xwin);
        XDestroyWindow(dpy_, t->xwin);
        t->kind = kind;
        createWindow(*t);
        if (t->shown) mapWindow(*t);
    } else {
        XMoveResizeWindow(dpy_, t->xwin, rows.x0, rows.y0, unsigned(std::max(1, rows.width())),
                          unsigned(std::max(1, rows.height())));
        setTitle(*t);
        if (t->kind == TopLevel::Kind::Managed) setManagedProperties(*t);
        if (t->shown && (wasEmpty || rows.empty())) mapWindow(*t);
    }
    XFlush(dpy_);
}

void X11Driver::topLevelHidden(HWND hwnd) {
    Session s(*this);
    if (!s.live()) return;
    TopLevel* t = find(hwnd);
    if (!t) return;
    t->shown = false;
    if (pendingFocus_ == hwnd) pendingFocus_ = 0;
    if (!t->xwin) return;
    if (t->kind == TopLevel::Kind::Managed) {
        XWithdrawWindow(dpy_, t->xwin, screen_);  // tells a window manager too, which then moves the focus
    } else {
        giveFocusBack(*t);
        endGrabs(t->xwin);
        XUnmapWindow(dpy_, t->xwin);
    }
    XFlush(dpy_);
}

void X11Driver::topLevelRaised(HWND hwnd) {
    Session s(*this);
    if (!s.live()) return;
    TopLevel* t = find(hwnd);
    if (!t || !t->xwin || !t->shown) return;
    XRaiseWindow(dpy_, t->xwin);
    XFlush(dpy_);
}

void X11Driver::topLevelDestroyed(HWND hwnd) {
    Session s(*this);
    if (!s.live()) return;
    TopLevel* t = find(hwnd);
    if (!t) return;
    if (t->xwin) {
        endGrabs(t->xwin);
        XDestroyWindow(dpy_, t->xwin);
    }
    if (pendingFocus_ == hwnd) pendingFocus_ = 0;
    tops_.erase(hwnd);
    XFlush(dpy_);
}

void X11Driver::topLevelFocused(HWND hwnd) {
    Session s(*this);
    if (!s.live() || !hwnd) return;
    TopLevel* t = find(hwnd);
    if (!t || !t->xwin || !t->shown || t->rows.empty()) {
        pendingFocus_ = hwnd;  // given when it is shown
        return;
    }
    if (t->mapped || t->kind == TopLevel::Kind::Saver || !windowManagerRunning())
        focusNow(*t);
    else
        pendingFocus_ = hwnd;
    XFlush(dpy_);
}

unsigned long X11Driver::xWindowOf(HWND hwnd) {
    Session s(*this);
    TopLevel* t = find(hwnd);
    return t ? t->xwin : 0;
}

}  // namespace zpm::x11
