// window.h — the platform for one test program (an anchor block, a message
// queue and a plain window class, made on first use) and shown top-level
// windows of that class, for tests that draw into real windows.
#pragma once

#include "pm/pm.h"

namespace zpmtest {

class TestPlatform {
public:
    // The class every TopWindow is of; WinDefWindowProc does its work.
    static constexpr const char* kWindowClass = "ZpmTestWindow";

    static TestPlatform& Get();
    HAB hab = 0;
    HMQ hmq = 0;

private:
    TestPlatform();
};

// A shown top-level window, on top when created.
class TopWindow {
public:
    TopWindow(SHORT x, SHORT y, SHORT cx, SHORT cy);
    ~TopWindow();
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;
    HWND hwnd = 0;
};

}  // namespace zpmtest
