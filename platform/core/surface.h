// surface.h — a plain 32-bit pixel container (0x00RRGGBB), rows stored top
// first as displays and PNG files want them.  Platform coordinates (origin
// lower left) become rows with row = height - 1 - y; Rect is in rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zpm {

// Half-open rectangle in framebuffer rows: [x0, x1) × [y0, y1), y0 = top.
struct Rect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int32_t width() const { return x1 - x0; }
    int32_t height() const { return y1 - y0; }
    Rect intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    Rect unite(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool operator==(const Rect&) const = default;
};

class Surface {
public:
    Surface() = default;
    Surface(int32_t w, int32_t h, uint32_t fill = 0) { resize(w, h, fill); }

    void resize(int32_t w, int32_t h, uint32_t fill = 0) {
        width_ = std::max<int32_t>(w, 0);
        height_ = std::max<int32_t>(h, 0);
        pixels_.assign(size_t(width_) * size_t(height_), fill);
    }
    // A new size that keeps the pixels both sizes share, rows from the top
    // (a display keeps its picture anchored at the top left).
    void resizeKeeping(int32_t w, int32_t h, uint32_t fill = 0) {
        Surface next(w, h, fill);
        Rect both = bounds().intersect(next.bounds());
        for (int32_t y = both.y0; y < both.y1; ++y) std::copy(row(y), row(y) + both.x1, next.row(y));
        *this = std::move(next);
    }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    uint32_t* row(int32_t y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint32_t* row(int32_t y) const { return pixels_.data() + size_t(y) * size_t(width_); }
    uint32_t& at(int32_t x, int32_t y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    uint32_t at(int32_t x, int32_t y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }

    // Row index of a platform y (origin lower left).
    int32_t rowOf(int32_t yUp) const { return height_ - 1 - yUp; }

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace zpm
