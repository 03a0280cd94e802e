// inifile.h — the profile's text form, parsed into lines that keep their order.
//
//   [ZEPLO]
//   MISCOPTIONS=02000000
//
// One "[APPLICATION]" line opens each application; one "KEY=hexbytes" line
// per record (upper-case hex when written, either case read; "KEY=" is a
// zero-length record).  Blank lines and lines starting with ";" or "#" are
// kept as they are.  Any other line is damaged: it is treated as absent, but
// kept verbatim, in place, through every later write, so nothing is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zpm {

using Bytes = std::vector<uint8_t>;

struct IniLine {
    enum class Kind : uint8_t { Section, Record, Verbatim };
    Kind kind = Kind::Verbatim;
    std::string name;  // Section: the application; Record: the key; Verbatim: the line as read
    Bytes value;       // Record
};

struct DamagedLine {
    int number;  // 1-based
    std::string text;
};

class IniFile {
public:
    static IniFile Parse(std::string_view text, std::vector<DamagedLine>* damaged);
    std::string Serialize() const;

    // nullptr when the application or key is missing.
    const Bytes* Find(std::string_view app, std::string_view key) const;
    bool HasApp(std::string_view app) const;
    // Names, each once, in file order.
    std::vector<std::string> Apps() const;
    std::vector<std::string> Keys(std::string_view app) const;

    void Set(std::string_view app, std::string_view key, Bytes value);
    void DeleteKey(std::string_view app, std::string_view key);
    void DeleteApp(std::string_view app);

    // Names the text form can carry: no line breaks, no surrounding blanks;
    // a key without "=" that does not look like a comment.
    static bool ValidApp(std::string_view app);
    static bool ValidKey(std::string_view key);

private:
    std::vector<IniLine> lines_;
};

}  // namespace zpm
