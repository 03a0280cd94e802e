// waitfor.h — waiting for a state instead of for a time: polls a condition
// until it holds or a generous deadline passes (sanitizer builds are slow).
#pragma once

#include <chrono>
#include <thread>

namespace zpmtest {

template <typename Cond>
bool WaitFor(Cond cond, std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return cond();
}

}  // namespace zpmtest
