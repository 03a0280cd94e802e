// dlgnumber.cpp — parsing and formatting of dialog item numbers.
#include "dialog/dlgnumber.h"

namespace zpm {

// One index moves left to right over blanks, sign, digits and blanks, and must end exactly at the
// end of the text, so "12x" and "1 2" are refused. FormatDlgShort reverses the conversion when
// given the same sign mode.
std::optional<int16_t> ParseDlgShort(std::string_view text, NumberSign sign) {
    size_t i = 0;
    auto blank = [&](size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
    while (blank(i)) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        if (negative && sign == NumberSign::Unsigned) return std::nullopt;
        ++i;
    }
    size_t digits = 0;
    int32_t value = 0;
    // The negative limit is one larger so that -32768 is accepted.
    const int32_t limit = sign == NumberSign::Signed ? (negative ? 32768 : 32767) : 65535;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > limit) return std::nullopt;  // checked per digit: no overflow
        ++i;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    while (blank(i)) ++i;
    if (i != text.size()) return std::nullopt;
    if (negative) value = -value;
    // Keeps the low 16 bits: an unsigned 40000 is 0x9C40 and comes back as -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

std::string FormatDlgShort(uint16_t value, NumberSign sign) {
    // The same bits read as signed: 65535 prints as "-1".
    if (sign == NumberSign::Signed) return std::to_string(static_cast<int16_t>(value));
    return std::to_string(value);
}

}  // namespace zpm
