// colors.h — colour indices and the logical colour table of a presentation
// space.
//
// The default table holds indices 0 to 15 (0 = the window background, white)
// plus the fixed negative indices CLR_BLACK, CLR_WHITE, CLR_DEFAULT, CLR_TRUE
// and CLR_FALSE.  A PS may load its own entries (GpiCreateLogColorTable) or
// switch to RGB mode, where a colour is its 0xRRGGBB value.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pm/types.h"

namespace zpm {

inline constexpr int kDefaultColorCount = 16;
// The default table, indices 0..15 (documented in pm/gpi.h).
extern const uint32_t kDefaultPalette[kDefaultColorCount];

enum class ColorRole { Foreground, Background };

class ColorTable {
public:
    ColorTable() { reset(); }
    void reset();

    // The RGB value an index stands for, or nothing when the table does not
    // hold it.
    std::optional<uint32_t> resolve(LONG index, ColorRole role) const;
    // The index that best stands for an RGB value (exact match first).
    LONG indexOf(uint32_t rgb) const;

    bool rgbMode() const { return rgb_; }
    void setRgbMode() { rgb_ = true; }
    bool setEntry(LONG index, uint32_t rgb);
    size_t size() const { return entries_.size(); }

private:
    bool rgb_ = false;
    std::vector<uint32_t> entries_;
};

// Largest logical colour table a PS accepts.
inline constexpr LONG kMaxColorEntries = 65536;

}  // namespace zpm
