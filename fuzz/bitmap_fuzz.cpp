// bitmap_fuzz — libFuzzer target for the bitmap file reader: any bytes are
// either refused with a reason or decoded, never read out of bounds.  The
// decoded size is checked against what the header claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gpi/bmpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so reading one byte past the input is caught.
    std::vector<uint8_t> bytes(data, data + size);
    zpm::BitmapImage img;
    std::string why;
    if (zpm::ParseBitmapFile(bytes.data(), bytes.size(), &img, &why)) {
        uint32_t cx = uint32_t(bytes[18]) | uint32_t(bytes[19]) << 8;
        uint32_t cy = uint32_t(bytes[20]) | uint32_t(bytes[21]) << 8;
        if (img.pixels.width() != int32_t(cx) || img.pixels.height() != int32_t(cy)) std::abort();
        if (img.pixels.width() <= 0 || img.pixels.height() <= 0) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
