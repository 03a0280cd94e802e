// dlgnumber.h — the text <-> 16-bit number conversions behind
// WinSetDlgItemShort and WinQueryDlgItemShort.
//
// Accepted text: leading blanks, an optional sign ("-" only when signed, "+"
// always), one or more decimal digits, trailing blanks.  Anything else, an
// empty text, or a value outside -32768..32767 (signed) / 0..65535 (unsigned)
// is refused, and the caller's result is left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zpm {

enum class NumberSign { Unsigned, Signed };

// The value as the 16 bits the caller stores (unsigned values above 32767
// come back as their two's-complement SHORT).
std::optional<int16_t> ParseDlgShort(std::string_view text, NumberSign sign);

std::string FormatDlgShort(uint16_t value, NumberSign sign);

}  // namespace zpm
