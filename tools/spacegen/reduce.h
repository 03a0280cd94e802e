// reduce.h — turns a painted picture into the sixteen colours of the
// module's bitmaps, by error diffusion, and writes the bitmap file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace spacegen {

// The bitmaps' palette, in its stored order (0xRRGGBB).
inline constexpr uint32_t kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// One palette index per pixel, rows top first.
std::vector<uint8_t> Reduce(const Picture& p);

// The platform's first bitmap format: 14-byte file header, 12-byte
// information header, the palette as blue-green-red triples, then the rows
// bottom-up at four bits a pixel, each padded to four bytes.
std::vector<uint8_t> BitmapFile(int width, int height, const std::vector<uint8_t>& indices);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// An RGB PNG of the reduced picture, for looking at it, each pixel drawn
// as a scale x scale square.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices, int scale);

}  // namespace spacegen
