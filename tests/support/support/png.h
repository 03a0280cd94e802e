// png.h — reads a PNG file back (snapshots, preview frames) for checking
// pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpmtest {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // rows top first, 0xRRGGBB
    // yUp counts from the bottom row, as platform coordinates do.
    uint32_t at(int x, int yUp) const { return px[size_t(h - 1 - yUp) * size_t(w) + size_t(x)]; }
    uint32_t row(int x, int yDown) const { return px[size_t(yDown) * size_t(w) + size_t(x)]; }
};

// Any 8-bit PNG (grey, palette, RGB, with alpha) as 0xRRGGBB; false when the
// file is missing or no PNG.
bool ReadPng(const std::string& path, Picture* out);

}  // namespace zpmtest
