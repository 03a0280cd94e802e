// png.cpp — test access to pixels: raw pel reads and PNG snapshots of what
// a presentation space shows (pm/testing_gpi.h).
#include <png.h>

#include <cstdio>
#include <memory>

#include "gpi/call.h"
#include "pm/testing_gpi.h"

namespace zpm {
namespace {

bool WritePng(const Surface& s, const Rect& r, const char* path) {
    if (r.empty() || !path) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wb"), std::fclose);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> line(size_t(r.width()) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(r.width()), png_uint_32(r.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const uint32_t* px = s.row(y);
        for (int32_t x = r.x0; x < r.x1; ++x) {
            size_t i = size_t(x - r.x0) * 3;
            line[i] = png_byte(px[x] >> 16);
            line[i + 1] = png_byte(px[x] >> 8);
            line[i + 2] = png_byte(px[x]);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API LONG ZpmQueryPelRGB(HPS hps, const POINTL* pptl) {
    return QueryPS(hps, LONG(-1), [&](PresentationSpace& ps) {
        auto rgb = pptl ? ReadPel(ps, *pptl) : std::nullopt;
        return rgb ? LONG(*rgb) : -1;
    });
}

PM_API BOOL ZpmWritePng(HPS hps, PCSZ path) {
    return QueryPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        Target t = ResolveTarget(ps);
        return t.surface && WritePng(*t.surface, t.readable, path);
    });
}

}  // extern "C"
