// profile_file.cpp — see profile_file.h.
#include "profile_file.h"

#include <cstdio>
#include <fstream>

#include "pm/pm.h"
#include "zeplomod.h"

namespace modcheck {

// Reads the profile as INI text, remembering the latest [section] line, and fetches a section's
// bytes through the Prf calls when a line starts with the options key. RecordText turns such bytes
// into hex.
std::map<std::string, Record> OptionsRecords(const std::string& path) {
    std::map<std::string, Record> out;
    std::ifstream in(path);
    std::string line, app;
    const std::string key = std::string(ZEPLO_OPTIONS_KEY) + "=";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            app = line.substr(1, line.size() - 2);
        } else if (!app.empty() && line.compare(0, key.size(), key) == 0) {
            ULONG size = 0;
            if (!PrfQueryProfileSize(HINI_USERPROFILE, app.c_str(), ZEPLO_OPTIONS_KEY, &size)) continue;
            Record r(size);
            ULONG cb = size;
            // cb goes in as the buffer's room and comes back as the bytes copied, so the record is
            // cut to that length.
            if (PrfQueryProfileData(HINI_USERPROFILE, app.c_str(), ZEPLO_OPTIONS_KEY, r.data(), &cb)) {
                r.resize(cb);
                out[app] = r;
            }
        }
    }
    return out;
}

std::string RecordText(const Record& r) {
    std::string text;
    char hex[4];
    for (size_t i = 0; i < r.size(); ++i) {
        // A space goes before each even index except 0, so the three bytes 01 00 2c give "0100
        // 2c".
        if (i && i % 2 == 0) text += ' ';
        std::snprintf(hex, sizeof hex, "%02x", r[i]);
        text += hex;
    }
    return text.empty() ? "(empty)" : text;
}

}  // namespace modcheck
