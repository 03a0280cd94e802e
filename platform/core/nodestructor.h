// nodestructor.h — a process-lifetime object that is never destroyed.
//
// The platform's own threads (input, presenter, pointer watcher) may still run
// while static destructors execute at exit; state they touch must outlive them.
#pragma once

#include <new>
#include <utility>

namespace zpm {

template <typename T>
class NoDestructor {
public:
    template <typename... Args>
    explicit NoDestructor(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T& operator*() { return *ptr(); }
    T* operator->() { return ptr(); }
    T* get() { return ptr(); }

private:
    T* ptr() { return std::launder(reinterpret_cast<T*>(storage_)); }
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace zpm
