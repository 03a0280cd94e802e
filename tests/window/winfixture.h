// winfixture.h — what the window tests share: a recording window procedure
// (every message it sees, as {hwnd, msg, mp1, mp2} rows), a fixture with an
// anchor block and a queue on the test's thread, and a private pointer level.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"

namespace wintest {

// Each test process gets its own pointer level, set before anything opens it.
inline const bool kPrivatePointerLevel = [] {
    static std::string name = "/zeplo-test-" + std::to_string(getpid()) + "-pointer";
    setenv("ZPM_POINTER_SHM", name.c_str(), 1);
    std::atexit([] { shm_unlink(name.c_str()); });
    return true;
}();

struct Row {
    HWND hwnd;
    USHORT msg;
    uintptr_t mp1, mp2;
    bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& r, std::ostream* os) {
    *os << "{hwnd " << r.hwnd << ", msg 0x" << std::hex << r.msg << ", mp1 0x" << r.mp1 << ", mp2 0x" << r.mp2
        << std::dec << "}";
}

class Log {
public:
    void add(const Row& r) {
        std::lock_guard<std::mutex> g(m_);
        rows_.push_back(r);
    }
    std::vector<Row> take() {
        std::lock_guard<std::mutex> g(m_);
        std::vector<Row> out;
        out.swap(rows_);
        return out;
    }
    // Only the rows with the given messages, in order.
    std::vector<Row> take(std::initializer_list<USHORT> msgs) {
        std::vector<Row> out;
        for (const Row& r : take())
            for (USHORT m : msgs)
                if (r.msg == m) out.push_back(r);
        return out;
    }

private:
    std::mutex m_;
    std::vector<Row> rows_;
};

inline Log& TheLog() {
    static Log log;
    return log;
}

inline uintptr_t U(MPARAM p) { return reinterpret_cast<uintptr_t>(p); }

// Records, then answers: WM_USER+1 returns mp1 * 2; everything else goes to
// the default procedure except WM_CLOSE (recorded, not turned into a quit).
inline MRESULT EXPENTRY RecordProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    TheLog().add({hwnd, msg, U(mp1), U(mp2)});
    if (msg == WM_USER + 1) return MRFROMLONG(LONGFROMMP(mp1) * 2);
    if (msg == WM_CLOSE) return nullptr;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr const char* kRecClass = "WinTestRecorder";

class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, 0u);
        hmq_ = WinCreateMsgQueue(hab_, queueSize());
        ASSERT_NE(hmq_, 0u);
        ASSERT_TRUE(WinRegisterClass(hab_, kRecClass, RecordProc, 0, 8));
        TheLog().take();
    }
    void TearDown() override {
        for (HWND h : made_) WinDestroyWindow(h);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        TheLog().take();
    }
    virtual SHORT queueSize() { return 0; }

    // A shown or hidden recording window.
    HWND make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, USHORT id = 0) {
        HWND h = WinCreateWindow(parent, kRecClass, "", style, SHORT(x), SHORT(y), SHORT(cx), SHORT(cy), 0,
                                 HWND_TOP, id, nullptr, nullptr);
        EXPECT_NE(h, 0u);
        if (parent == HWND_DESKTOP) made_.push_back(h);
        return h;
    }

    // Dispatches everything retrievable now.
    void pump() {
        QMSG q;
        while (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    std::vector<HWND> made_;
};

}  // namespace wintest
