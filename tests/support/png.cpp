// png.cpp — see support/png.h.
#include "support/png.h"

#include <png.h>

namespace zpmtest {

// Decodes a PNG with libpng and packs its pixels into integers. The result is written only after
// the whole decode succeeds, so a false return leaves *out untouched.
bool ReadPng(const std::string& path, Picture* out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
    out->w = int(img.width);
    out->h = int(img.height);
    out->px.resize(size_t(out->w) * size_t(out->h));
    // Three bytes a pixel: 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < out->px.size(); ++i)
        out->px[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

}  // namespace zpmtest
