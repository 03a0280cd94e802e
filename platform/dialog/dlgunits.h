// dlgunits.h — dialog units to pixels.  A horizontal unit is a quarter of
// the system font's average character width, a vertical unit an eighth of
// its character height.  Edges are converted, not sizes, so neighbouring
// controls in a template stay flush however the units round.
#pragma once

#include <cstdint>

namespace zpm {

struct DlgUnits {
    int32_t charWidth = 7;    // average character width of the system font, pixels
    int32_t charHeight = 16;  // character height (ascender + descender), pixels

    int32_t x(int32_t du) const { return Scale(du, charWidth, 4); }
    int32_t y(int32_t du) const { return Scale(du, charHeight, 8); }

private:
    static int32_t Scale(int32_t du, int32_t unit, int32_t parts) {
        int64_t n = int64_t(du) * unit;
        // Round half away from zero so that negative offsets mirror positive ones.
        return int32_t(n >= 0 ? (n + parts / 2) / parts : -((-n + parts / 2) / parts));
    }
};

struct PixelBox {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const PixelBox&) const = default;
};

inline PixelBox ToPixels(const DlgUnits& u, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    int32_t l = u.x(x), b = u.y(y), r = u.x(x + cx), t = u.y(y + cy);
    return {l, b, r - l, t - b};
}

// The units of the system font, measured once (needs the graphics engine).
DlgUnits SystemDlgUnits();

}  // namespace zpm
