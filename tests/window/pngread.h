// pngread.h — reads a snapshot back with libpng, for checking pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wintest {

// Decodes an 8-bit RGB PNG row by row into packed pixels, which are then looked up with y counted
// from the bottom, as window coordinates are.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // rows top first, 0xRRGGBB
    // Flips y, so with h = 480, yUp = 0 reads stored row 479; x and yUp must lie inside the
    // picture, as nothing checks them.
    uint32_t at(int x, int yUp) const { return px[size_t(h - 1 - yUp) * size_t(w) + size_t(x)]; }
};

inline bool ReadPng(const std::string& path, Picture* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given above, libpng jumps back here when a later call fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out->w = int(png_get_image_width(png, info));
    out->h = int(png_get_image_height(png, info));
    // The row buffer holds three bytes a pixel, so other formats are refused: false is returned
    // with w and h set but px empty.
    bool rgb8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    std::vector<png_byte> row(size_t(out->w) * 3);
    out->px.clear();
    for (int y = 0; rgb8 && y < out->h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < out->w; ++x)
            out->px.push_back(uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 |
                              row[size_t(x) * 3 + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return rgb8;
}

}  // namespace wintest
