// pixels.cpp — channel packing for TrueColor visuals.
#include "drivers/x11/pixels.h"

namespace zpm::x11 {

// The masks are measured once here; pack and unpack then work from each channel's stored shift and
// width.
PixelFormat::PixelFormat(unsigned long red, unsigned long green, unsigned long blue)
    : r_(Describe(red)), g_(Describe(green)), b_(Describe(blue)) {}

PixelFormat::Channel PixelFormat::Describe(unsigned long mask) {
    Channel c;
    c.mask = mask;
    // An empty mask has no lowest set bit, so the search below would never end; shift and bits
    // stay 0.
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    while (c.shift + c.bits < int(sizeof(unsigned long) * 8) && ((mask >> (c.shift + c.bits)) & 1)) ++c.bits;
    return c;
}

unsigned long PixelFormat::PackChannel(const Channel& c, uint32_t v8) {
    // A channel without a mask, as in a default-constructed PixelFormat, adds nothing to the
    // pixel.
    if (!c.bits) return 0;
    unsigned long v;
    if (c.bits <= 8) {
        v = v8 >> (8 - c.bits);
    } else {
        v = 0;
        int have = 0;
        while (have < c.bits) {  // repeat the 8 bits downwards
            int take = c.bits - have < 8 ? c.bits - have : 8;
            // For 10 bits, 0x80 goes in whole, then its top 2 bits follow: 0x202.
            v = (v << take) | (v8 >> (8 - take));
            have += take;
        }
    }
    return (v << c.shift) & c.mask;
}

uint32_t PixelFormat::UnpackChannel(const Channel& c, unsigned long pixel) {
    if (!c.bits) return 0;
    unsigned long v = (pixel & c.mask) >> c.shift;
    // Dropping the low bits undoes the widening in PackChannel: 0x202 of 10 bits gives 0x80 again.
    if (c.bits >= 8) return uint32_t(v >> (c.bits - 8));
    // Widen by repeating the pattern, so a full channel becomes 255.
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << c.bits) | uint32_t(v);
        have += c.bits;
    }
    // The loop may overshoot 8 bits: a 5-bit 0x10 repeats to the 10-bit 0x210, and dropping 2 bits
    // leaves 0x84.
    return out >> (have - 8);
}

unsigned long PixelFormat::pack(uint32_t rgb) const {
    return PackChannel(r_, (rgb >> 16) & 0xff) | PackChannel(g_, (rgb >> 8) & 0xff) |
           PackChannel(b_, rgb & 0xff);
}

uint32_t PixelFormat::unpack(unsigned long pixel) const {
    return (UnpackChannel(r_, pixel) << 16) | (UnpackChannel(g_, pixel) << 8) | UnpackChannel(b_, pixel);
}

// Compares masks only; byte order and bits per pixel are not known here.
bool PixelFormat::isFramebufferLayout() const {
    return r_.mask == 0xff0000 && g_.mask == 0x00ff00 && b_.mask == 0x0000ff;
}

}  // namespace zpm::x11
