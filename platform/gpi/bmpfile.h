// bmpfile.h — the platform's first bitmap format, read without trust.
//
// A file is a 14-byte header ("BM", total size, hot spot x and y, offset of
// the pixel rows), a 12-byte information header (size 12, width, height,
// planes 1, bits per pixel), for 1, 4 and 8 bits a palette of 2^bits
// blue-green-red triples, then the rows bottom-up, each padded to 4 bytes.
// Anything else — a short file, offsets that point outside it, a size
// beyond the limit, another header, planes or bit count — is refused with a
// reason, and nothing is read outside the given bytes.  Self-contained, so
// the fuzzer builds it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/surface.h"

namespace zpm {

// Largest bitmap accepted, in pixels (a 8192 × 8192 picture).
inline constexpr uint64_t kMaxBitmapPixels = uint64_t(1) << 26;

struct BitmapImage {
    Surface pixels;
    uint16_t bitCount = 0;
};

bool ParseBitmapFile(const uint8_t* data, size_t size, BitmapImage* out, std::string* why);

// Bytes of one padded row.
inline uint64_t BitmapRowBytes(uint64_t cx, uint64_t bitCount) { return ((cx * bitCount + 31) / 32) * 4; }

// Decodes cy bottom-up rows of cx pixels at bitCount bits (1, 4, 8, 24 or
// 32) into a top-first Surface; palette holds paletteCount BGR triples for
// the paletted depths (a missing entry reads as black).
void DecodeBitmapRows(const uint8_t* bits, uint32_t cx, uint32_t cy, uint16_t bitCount,
                      const uint8_t* palette, size_t paletteCount, Surface& out);

}  // namespace zpm
