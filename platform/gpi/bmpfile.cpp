// bmpfile.cpp — checking and decoding bitmap files.
#include "gpi/bmpfile.h"

namespace zpm {
namespace {

// Reads little-endian values byte by byte, so neither alignment nor the machine's byte order
// matters: bytes 34 12 (hex) give 0x1234.
uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 12;

// Returns false so that a refusal is one return statement; a null why drops the reason.
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

// Has no length for bits, so the caller must supply cy full rows of BitmapRowBytes each;
// ParseBitmapFile checks this before calling.
void DecodeBitmapRows(const uint8_t* bits, uint32_t cx, uint32_t cy, uint16_t bitCount,
                      const uint8_t* palette, size_t paletteCount, Surface& out) {
    out.resize(int32_t(cx), int32_t(cy));
    // Rows are padded to 32 bits: 10 pixels at 4 bits are 40 bits, which round up to two words, 8
    // bytes.
    uint64_t stride = BitmapRowBytes(cx, bitCount);
    auto pal = [&](uint32_t i) -> uint32_t {
        if (!palette || i >= paletteCount) return 0;
        const uint8_t* e = palette + size_t(i) * 3;
        return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    };
    for (uint32_t y = 0; y < cy; ++y) {
        const uint8_t* src = bits + y * stride;
        // The first stored row is the bottom of the picture, so with cy = 3 the rows land in 2, 1,
        // 0.
        uint32_t* dst = out.row(int32_t(cy - 1 - y));
        for (uint32_t x = 0; x < cx; ++x) {
            switch (bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by
                    // 5.
                    dst[x] = pal((src[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    // Even x takes the high half of the byte, odd x the low half.
                    dst[x] = pal((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
                    break;
                case 8:
                    dst[x] = pal(src[x]);
                    break;
                case 24: {
                    const uint8_t* p = src + size_t(x) * 3;
                    dst[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                    break;
                }
                case 32: {
                    const uint8_t* p = src + size_t(x) * 4;
                    // The fourth byte is skipped, which leaves the top byte of the stored pixel
                    // zero.
                    dst[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                    break;
                }
                default:
                    dst[x] = 0;
            }
        }
    }
}

bool ParseBitmapFile(const uint8_t* data, size_t size, BitmapImage* out, std::string* why) {
    // Guarantees the 26 bytes that the fixed header reads below depend on.
    if (!data || size < kFileHeader + kInfoHeader) return Fail(why, "file too short for the bitmap headers");
    if (data[0] != 'B' || data[1] != 'M') return Fail(why, "not a bitmap file (no \"BM\")");
    uint32_t offBits = U32(data + 10);
    const uint8_t* info = data + kFileHeader;
    if (U32(info) != kInfoHeader) return Fail(why, "unsupported bitmap header (size is not 12)");
    uint32_t cx = U16(info + 4), cy = U16(info + 6), planes = U16(info + 8), bitCount = U16(info + 10);
    if (planes != 1) return Fail(why, "bitmap planes other than 1");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        return Fail(why, "bitmap bit count other than 1, 4, 8 or 24");
    if (cx == 0 || cy == 0) return Fail(why, "empty bitmap");
    if (uint64_t(cx) * cy > kMaxBitmapPixels) return Fail(why, "bitmap too large");
    size_t paletteCount = bitCount <= 8 ? size_t(1) << bitCount : 0;
    // For 8 bits this is 26 + 256 * 3 = 794; without a palette it is 26.
    uint64_t paletteEnd = kFileHeader + kInfoHeader + uint64_t(paletteCount) * 3;
    if (paletteEnd > size) return Fail(why, "file too short for the palette");
    // A gap between palette and pixels is accepted; only an overlap is refused.
    if (offBits < paletteEnd) return Fail(why, "pixel offset inside the headers or palette");
    uint64_t bitsSize = BitmapRowBytes(cx, bitCount) * cy;
    // Summed in 64 bits so that an offset near 4 GB cannot wrap round and pass the test.
    if (uint64_t(offBits) + bitsSize > size) return Fail(why, "file too short for the pixel rows");
    // The first write to *out comes after every check, so a refused file leaves it unchanged.
    out->bitCount = uint16_t(bitCount);
    DecodeBitmapRows(data + offBits, cx, cy, uint16_t(bitCount),
                     paletteCount ? data + kFileHeader + kInfoHeader : nullptr, paletteCount, out->pixels);
    return true;
}

}  // namespace zpm
