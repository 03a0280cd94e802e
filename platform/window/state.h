// state.h — the window system's tables: windows, queues, anchor blocks,
// classes, hooks and the focus/capture/active state.
//
// Everything here is guarded by the SystemLock (core/lock.h).  Handles are
// never reused within a process, so a stale handle simply misses the table.
// Start reading at System; the API files (queue.cpp, window.cpp, pos.cpp, …)
// all follow the same shape: lock, look up, act, notify, return.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/lock.h"
#include "pm/win.h"

namespace zpm::win {

// Wakes one thread out of a blocking wait.  The waiter snapshots seq under the
// SystemLock, checks its conditions, then waits for seq to move; anything that
// changes a condition bumps seq afterwards, so no wake-up is lost.
struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    uint64_t seq = 0;

    uint64_t snapshot() {
        std::lock_guard<std::mutex> g(m);
        return seq;
    }
    void wake() {
        {
            std::lock_guard<std::mutex> g(m);
            ++seq;
        }
        cv.notify_all();
    }
    // Returns when seq moved or the deadline passed.
    void waitChange(uint64_t since, std::optional<std::chrono::steady_clock::time_point> deadline) {
        std::unique_lock<std::mutex> g(m);
        if (deadline)
            cv.wait_until(g, *deadline, [&] { return seq != since; });
        else
            cv.wait(g, [&] { return seq != since; });
    }
};

// The calling thread's waiter (created on first use).
std::shared_ptr<Waiter> ThreadWaiter();

// A message sent to another thread's window.  Notify messages have no
// waiting sender: the system uses them for state notifications (WM_SIZE,
// WM_SHOW, …) that a worker thread causes on a window it does not own.
struct SentMsg {
    HWND hwnd = 0;
    USHORT msg = 0;
    MPARAM mp1 = nullptr, mp2 = nullptr;
    MRESULT result = nullptr;
    bool done = false;
    std::shared_ptr<Waiter> sender;  // null for a notify message
};

struct Timer {
    HWND hwnd = 0;
    USHORT id = 0;
    std::chrono::milliseconds period{0};
    std::chrono::steady_clock::time_point due;
};

enum class QueueState : uint8_t { Busy, Waiting };

struct Queue {
    HMQ hmq = 0;
    HAB hab = 0;
    std::thread::id thread;
    size_t capacity = 64;
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMsg>> sent;
    std::vector<Timer> timers;
    std::shared_ptr<Waiter> waiter;  // the owning thread's
    QueueState state = QueueState::Busy;
    QMSG last{};  // the message last retrieved, for WinQueryMsgPos/Time
    bool haveLast = false;
    USHORT nextTimerId = 0x7fff;  // ids for timers without a window
};

struct ClassInfo {
    std::string name;  // empty for a system class
    uintptr_t sentinel = 0;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT cbWindowData = 0;
};

enum class Kind : uint8_t { Desktop, Object, Normal };

struct Window {
    HWND hwnd = 0;
    Kind kind = Kind::Normal;
    HWND parent = 0;
    HWND owner = 0;
    std::vector<HWND> children;  // z-order, topmost first
    std::shared_ptr<const ClassInfo> cls;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    int32_t x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    std::vector<uint8_t> words;
    std::map<SHORT, void*> ptrWords;  // pointers too wide for their window word
    std::weak_ptr<Queue> queue;
    std::thread::id thread;
    std::optional<RECTL> update;  // window coordinates, bounding box
    bool updateEnabled = true;
    bool isFrame = false;
    ULONG frameFlags = 0;
    bool destroying = false;
    bool shownToDriver = false;
};

struct Hook {
    HMQ hmq = 0;
    SHORT type = 0;
    PFN pfn = nullptr;
    HMODULE hmod = 0;
};

struct System {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::unordered_map<HMQ, std::shared_ptr<Queue>> queues;
    std::unordered_map<HAB, std::thread::id> anchors;
    std::vector<std::shared_ptr<const ClassInfo>> classes;
    std::unordered_map<HENUM, std::vector<HWND>> enums;
    std::vector<Hook> hooks;
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    uint64_t generation = 1;
    ULONG nextHandle = 0x00010000;
    HMQ firstQueue = 0;  // the process's first queue: where a script "quit" goes
};

// The process's tables; call with the SystemLock held.
System& Sys();
ULONG NewHandle();

Window* Find(HWND hwnd);
// An ordinary window, or null: the desktop and object windows take no
// input, painting, timers or new window words.
Window* FindNormal(HWND hwnd);
// The calling thread's queue, or null.
std::shared_ptr<Queue> CurrentQueue();
void SetCurrentQueue(std::shared_ptr<Queue> q);
std::shared_ptr<Queue> QueueOf(const Window& w);
bool OnOwnThread(const Window& w);

// Tree helpers.
bool IsDescendant(HWND hwnd, HWND ancestor);  // true for hwnd == ancestor too
HWND TopLevelOf(HWND hwnd);                   // the ancestor whose parent is the desktop, or 0
bool IsShown(const Window& w);                // it and all its ancestors have WS_VISIBLE
bool IsEnabledChain(const Window& w);         // neither it nor an ancestor is disabled
void ScreenOrigin(const Window& w, int32_t* x, int32_t* y);
void Bump();  // the tree changed: new generation

}  // namespace zpm::win
