// mnemonic.h — the "~" mnemonic of a control's text: "~Retrieve" is chosen
// with Alt+R (or R alone while a button has the focus).
#pragma once

#include <optional>
#include <string_view>

namespace zpm {

// The letter after the first "~", upper case; none when there is no "~"
// or it ends the text.
inline std::optional<char> MnemonicOf(std::string_view text) {
    size_t p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return std::nullopt;
    char c = text[p + 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c;
}

inline bool MatchesMnemonic(std::string_view text, unsigned ch) {
    auto m = MnemonicOf(text);
    if (!m || ch == 0 || ch > 0x7F) return false;
    char c = static_cast<char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return *m == c;
}

}  // namespace zpm
