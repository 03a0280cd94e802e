// snapshot.cpp — the framebuffer as an 8-bit RGB PNG (libpng).
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/lock.h"
#include "core/screen.h"
#include "drivers/headless/headless.h"

namespace zpm::headless {

bool WritePng(const std::string& path, const Surface& s) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        std::fprintf(stderr, "zeplo: cannot write the snapshot \"%s\": %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(size_t(s.width()) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "zeplo: writing the snapshot \"%s\" failed\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(s.width()), png_uint_32(s.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < s.height(); ++y) {
        const uint32_t* src = s.row(y);
        for (int32_t x = 0; x < s.width(); ++x) {
            row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f.get()) == 0;
}

bool Snapshot(const std::string& path) {
    Surface copy;
    {
        SystemLock lk;
        copy = ScreenSurface();
    }
    return WritePng(path, copy);
}

}  // namespace zpm::headless
