// handles.h — tables that turn the API's 32-bit handles into objects.
//
// A handle is a kind tag in the top byte and a serial number below it, never
// reused while the process lives long enough to matter, so a stale or foreign
// handle finds nothing instead of another object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace zpm {

template <class T>
class HandleTable {
public:
    explicit HandleTable(uint32_t tag) : tag_(tag << 24) {}

    T* find(uint32_t h) const {
        if ((h & 0xFF000000u) != tag_) return nullptr;
        auto it = items_.find(h);
        return it == items_.end() ? nullptr : it->second.get();
    }

    uint32_t add(std::unique_ptr<T> item) {
        if (items_.size() >= 0xFFFFFFu) return 0;
        uint32_t h;
        do {
            next_ = (next_ + 1) & 0xFFFFFFu;
            if (next_ == 0) next_ = 1;
            h = tag_ | next_;
        } while (items_.count(h));
        items_.emplace(h, std::move(item));
        return h;
    }

    bool remove(uint32_t h) { return items_.erase(h) > 0; }

    template <class F>
    void forEach(F f) {
        for (auto& [h, p] : items_) f(h, *p);
    }

private:
    uint32_t tag_;
    uint32_t next_ = 0;
    std::map<uint32_t, std::unique_ptr<T>> items_;
};

}  // namespace zpm
