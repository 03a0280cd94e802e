// icon.cpp — the host's icon (resource 100): a 32×32 picture of a monitor
// showing a few flex lines, built at compile time as a bitmap file with the
// original 12-byte header.
#include "icon.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kSize = 32;
constexpr int kRowBytes = kSize * 3;
constexpr int kHeaderBytes = 14 + 12;
constexpr int kFileBytes = kHeaderBytes + kRowBytes * kSize;

struct Canvas {
    std::array<uint32_t, kSize * kSize> px{};  // y up, 0x00RRGGBB
    constexpr void set(int x, int y, uint32_t c) {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[std::size_t(y * kSize + x)] = c;
    }
    constexpr void fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    constexpr void line(int x0, int y0, int x1, int y1, uint32_t c) {
        int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
        int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
};

constexpr Canvas Picture() {
    Canvas c;
    c.fill(0, 0, 31, 31, 0x000000);   // transparent-looking black ground
    c.fill(2, 8, 29, 29, 0x808080);   // bezel
    c.fill(4, 10, 27, 27, 0x000010);  // screen
    c.fill(12, 4, 19, 7, 0x606060);   // stand
    c.fill(7, 2, 24, 3, 0x808080);    // foot
    const uint32_t colours[] = {0xFF4040, 0xFFFF40, 0x40FF40, 0x40FFFF, 0x6060FF, 0xFF40FF};
    // A flex ribbon: both ends of the line drift a little from one to the next.
    for (int i = 0; i < 6; ++i) c.line(5 + 2 * i, 12 + i, 14 + 2 * i, 26 - i, colours[i]);
    return c;
}

constexpr void Put16(std::array<unsigned char, kFileBytes>& b, int at, uint32_t v) {
    b[std::size_t(at)] = static_cast<unsigned char>(v & 0xFF);
    b[std::size_t(at + 1)] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
constexpr void Put32(std::array<unsigned char, kFileBytes>& b, int at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

constexpr std::array<unsigned char, kFileBytes> BitmapFile() {
    std::array<unsigned char, kFileBytes> b{};
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, kFileBytes);
    Put32(b, 10, kHeaderBytes);
    Put32(b, 14, 12);     // cbFix
    Put16(b, 18, kSize);  // cx
    Put16(b, 20, kSize);  // cy
    Put16(b, 22, 1);      // planes
    Put16(b, 24, 24);     // bits per pel
    Canvas c = Picture();
    for (int y = 0; y < kSize; ++y)  // rows bottom first
        for (int x = 0; x < kSize; ++x) {
            uint32_t p = c.px[std::size_t(y * kSize + x)];
            int at = kHeaderBytes + y * kRowBytes + x * 3;
            b[std::size_t(at)] = static_cast<unsigned char>(p & 0xFF);
            b[std::size_t(at + 1)] = static_cast<unsigned char>((p >> 8) & 0xFF);
            b[std::size_t(at + 2)] = static_cast<unsigned char>((p >> 16) & 0xFF);
        }
    return b;
}

constexpr auto kIconFile = BitmapFile();

}  // namespace

const unsigned char* ZeploIconData() { return kIconFile.data(); }
unsigned int ZeploIconSize() { return static_cast<unsigned int>(kIconFile.size()); }
