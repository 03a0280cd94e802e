// pixels.h — between the framebuffer's 0x00RRGGBB and an X visual's pixels.
//
// A TrueColor visual is described by its three channel masks; the common
// 24-bit visual with 32 bits per pixel in host byte order is the same layout
// as the framebuffer and takes the row-copy fast path, anything else goes
// pixel by pixel through PixelFormat.
#pragma once

#include <cstdint>

namespace zpm::x11 {

class PixelFormat {
public:
    PixelFormat() = default;
    PixelFormat(unsigned long red, unsigned long green, unsigned long blue);

    // 0x00RRGGBB to a pixel value of this visual, and back.  Channels
    // narrower than 8 bits keep their top bits; wider ones are widened by
    // repeating the top bits so white stays white.
    unsigned long pack(uint32_t rgb) const;
    uint32_t unpack(unsigned long pixel) const;

    // True when pixel values equal framebuffer values.
    bool isFramebufferLayout() const;

private:
    struct Channel {
        unsigned long mask = 0;
        int shift = 0;  // lowest set bit
        int bits = 0;   // number of set bits
    };
    static Channel Describe(unsigned long mask);
    static unsigned long PackChannel(const Channel& c, uint32_t v8);
    static uint32_t UnpackChannel(const Channel& c, unsigned long pixel);

    Channel r_, g_, b_;
};

}  // namespace zpm::x11
