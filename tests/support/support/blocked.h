// blocked.h — waiting until a thread is blocked in the kernel on a futex (a
// lock, a semaphore, a condition variable): the state a test needs before
// it acts on a waiter, instead of a sleep that hopes the waiter got there.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace zpmtest {

// The calling thread's kernel id, for WaitUntilBlocked from another thread.
pid_t ThisThreadId();

// True once thread `tid` of this process sits in a futex wait.
bool WaitUntilBlocked(pid_t tid, std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace zpmtest
