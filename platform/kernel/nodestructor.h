// nodestructor.h — a process-lifetime object that is never destroyed.
//
// Worker threads may still call the platform while the process runs its exit
// handlers; tables they use must outlive every static destructor.
#pragma once

#include <new>
#include <utility>

namespace zpm {

template <typename T>
class NoDestructor {
public:
    template <typename... Args>
    explicit NoDestructor(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;
    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    T* operator->() { return &**this; }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace zpm
