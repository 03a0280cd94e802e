// presenter.h — the thread that pushes framebuffer damage to the driver.
#pragma once

namespace zpm::win {

void StartPresenter();

// One presenter pass on the caller's thread: the damage drawn so far goes to
// the driver now.  Takes the SystemLock (the caller may hold it already).
// For drivers that stage nothing beyond stagePresent (PlatformCalls).
void PresentNow();

// Marks a message dispatch on this thread: what it draws is presented by
// this thread when the dispatch ends or it first lets go of the lock, not
// by waking the presenter thread.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

}  // namespace zpm::win
