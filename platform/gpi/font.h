// font.h — the system font: DejaVu Sans at about 10 point, 13 pixels at
// 96 dpi and more on a desktop that asks for more (the driver's dpi: x11
// Xft.dpi), found through fontconfig and rendered by FreeType as antialiased
// coverage masks.  One face per process, used under the SystemLock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpm {

inline constexpr int kSystemFontPixels = 13;  // at 96 dpi

// The pixel size at the display's dpi, read once.
int SystemFontPixels();

struct FontMetricsPx {
    int ascender = 12;  // above the baseline
    int descender = 3;  // below it (positive)
    int baselineExt = 15;
    int emHeight = kSystemFontPixels;
    int internalLeading = 2;
    int externalLeading = 0;
    int aveCharWidth = 7;
    int maxCharInc = 13;
    std::string family = "DejaVu Sans";
    std::string face = "DejaVu Sans";
};

struct Glyph {
    int left = 0, top = 0;  // bitmap origin relative to the pen (top = above baseline)
    int width = 0, rows = 0;
    int advance = 0;                // pixels
    std::vector<uint8_t> coverage;  // rows × width
};

const FontMetricsPx& SystemFontMetrics();
const Glyph& SystemGlyph(uint32_t codepoint);

// Characters of a byte string: UTF-8 where the bytes are valid UTF-8, one
// Latin-1 character per byte otherwise.  Each entry keeps how many bytes it
// came from, so callers can count in the caller's units.
struct TextChar {
    uint32_t code;
    uint32_t bytes;
};
std::vector<TextChar> DecodeText(const char* s, size_t n);

int64_t TextAdvance(const std::vector<TextChar>& text, size_t from = 0, size_t to = SIZE_MAX);

}  // namespace zpm
