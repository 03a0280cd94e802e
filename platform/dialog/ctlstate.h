// ctlstate.h — per-window state of the system controls, kept beside the
// window table and keyed by handle.  A procedure takes a shared_ptr for the
// length of one message, so a window destroyed meanwhile leaves no dangling
// state; procedures run on the window's own thread, so the state itself
// needs no lock — only the map does.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "pm/types.h"

namespace zpm {

template <class T>
class StateTable {
public:
    // The window's state, created on first use.
    std::shared_ptr<T> get(HWND hwnd) {
        std::lock_guard<std::mutex> g(m_);
        auto& p = map_[hwnd];
        if (!p) p = std::make_shared<T>();
        return p;
    }
    std::shared_ptr<T> find(HWND hwnd) {
        std::lock_guard<std::mutex> g(m_);
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second;
    }
    void erase(HWND hwnd) {
        std::lock_guard<std::mutex> g(m_);
        map_.erase(hwnd);
    }

private:
    std::mutex m_;
    std::unordered_map<HWND, std::shared_ptr<T>> map_;
};

}  // namespace zpm
