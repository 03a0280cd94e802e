// rop.h — raster operations: the 8-bit code whose bit (P<<2 | S<<1 | D)
// gives the result for pattern, source and destination bits.
#pragma once

#include <cstdint>

namespace zpm {

inline uint32_t ApplyRop(uint8_t rop, uint32_t P, uint32_t S, uint32_t D) {
    switch (rop) {
        case 0xCC:
            return S;
        case 0x00:
            return 0;
        case 0xFF:
            return 0xFFFFFF;
        case 0xEE:
            return S | D;
        case 0x88:
            return S & D;
        case 0x66:
            return S ^ D;
        case 0x33:
            return ~S & 0xFFFFFF;
        case 0x55:
            return ~D & 0xFFFFFF;
        case 0xF0:
            return P;
        case 0x5A:
            return P ^ D;
        default:
            break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((rop >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    return r & 0xFFFFFF;
}

// Whether the source can change the result: some pair of terms that differ
// only in S gives different bits.
inline bool RopUsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }

}  // namespace zpm
