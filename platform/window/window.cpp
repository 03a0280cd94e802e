// window.cpp — creating and destroying windows, the default window
// procedure, window words, subclassing and window text.
#include <algorithm>
#include <cstring>
#include <optional>

#include "drivers/driver.h"
#include "window/classes.h"
#include "window/deliver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

// Class styles that stand for window styles.
constexpr ULONG kClassToWindowStyle =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// Children are kept topmost first. Behind A, a new C turns {A, B} into {A, C, B}; HWND_TOP, or a
// sibling that is not in the list, puts it at the front.
void InsertChild(Window& parent, HWND child, HWND behind) {
    auto& v = parent.children;
    if (behind == HWND_BOTTOM) {
        v.push_back(child);
        return;
    }
    auto it = std::find(v.begin(), v.end(), behind);
    if (behind != HWND_TOP && it != v.end())
        v.insert(it + 1, child);
    else
        v.insert(v.begin(), child);
}

// Takes the lock itself. A null text is stored as empty, and the driver hears of it only for a
// direct child of the desktop.
void StoreText(HWND hwnd, PCSZ text) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return;
    w->text = text ? text : "";
    if (w->parent == HWND_DESKTOP) TopLevelTextChanged(*w);
}

// Removes one window (its children are gone already) from every table.
void Unlink(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    if (Window* p = Find(w->parent)) std::erase(p->children, hwnd);
    if (auto q = QueueOf(*w)) DropTimersOf(*q, hwnd);
    ForgetWindow(hwnd);
    // Must follow everything that reads *w, which may dangle from here on. The caller holds the
    // lock throughout.
    Sys().windows.erase(hwnd);
    Bump();
}

void DestroyTree(HWND hwnd) {
    // The window hears of its end while its children still exist.
    CallProc(hwnd, WM_DESTROY, nullptr, nullptr);
    // The first child is looked up afresh on each pass, because the procedures called further down
    // may create or destroy windows. The lock is released before recursing, so those procedures
    // run without it. For a parent P with child C, WM_DESTROY reaches P and then C, while C is
    // unlinked before P.
    for (;;) {
        HWND kid = 0;
        {
            SystemLock lk;
            Window* w = Find(hwnd);
            if (!w) return;
            if (w->children.empty()) break;
            kid = w->children.front();
            // Marked before its WM_DESTROY, so a WinDestroyWindow call from the child's own
            // procedure returns FALSE and does not start a second teardown.
            if (Window* k = Find(kid)) k->destroying = true;
        }
        DestroyTree(kid);
    }
    SystemLock lk;
    Unlink(hwnd);
}

// The sign is tested before the cast, which would turn a negative index into a huge one. With 4
// bytes of words, a USHORT fits at index 2 but not at 3.
bool WordRange(const Window& w, SHORT index, size_t size) {
    return index >= 0 && size_t(index) + size <= w.words.size();
}

// Window words sit unaligned in a byte array, so they are copied, not cast.
template <typename T>
std::optional<T> ReadWord(const Window& w, SHORT index) {
    if (!WordRange(w, index, sizeof(T))) return std::nullopt;
    T v;
    std::memcpy(&v, w.words.data() + index, sizeof v);
    return v;
}

