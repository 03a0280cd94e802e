// reduce.cpp — error diffusion into the sixteen colours, and the files.
//
// Floyd-Steinberg with serpentine rows.  The error is carried in linear
// light, so a dithered area is as bright on the screen as the painted one,
// and the nearest colour is chosen by eye (gamma-encoded, weighted for
// brightness).  Only part of the error is passed on: on a black sky a faint
// glow then thins out into black instead of spreading into grain.
#include "reduce.h"

#include <png.h>

#include <cstdio>

namespace spacegen {
namespace {

// The four weights in Reduce add up to 16/16, so this factor alone sets how much error is lost at
// each pixel: 8 percent, besides what falls off the picture.
constexpr double kCarry = 0.92;

// The sRGB curve. Clamping comes first, so an overbright painted colour counts as full intensity
// and pow gets no negative base.
double ToLinear(double v) {
    v = Clamp01(v);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Inverse of ToLinear. The clamp matters here because diffused error can leave a working value
// anywhere from -0.2 to 1.2.
double ToDisplay(double v) {
    v = Clamp01(v);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

struct Linear {
    double c[3];
};

// Takes linear light but compares in display values. Linear 0.5 becomes about 0.735, closer to
// 0xCCCCCC (0.8) than to 0x808080 (0.502), so the result is 8. The strict comparison gives a tie
// to the lower index.
int Nearest(const Linear& v) {
    const double r = ToDisplay(v.c[0]), g = ToDisplay(v.c[1]), b = ToDisplay(v.c[2]);
    int best = 0;
    double bestD = 1e30;
    for (int i = 0; i < 16; ++i) {
        const Rgb p = Hex(kPalette[i]);
        const double dr = r - p.r, dg = g - p.g, db = b - p.b;
        const double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::vector<uint8_t> Reduce(const Picture& p) {
    const int w = p.width(), h = p.height();
    // The palette in linear light, so that the error below is a difference between values on the
    // same scale.
    Linear pal[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = Hex(kPalette[i]);
        pal[i] = {{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}};
    }
    std::vector<Linear> work(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb& c = p.at(x, y);
            work[size_t(y) * size_t(w) + size_t(x)] = {{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}};
        }
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    // Error that would land beyond the sides or below the last row is dropped; y is never above
    // the picture, so it isn't tested. The clamp stops error from piling up where the palette
    // can't match a colour.
    auto spread = [&](int x, int y, const double* e, double k) {
        if (x < 0 || x >= w || y >= h) return;
        Linear& t = work[size_t(y) * size_t(w) + size_t(x)];
        for (int c = 0; c < 3; ++c) t.c[c] = std::clamp(t.c[c] + e[c] * k, -0.2, 1.2);
    };
    for (int y = 0; y < h; ++y) {
        // Odd rows run right to left, and dir mirrors the weights with them, so error always moves
        // ahead or down to pixels not yet chosen.
        const bool back = y % 2 == 1;
        const int dir = back ? -1 : 1;
        for (int i = 0; i < w; ++i) {
            const int x = back ? w - 1 - i : i;
            const Linear& v = work[size_t(y) * size_t(w) + size_t(x)];
            const int n = Nearest(v);
            out[size_t(y) * size_t(w) + size_t(x)] = uint8_t(n);
            double e[3];
            // For linear grey 0.5 the choice is 0xCCCCCC, about 0.604: the error is -0.104,
            // carried as -0.096, and the next pixel gets 7/16 of that, -0.042.
            for (int c = 0; c < 3; ++c) e[c] = (v.c[c] - pal[n].c[c]) * kCarry;
            spread(x + dir, y, e, 7 / 16.0);
            spread(x - dir, y + 1, e, 3 / 16.0);
            spread(x, y + 1, e, 5 / 16.0);
            spread(x + dir, y + 1, e, 1 / 16.0);
        }
    }
    return out;
}

namespace {

// Low byte first: 320 (0x0140) is stored as 40 01.
void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, unsigned long v) {
    Put16(b, unsigned(v & 0xFFFF));
    Put16(b, unsigned(v >> 16));
}

}  // namespace

std::vector<uint8_t> BitmapFile(int width, int height, const std::vector<uint8_t>& indices) {
    // Bits rounded up to whole 32-bit units, then turned into bytes. A width of 486 needs 243
    // bytes and gets 244; 320 needs exactly 160.
    const size_t row = size_t((width * 4 + 31) / 32 * 4);
    const size_t offset = 14 + 12 + 16 * 3;
    std::vector<uint8_t> b;
    b.reserve(offset + row * size_t(height));
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + row * size_t(height));
    Put16(b, 0);  // hot spot
    Put16(b, 0);
    Put32(b, offset);
    // The information header starts here with its own size. Its width and height are 16-bit
    // fields, so neither may exceed 65535.
    Put32(b, 12);
    Put16(b, unsigned(width));
    Put16(b, unsigned(height));
    Put16(b, 1);  // planes
    Put16(b, 4);  // bits per pixel
    for (uint32_t c : kPalette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
    }
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = b.size();
        // The left pixel takes the high four bits, and an odd width leaves the last low half 0.
        // Indices must stay below 16, or the right pixel would spill into the left one.
        for (int x = 0; x < width; x += 2) {
            const uint8_t hi = indices[size_t(y) * size_t(width) + size_t(x)];
            const uint8_t lo = x + 1 < width ? indices[size_t(y) * size_t(width) + size_t(x) + 1] : 0;
            b.push_back(uint8_t(hi << 4 | lo));
        }
        b.resize(start + row, 0);
    }
    return b;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The file is closed even after a short write, and the close counts too, since buffered bytes
    // may fail to reach the disk only then.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
              int scale) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width * scale);
    img.height = png_uint_32(height * scale);
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb;
    rgb.reserve(indices.size() * 3 * size_t(scale * scale));
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x) {
            // Integer division repeats pixels: at scale 3, output rows 0 to 2 all read picture row
            // 0. The scale must be at least 1.
            const uint32_t c = kPalette[indices[size_t(y / scale) * size_t(width) + size_t(x / scale)]];
            rgb.push_back(uint8_t(c >> 16));
            rgb.push_back(uint8_t(c >> 8));
            rgb.push_back(uint8_t(c));
        }
    // The first 0 turns off conversion to 8 bits; the second lets libpng work out the row length
    // from the width and format.
    return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace spacegen
