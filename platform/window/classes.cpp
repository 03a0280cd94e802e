// classes.cpp — the class table.
#include "window/classes.h"

#include <atomic>
#include <cstring>

#include "core/windraw.h"

namespace zpm {
namespace {
// Written by SetDialogClassRegistrar and read by FindClass. The release store and acquire load
// make what was set up before the store visible to the thread that calls the registrar.
std::atomic<void (*)()> g_dialogClasses{nullptr};
}  // namespace

void SetDialogClassRegistrar(void (*registerClasses)()) {
    g_dialogClasses.store(registerClasses, std::memory_order_release);
}

}  // namespace zpm

namespace zpm::win {
namespace {

// Takes no lock itself; RegisterSystemClass and WinRegisterClass hold the SystemLock around it. A
// class with the same key is replaced in place, so the table has one entry per class.
void Put(std::shared_ptr<ClassInfo> c) {
    auto& v = Sys().classes;
    for (auto& old : v) {
        // System classes match by sentinel value and the others by name. The sentinel test on the
        // old entry keeps a system class from matching an application's name.
        bool same = c->sentinel ? old->sentinel == c->sentinel : (!old->sentinel && old->name == c->name);
        if (same) {
            old = std::move(c);  // windows made before keep their copy
            return;
        }
    }
    v.push_back(std::move(c));
}

void EnsureFrameClass() {
    // Runs once per process. A second run would put the built-in frame class back over a
    // replacement registered since.
    static bool done = false;
    if (done) return;
    done = true;
    auto c = std::make_shared<ClassInfo>();
    c->sentinel = uintptr_t(WC_FRAME);
    c->proc = FrameWndProc;
    c->style = CS_FRAME | CS_CLIPCHILDREN;
    Put(std::move(c));
}

}  // namespace

// Looks only at the pointer's value and never reads through it. 0xffff0003 shifted right by 16
// gives 0xffff, so it counts as a sentinel; an ordinary string address has other upper bits.
bool IsSystemClassName(PCSZ name) { return (uintptr_t(name) >> 16) == 0xffff; }

std::shared_ptr<const ClassInfo> FindClass(PCSZ name) {
    if (!name) return nullptr;
    EnsureFrameClass();
    bool sys = IsSystemClassName(name);
    // The second pass is for system classes only: when the first finds nothing, the registrar runs
    // and the table is searched again. A registrar that calls RegisterSystemClass re-enters this
    // function for WC_FRAME, which is already in the table, so that lookup ends in its first pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& c : Sys().classes) {
            if (sys ? c->sentinel == uintptr_t(name) : (!c->sentinel && c->name == name)) return c;
        }
        if (!sys) break;
        auto registerClasses = g_dialogClasses.load(std::memory_order_acquire);
        if (!registerClasses) break;
        registerClasses();
    }
    return nullptr;
}

}  // namespace zpm::win

namespace zpm {

bool RegisterSystemClass(PCSZ sentinel, PFNWP proc, ULONG style, USHORT cbWindowData) {
    if (!win::IsSystemClassName(sentinel) || !proc) return false;
    SystemLock lk;
    win::FindClass(WC_FRAME);  // the frame class first, so a replacement sticks
    auto c = std::make_shared<win::ClassInfo>();
    c->sentinel = uintptr_t(sentinel);
    c->proc = proc;
    c->style = style;
    c->cbWindowData = cbWindowData;
    win::Put(std::move(c));
    return true;
}

}  // namespace zpm

extern "C" PM_API BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                        USHORT cbWindowData) {
    using namespace zpm;
    if (!pszClassName || !pfnWndProc) return FALSE;
    if (win::IsSystemClassName(pszClassName))
        return RegisterSystemClass(pszClassName, pfnWndProc, flStyle, cbWindowData);
    // This test must follow the sentinel test, because it reads the first character and a sentinel
    // does not point to text.
    if (!*pszClassName) return FALSE;
    SystemLock lk;
    auto c = std::make_shared<win::ClassInfo>();
    c->name = pszClassName;
    c->proc = pfnWndProc;
    c->style = flStyle;
    c->cbWindowData = cbWindowData;
    win::Put(std::move(c));
    return TRUE;
}
