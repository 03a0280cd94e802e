// zeplo-setup — gives a fresh profile a module list, so that a first run of
// the saver has something to show.  When the profile (USER_INI, or the
// default path) holds no module list yet, it lists the flex modules found in
// the library directory (the program's ../lib/zeplo, or --dir DIR), selects
// the first and says so; a profile that has a list is left alone.
//
//   zeplo-setup [--dir DIR]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/firstmodules.h"
#include "pm/pm.h"

namespace {

constexpr const char* kApp = "ZEPLO";
constexpr size_t kSlot = 64;

std::filesystem::path DefaultDir() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "lib" / "zeplo";
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = DefaultDir();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: zeplo-setup [--dir DIR]\n");
            return 2;
        }
    }

    ULONG size = 0;
    if (PrfQueryProfileSize(HINI_USERPROFILE, kApp, "NUMDLLS", &size)) {
        std::printf("zeplo-setup: the profile already lists its modules; nothing changed\n");
        return 0;
    }
    std::vector<char> slots;
    std::vector<std::string> found;
    for (const char* name : kFirstModules) {
        if (!std::filesystem::exists(dir / (std::string(name) + ".DLL"))) continue;
        found.push_back(name);
        slots.resize(found.size() * kSlot, '\0');
        std::memcpy(slots.data() + (found.size() - 1) * kSlot, name, std::strlen(name));
    }
    if (found.empty()) {
        std::printf("zeplo-setup: no modules in %s; the profile was left as it is\n", dir.c_str());
        return 1;
    }
    BYTE count[2] = {BYTE(found.size()), 0};
    BYTE selected[2] = {1, 0};
    if (!PrfWriteProfileData(HINI_USERPROFILE, kApp, "NUMDLLS", count, 2) ||
        !PrfWriteProfileData(HINI_USERPROFILE, kApp, "ZEPLODLLS", slots.data(), ULONG(slots.size())) ||
        !PrfWriteProfileData(HINI_USERPROFILE, kApp, "SELECTEDDLL", selected, 2)) {
        std::fprintf(stderr, "zeplo-setup: the profile could not be written\n");
        return 1;
    }
    std::string list;
    for (const std::string& n : found) list += (list.empty() ? "" : ", ") + n;
    std::printf("zeplo-setup: the profile had no modules; installed %s (selected %s)\n", list.c_str(),
                found.front().c_str());
    return 0;
}
