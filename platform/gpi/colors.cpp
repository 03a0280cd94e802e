// colors.cpp — the default colour table and index resolution.
#include "gpi/colors.h"

#include "pm/gpi.h"

namespace zpm {

// The classic 16-colour values; index 0 (background) is white, index 7
// (neutral) is black, the default foreground.
const uint32_t kDefaultPalette[kDefaultColorCount] = {
    0xFFFFFF,  // 0 background
    0x0000FF,  // 1 blue
    0xFF0000,  // 2 red
    0xFF00FF,  // 3 pink
    0x00FF00,  // 4 green
    0x00FFFF,  // 5 cyan
    0xFFFF00,  // 6 yellow
    0x000000,  // 7 neutral
    0x808080,  // 8 dark grey
    0x000080,  // 9 dark blue
    0x800000,  // 10 dark red
    0x800080,  // 11 dark pink
    0x008000,  // 12 dark green
    0x008080,  // 13 dark cyan
    0x808000,  // 14 brown
    0xCCCCCC,  // 15 pale grey
};

void ColorTable::reset() {
    rgb_ = false;
    entries_.assign(kDefaultPalette, kDefaultPalette + kDefaultColorCount);
}

std::optional<uint32_t> ColorTable::resolve(LONG index, ColorRole role) const {
    switch (index) {
        case CLR_BLACK:
        case CLR_FALSE:
            return 0x000000u;
        case CLR_WHITE:
        case CLR_TRUE:
            return 0xFFFFFFu;
        case CLR_DEFAULT:
            return role == ColorRole::Foreground ? 0x000000u : 0xFFFFFFu;
        default:
            break;
    }
    if (index < 0) return std::nullopt;
    if (rgb_) {
        if (index > 0xFFFFFF) return std::nullopt;
        return uint32_t(index);
    }
    if (size_t(index) >= entries_.size()) return std::nullopt;
    return entries_[size_t(index)];
}

LONG ColorTable::indexOf(uint32_t rgb) const {
    rgb &= 0xFFFFFF;
    if (rgb_) return LONG(rgb);
    if (rgb == 0x000000) return CLR_BLACK;
    if (rgb == 0xFFFFFF) return CLR_WHITE;
    LONG best = 0;
    uint32_t bestDist = UINT32_MAX;
    for (size_t i = 0; i < entries_.size(); ++i) {
        uint32_t e = entries_[i];
        int dr = int(e >> 16) - int(rgb >> 16);
        int dg = int((e >> 8) & 0xFF) - int((rgb >> 8) & 0xFF);
        int db = int(e & 0xFF) - int(rgb & 0xFF);
        uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
        if (d < bestDist) {
            bestDist = d;
            best = LONG(i);
            if (d == 0) break;
        }
    }
    return best;
}

bool ColorTable::setEntry(LONG index, uint32_t rgb) {
    if (index < 0 || index >= kMaxColorEntries) return false;
    if (size_t(index) >= entries_.size()) entries_.resize(size_t(index) + 1, 0);
    entries_[size_t(index)] = rgb & 0xFFFFFF;
    return true;
}

}  // namespace zpm
