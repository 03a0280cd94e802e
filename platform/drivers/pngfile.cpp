// pngfile.cpp — the PNG encoder (libpng), one row at a time.
#include "drivers/pngfile.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zpm {

namespace {

// Encodes into `f`; false when libpng gives up.
bool Encode(FILE* f, const std::string& path, const Surface& s, const Rect& r) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp: the jump back must not cross its construction.
    std::vector<png_byte> line(size_t(r.width()) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "zeplo: writing the snapshot \"%s\" failed\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(r.width()), png_uint_32(r.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const uint32_t* px = s.row(y);
        for (int32_t x = r.x0; x < r.x1; ++x) {
            png_byte* out = &line[size_t(x - r.x0) * 3];
            out[0] = png_byte(px[x] >> 16);
            out[1] = png_byte(px[x] >> 8);
            out[2] = png_byte(px[x]);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PM_API bool WritePngFile(const std::string& path, const Surface& s, const Rect& area) {
    const Rect r = area.intersect(s.bounds());
    if (r.empty()) {
        std::fprintf(stderr, "zeplo: nothing to write to the snapshot \"%s\"\n", path.c_str());
        return false;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "zeplo: the snapshot \"%s\" is not a regular file; left alone\n", path.c_str());
        return false;
    }
    // Written under a temporary name in the same folder and renamed: whoever
    // waits for the file sees it whole or not at all.
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        std::fprintf(stderr, "zeplo: cannot write the snapshot \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    fchmod(fd, 0644);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        return false;
    }
    bool ok = Encode(f, path, s, r);
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "zeplo: cannot write the snapshot \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        ok = false;
    }
    if (!ok) unlink(tmp.c_str());
    return ok;
}

}  // namespace zpm
