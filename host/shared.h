// shared.h — a value of the host's that more than one thread reads and
// writes (the idle flag, the draw flags and status, the host options, the
// idle limit, the preview handle).  Every access goes through
// std::atomic_ref, as the input hook does for its shared position; the
// storage stays a plain T, so a module can be handed its address and the
// host's test module can find it by name.
#pragma once

#include <atomic>

template <typename T>
class Shared {
public:
    constexpr Shared(T v = T()) : v_(v) {}
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    T load() const { return std::atomic_ref<T>(v_).load(); }
    operator T() const { return load(); }
    Shared& operator=(T v) {
        std::atomic_ref<T>(v_).store(v);
        return *this;
    }
    T exchange(T v) { return std::atomic_ref<T>(v_).exchange(v); }
    // The byte itself, for a module's draw call that reads and writes it.
    T* raw() { return &v_; }

private:
    alignas(std::atomic_ref<T>::required_alignment) mutable T v_;
};
