// inifile.cpp — parsing and writing the profile's text form.
#include "profile/inifile.h"

#include <algorithm>

namespace zpm {
namespace {

// Turns profile text into a list of lines and back, and edits that list in place. Parsing sorts
// the lines into headings, records and verbatim text; lookups and edits then walk the list from
// the top with a flag that tells whether the current section is the wanted one. Sections of the
// same name therefore act as one application, and names compare byte by byte, case included. Set
// does not check its names, so a caller must pass them through ValidApp and ValidKey first, or the
// written line may not read back the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool DecodeHex(std::string_view s, Bytes* out) {
    // Two digits make a byte, so an odd count is damage. An empty string passes and gives a
    // zero-length value.
    if (s.size() % 2) return false;
    out->clear();
    out->reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        // Bytes decoded so far stay in *out on failure; Parse drops them with its local value.
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool IsSection(std::string_view t) { return t.size() >= 3 && t.front() == '[' && t.back() == ']'; }

// NUL counts as a break too, because the profile calls hand names out as NUL-terminated strings.
bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

bool HasOuterBlank(std::string_view s) { return Trim(s).size() != s.size(); }

}  // namespace

IniFile IniFile::Parse(std::string_view text, std::vector<DamagedLine>* damaged) {
    IniFile f;
    bool inSection = false;
    int number = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // A newline at the very end leaves the text empty and ends the loop, so it adds no extra
        // blank line.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++number;
        std::string_view t = Trim(raw);
        IniLine line;
        // Starts as a verbatim line with the untrimmed text, "\r" included; only the section and
        // record branches overwrite it. A damaged line thus needs no further work to be kept.
        line.name = std::string(raw);
        bool bad = false;
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            // kept as it is
        } else if (IsSection(t)) {
            line.kind = IniLine::Kind::Section;
            line.name = std::string(t.substr(1, t.size() - 2));
            inSection = true;
        } else if (size_t eq = t.find('='); eq != std::string_view::npos && inSection) {
            // The key as it would be written back: a key that trims to
            // nothing (or keeps a line break) could not be read again.
            std::string_view key = Trim(t.substr(0, eq));
            Bytes value;
            // Both checks come before the line is touched, so a bad key or value leaves it
            // verbatim. "AB=0" fails on its odd digit count.
            if (ValidKey(key) && DecodeHex(Trim(t.substr(eq + 1)), &value)) {
                line.kind = IniLine::Kind::Record;
                line.name = std::string(key);
                line.value = std::move(value);
            } else {
                bad = true;
            }
        } else {
            bad = true;
        }
        if (bad && damaged) damaged->push_back({number, std::string(raw)});
        f.lines_.push_back(std::move(line));
    }
    return f;
}

std::string IniFile::Serialize() const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& l : lines_) {
        switch (l.kind) {
            case IniLine::Kind::Section:
                out += "[" + l.name + "]";
                break;
            case IniLine::Kind::Verbatim:
                out += l.name;
                break;
            case IniLine::Kind::Record:
                out += l.name;
                out += '=';
                for (uint8_t b : l.value) {
                    // High half first: 0x2F is written as "2" and then "F".
                    out += kHex[b >> 4];
                    out += kHex[b & 15];
                }
                break;
        }
        // A last line read without a newline gains one here.
        out += '\n';
    }
    return out;
}

// The first matching record wins. The pointer leads into lines_, so it is good only until the list
// is changed or destroyed.
const Bytes* IniFile::Find(std::string_view app, std::string_view key) const {
    bool in = false;
    for (const auto& l : lines_) {
        if (l.kind == IniLine::Kind::Section)
            in = l.name == app;
        else if (in && l.kind == IniLine::Kind::Record && l.name == key)
            return &l.value;
    }
    return nullptr;
}

// A heading without records does not count as an application, which agrees with Apps.
bool IniFile::HasApp(std::string_view app) const { return !Keys(app).empty(); }

std::vector<std::string> IniFile::Apps() const {
    std::vector<std::string> out;
    // Points into lines_, which stays unchanged during the walk. A name is added at its first
    // record, not at its heading.
    const std::string* current = nullptr;
    for (const auto& l : lines_) {
        if (l.kind == IniLine::Kind::Section)
            current = &l.name;
        else if (current && l.kind == IniLine::Kind::Record &&
                 std::find(out.begin(), out.end(), *current) == out.end())
            out.push_back(*current);
    }
    return out;
}