template <typename T>
bool WriteWord(Window& w, SHORT index, T v) {
    // All or nothing: a value that does not fit leaves the bytes untouched, which WinSetWindowPtr
    // relies on for its fallback.
    if (!WordRange(w, index, sizeof(T))) return false;
    std::memcpy(w.words.data() + index, &v, sizeof v);
    return true;
}

}  // namespace
}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y,
                            SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id,
                            PVOID pCtlData, PVOID pPresParams) {
    HWND hwnd = 0;
    {
        SystemLock lk;
        Window* parent = Find(hwndParent);
        auto cls = FindClass(pszClass);
        std::shared_ptr<Queue> q = CurrentQueue();
        // The window is bound to the calling thread's queue, so a thread without a registered one
        // cannot create windows.
        if (!parent || !cls || !q || !Sys().queues.count(q->hmq)) return 0;
        auto w = std::make_unique<Window>();
        hwnd = w->hwnd = NewHandle();
        w->parent = hwndParent;
        // An unknown owner is not an error; the window simply has none.
        w->owner = Find(hwndOwner) ? hwndOwner : 0;
        w->cls = cls;
        w->proc = cls->proc;
        // WS_VISIBLE is held back until WM_CREATE has been accepted; WinShowWindow sets things
        // going at the end.
        w->style = (flStyle & ~WS_VISIBLE) | (cls->style & kClassToWindowStyle);
        w->id = id;
        w->text = pszName ? pszName : "";
        w->x = x;
        w->y = y;
        w->cx = std::max<SHORT>(cx, 0);
        w->cy = std::max<SHORT>(cy, 0);
        w->words.assign(cls->cbWindowData, 0);
        w->queue = q;
        w->thread = std::this_thread::get_id();
        w->isFrame = cls->sentinel == uintptr_t(WC_FRAME);
        // Only for the frame class is pCtlData read as FRAMECDATA; for other classes it just
        // travels on to WM_CREATE.
        if (w->isFrame && pCtlData) w->frameFlags = static_cast<const FRAMECDATA*>(pCtlData)->flCreateFlags;
        InsertChild(*parent, hwnd, hwndInsertBehind);
        Sys().windows.emplace(hwnd, std::move(w));
        Bump();
    }
    // Called after the lock's scope has closed and with the window already in the tables, so the
    // procedure can use its own handle.
    if (CallProc(hwnd, WM_CREATE, pCtlData, pPresParams)) {
        WinDestroyWindow(hwnd);  // the procedure refused
        return 0;
    }
    if (flStyle & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
    // The procedure may have destroyed the window meanwhile; a dead handle is not handed out.
    return WinIsWindow(0, hwnd) ? hwnd : 0;
}

PM_API BOOL WinDestroyWindow(HWND hwnd) {
    {
        SystemLock lk;
        Window* w = FindNormal(hwnd);
        if (!w) return FALSE;
        // Another thread's procedures are never called from here.
        if (!OnOwnThread(*w) || w->destroying) return FALSE;
    }
    // Hidden while the window and its children are still whole. The lock is not held here, so the
    // window is looked up and its destroying mark tested again afterwards.
    WinShowWindow(hwnd, FALSE);
    {
        SystemLock lk;
        Window* w = Find(hwnd);
        if (!w || w->destroying) return FALSE;
        w->destroying = true;
        if (w->parent == HWND_DESKTOP) TheDriver().topLevelDestroyed(hwnd);
    }
    DestroyTree(hwnd);
    return TRUE;
}

PM_API BOOL WinIsWindow(HAB, HWND hwnd) {
    SystemLock lk;
    return Find(hwnd) ? TRUE : FALSE;
}

PM_API MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM) {
    switch (msg) {
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
            return nullptr;
        case WM_PAINT:
            // WM_PAINT is made on retrieval, not queued; without validating, the same message
            // would keep coming back.
            WinValidateRect(hwnd, nullptr, FALSE);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            StoreText(hwnd, static_cast<PCSZ>(mp1));
            return MRFROMSHORT(TRUE);
        case WM_SYSCOMMAND:
            // Closing goes through WM_CLOSE, so the window's own procedure can still handle it
            // before the default turns it into WM_QUIT.
            if (SHORT1FROMMP(mp1) == SC_CLOSE) WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
            return nullptr;
        case WM_CHAR: {
            // Unhandled keys travel up the owner chain (dialogs rely on it).
            HWND owner = 0;
            {
                SystemLock lk;
                if (Window* w = Find(hwnd)) owner = w->owner;
            }
            return owner ? WinSendMsg(owner, msg, mp1, nullptr) : nullptr;
        }
        default:
            return nullptr;
    }
}

PM_API USHORT WinQueryWindowUShort(HWND hwnd, SHORT index) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    // 0 stands for a stored 0 as well as for an index out of range.
    return ReadWord<USHORT>(*w, index).value_or(0);
}

PM_API BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us) {
    SystemLock lk;
    Window* w = FindNormal(hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
        w->id = us;
        return TRUE;
    }
    return WriteWord(*w, index, us) ? TRUE : FALSE;
}

PM_API ULONG WinQueryWindowULong(HWND hwnd, SHORT index) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    return ReadWord<ULONG>(*w, index).value_or(0);
}

PM_API BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
    SystemLock lk;
    Window* w = FindNormal(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        // Replaces the whole style, so a caller changing one bit must read the old value first and
        // pass the rest back.
        w->style = ul;
        Bump();
        return TRUE;
    }
    return WriteWord(*w, index, ul) ? TRUE : FALSE;
}

PM_API PVOID WinQueryWindowPtr(HWND hwnd, SHORT index) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    // Pointers kept beside the words are looked up first, since their slot is too short to be read
    // as a pointer.
    auto it = w->ptrWords.find(index);
    if (it != w->ptrWords.end()) return it->second;
    return ReadWord<PVOID>(*w, index).value_or(nullptr);
}

PM_API BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
    SystemLock lk;
    Window* w = FindNormal(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (WriteWord(*w, index, p)) return TRUE;
    // A 32-bit word cannot hold a pointer here; keep it beside the words.
    if (!WordRange(*w, index, 4)) return FALSE;
    // Example with 8-byte pointers and 4 bytes of words: index 0 fails WriteWord but passes the
    // 4-byte check, so the pointer lands here under key 0.
    w->ptrWords[index] = p;
    return TRUE;
}

PM_API PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    SystemLock lk;
    Window* w = FindNormal(hwnd);
    if (!w || !pfnwp) return nullptr;
    // The old procedure is returned so that the new one can pass on what it does not handle.
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

PM_API BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!WinIsWindow(0, hwnd)) return FALSE;
    std::string copy = pszText ? pszText : "";
    // Sent as a message so that the window's procedure can see or replace the change. TRUE
    // therefore says that the window existed, not that its text changed.
    WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(copy.c_str()), nullptr);
    return TRUE;
}

PM_API SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pchBuffer) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
    // One byte is reserved for the NUL: "hello" into a buffer of 4 gives "hel" and returns 3.
    size_t n = std::min(w->text.size(), size_t(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return SHORT(n);
}

PM_API SHORT WinQueryWindowTextLength(HWND hwnd) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    // Capped because a longer length would not fit a SHORT.
    return SHORT(std::min<size_t>(w->text.size(), 0x7fff));
}

}  // extern "C"
