// profile_fuzz — libFuzzer target for the profile's text form: any text
// parses; what it writes back reads back as the same records and the same
// damaged lines, and writing it again changes nothing.  One edit (chosen by
// the first byte) is applied and the round trip checked again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "profile/inifile.h"

namespace {

using zpm::IniFile;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Writes, reads back, and compares every record.
void RoundTrip(const IniFile& f, size_t damagedBefore) {
    std::string once = f.Serialize();
    std::vector<zpm::DamagedLine> damaged;
    IniFile g = IniFile::Parse(once, &damaged);
    Check(g.Serialize() == once);
    Check(damaged.size() == damagedBefore);
    Check(f.Apps() == g.Apps());
    for (const auto& app : f.Apps()) {
        Check(!app.empty());
        Check(f.Keys(app) == g.Keys(app));
        for (const auto& key : f.Keys(app)) {
            Check(IniFile::ValidKey(key));
            const zpm::Bytes* a = f.Find(app, key);
            const zpm::Bytes* b = g.Find(app, key);
            Check(a && b && *a == *b);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<zpm::DamagedLine> damaged;
    IniFile f = IniFile::Parse(text, &damaged);
    RoundTrip(f, damaged.size());
    if (size == 0) return 0;
    // An edit as the Prf calls make it, with names the text form can carry.
    const std::string app = "APP", key = "KEY";
    switch (data[0] % 4) {
        case 0:
            f.Set(app, key, zpm::Bytes(data, data + size));
            break;
        case 1:
            f.DeleteKey(app, key);
            break;
        case 2:
            f.DeleteApp(app);
            break;
        default:
            f.Set("ZEPLO", "MISCOPTIONS", {2, 0, 0, 0});
            break;
    }
    RoundTrip(f, damaged.size());
    return 0;
}