std::vector<std::string> IniFile::Keys(std::string_view app) const {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines_) {
        if (l.kind == IniLine::Kind::Section)
            in = l.name == app;
        else if (in && l.kind == IniLine::Kind::Record &&
                 std::find(out.begin(), out.end(), l.name) == out.end())
            out.push_back(l.name);
    }
    return out;
}

// Replaces the first record of the key and drops any later copies; a new
// key goes to the end of the application's last section, a new
// application to the end of the file.
void IniFile::Set(std::string_view app, std::string_view key, Bytes value) {
    bool in = false, done = false;
    size_t lastOfApp = std::string::npos;
    for (size_t i = 0; i < lines_.size();) {
        IniLine& l = lines_[i];
        if (l.kind == IniLine::Kind::Section) in = l.name == app;
        // This index is used only when no record matched. Nothing has been erased in that case, so
        // it still fits the list.
        if (in) lastOfApp = i;
        if (in && l.kind == IniLine::Kind::Record && l.name == key) {
            if (done) {
                lines_.erase(lines_.begin() + static_cast<long>(i));
                // The next line has moved into slot i, so i must not advance.
                continue;
            }
            l.value = value;
            done = true;
        }
        ++i;
    }
    if (done) return;
    IniLine rec{IniLine::Kind::Record, std::string(key), std::move(value)};
    if (lastOfApp != std::string::npos) {
        // Before the blank lines that end the section.
        size_t at = lastOfApp + 1;
        // With a heading at 0, a record at 1 and blanks at 2 and 3, "at" goes from 4 back to 2.
        // The heading is not verbatim, so the walk cannot pass it.
        while (at > 0 && lines_[at - 1].kind == IniLine::Kind::Verbatim && Trim(lines_[at - 1].name).empty())
            --at;
        lines_.insert(lines_.begin() + static_cast<long>(at), std::move(rec));
        return;
    }
    // A default line is an empty verbatim one; it sets the new section apart unless a blank line
    // is already there.
    if (!lines_.empty() && !Trim(lines_.back().name).empty()) lines_.push_back({});
    lines_.push_back({IniLine::Kind::Section, std::string(app), {}});
    lines_.push_back(std::move(rec));
}

void IniFile::DeleteKey(std::string_view app, std::string_view key) {
    bool in = false;
    // The flag is captured by reference so that it carries over from one line to the next, even if
    // the algorithm copies the predicate.
    std::erase_if(lines_, [&](const IniLine& l) {
        if (l.kind == IniLine::Kind::Section) in = l.name == app;
        return in && l.kind == IniLine::Kind::Record && l.name == key;
    });
}

// Drops the application's records; a section that still holds damaged or
// comment lines keeps its heading so they stay where they were.
void IniFile::DeleteApp(std::string_view app) {
    bool in = false;
    std::erase_if(lines_, [&](const IniLine& l) {
        if (l.kind == IniLine::Kind::Section) in = l.name == app;
        return in && l.kind == IniLine::Kind::Record;
    });
    // Runs after the records are gone, so whatever is left between two headings is verbatim text.
    for (size_t i = 0; i < lines_.size();) {
        if (lines_[i].kind != IniLine::Kind::Section || lines_[i].name != app) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool keep = false;
        while (j < lines_.size() && lines_[j].kind != IniLine::Kind::Section) {
            if (!Trim(lines_[j].name).empty()) keep = true;
            ++j;
        }
        if (keep) {
            // j is the next heading or the end, so the kept lines are not looked at again.
            i = j;
        } else {
            // Takes the heading and its blank lines; i then stands at the following heading, which
            // may bear the same name.
            lines_.erase(lines_.begin() + static_cast<long>(i), lines_.begin() + static_cast<long>(j));
        }
    }
}

bool IniFile::ValidApp(std::string_view app) {
    // A "]" inside is allowed: "a]b" is written as "[a]b]", and Parse strips just one character
    // from each end.
    return !app.empty() && !HasLineBreak(app) && !HasOuterBlank(app);
}

bool IniFile::ValidKey(std::string_view key) {
    // "=" is barred because Parse splits at the first one. A leading "[" does no harm, since a
    // record line ends in "=" or a hex digit, not in "]".
    return !key.empty() && !HasLineBreak(key) && !HasOuterBlank(key) &&
           key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '#';
}

}  // namespace zpm
