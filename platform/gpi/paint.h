// paint.h — how a pixel is written: mixes, area patterns and the paint a
// drawing call resolves its attributes into.
#pragma once

#include <cstdint>

#include "pm/types.h"

namespace zpm {

enum class Mix : uint8_t { Overpaint, Or, Xor, And, Invert, LeaveAlone };

// The mix for an FM_* / BM_* value; false for one the platform does not do.
bool MixFromCode(LONG code, Mix* out);

inline uint32_t ApplyMix(Mix m, uint32_t dst, uint32_t src) {
    switch (m) {
        case Mix::Overpaint:
            return src;
        case Mix::Or:
            return dst | src;
        case Mix::Xor:
            return dst ^ src;
        case Mix::And:
            return dst & src;
        case Mix::Invert:
            return ~dst & 0xFFFFFFu;
        case Mix::LeaveAlone:
            return dst;
    }
    return src;
}

// Mixes whose result depends on how often a pixel is written; a call must
// write each of its pixels once under them.
inline bool MixIsIdempotent(Mix m) { return m != Mix::Xor && m != Mix::Invert; }

// 8x8 mask, one byte a row, bit 7 = leftmost pixel.  Anchored at the
// surface's pixel (0, 0) so adjacent fills line up.
struct Pattern {
    uint8_t rows[8];
    bool set(int64_t x, int64_t row) const { return (rows[row & 7] >> (7 - (x & 7))) & 1; }
};

// The mask of a PATSYM_* value, nullptr for one the platform does not know.
const Pattern* PatternFromSymbol(LONG symbol);
const Pattern& SolidPattern();

struct Paint {
    uint32_t color = 0;
    Mix mix = Mix::Overpaint;
    const Pattern* pattern = nullptr;  // nullptr = solid
    uint32_t back = 0xFFFFFF;          // where the pattern has no bit
    Mix backMix = Mix::LeaveAlone;
    bool idempotent() const {
        return MixIsIdempotent(mix) && (pattern == nullptr || MixIsIdempotent(backMix));
    }
};

}  // namespace zpm
