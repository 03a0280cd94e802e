// settings.cpp — loading and saving the host's settings (see settings.h).
//
// A damaged module list never makes the host read past it: a "ZEPLODLLS"
// record shorter than NUMDLLS slots, or a slot without its terminator,
// loses those slots (the others keep their order), and a selection that no
// longer names a kept slot becomes 1.  A slot counts when its terminator
// lies within the bytes read; what follows a terminator is not significant.
// A fixed-size key of another size (empty included) cannot be read and its
// default holds, so "NEVERCORNER=" is not taken for the top-left corner.
//
// A profile without any of the host's keys is a first run: the standard
// modules found where the program looks for modules become the list, as
// zeplo-setup would write it.  A profile that has host keys is never given
// modules it did not list.
#include "settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "firstmodules.h"
#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

// Reads a key into a zeroed buffer of `size` bytes; the bytes read, or -1
// when the key cannot be read.
long ReadKey(const char* key, void* buffer, ULONG size) {
    std::memset(buffer, 0, size);
    ULONG cb = size;
    if (!PrfQueryProfileData(HINI_USERPROFILE, kSettingsApp, key, buffer, &cb)) return -1;
    return long(cb);
}

// A key of exactly `size` bytes; -1 (and a note) for any other size.
long ReadFixed(const char* key, void* buffer, ULONG size) {
    ULONG stored = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, kSettingsApp, key, &stored)) return -1;
    if (stored != size) {
        std::fprintf(stderr, "zeplo: the profile's %s has %lu bytes instead of %lu; using its default\n", key,
                     static_cast<unsigned long>(stored), static_cast<unsigned long>(size));
        return -1;
    }
    return ReadKey(key, buffer, size);
}

// A corner outside 0-3 is no corner: the default holds.
BYTE ReadCorner(const char* key, BYTE fallback) {
    BYTE b = 0;
    if (ReadFixed(key, &b, 1) < 0) return fallback;
    if (b <= 3) return b;
    std::fprintf(stderr, "zeplo: the profile's %s is %u, not a corner; using its default\n", key,
                 unsigned(b));
    return fallback;
}

bool AnyHostKey() {
    for (const char* key : {"ACTIVATECORNER", "NEVERCORNER", "MISCOPTIONS", "PGMPATH", "PGMPARM", "NUMDLLS",
                            "ZEPLODLLS", "SELECTEDDLL"}) {
        ULONG size = 0;
        if (PrfQueryProfileSize(HINI_USERPROFILE, kSettingsApp, key, &size)) return true;
    }
    return false;
}

// The directories modules are loaded from, without the current directory:
// a first run must not pick up whatever lies where zeplo was started.
std::vector<std::filesystem::path> ModuleDirectories() {
    std::vector<std::filesystem::path> dirs;
    const char* env = std::getenv("LIBPATH");
    if (env && *env) {
        std::string all = env;
        for (size_t p = 0; p <= all.size();) {
            size_t e = all.find(':', p);
            if (e == std::string::npos) e = all.size();
            std::string dir = all.substr(p, e - p);
            if (!dir.empty() && dir != ".") dirs.emplace_back(dir);
            p = e + 1;
        }
        return dirs;
    }
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back(self.parent_path().parent_path() / "lib" / "zeplo");
    return dirs;
}

void UseInstalledModules() {
    std::vector<char> slots;
    std::string names;
    const auto dirs = ModuleDirectories();
    for (const char* name : kFirstModules) {
        bool found = false;
        for (const auto& dir : dirs) {
            std::error_code ec;
            found = found || std::filesystem::is_regular_file(dir / (std::string(name) + ".DLL"), ec);
        }
        if (!found) continue;
        slots.resize(slots.size() + kModuleSlotSize, '\0');
        std::memcpy(slots.data() + slots.size() - kModuleSlotSize, name, std::strlen(name));
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    if (slots.empty()) return;
    ReplaceModuleList(slots.data(), USHORT(slots.size() / kModuleSlotSize));
    SelectedModule = 1;
    std::fprintf(stderr, "zeplo: no settings yet; using the installed modules %s (selected %s)\n",
                 names.c_str(), ModuleList);
}

void WriteKey(const char* key, const void* data, ULONG size) {
    PrfWriteProfileData(HINI_USERPROFILE, kSettingsApp, key, data, size);
}

USHORT FromLE16(const BYTE* b) { return USHORT(b[0] | (b[1] << 8)); }
ULONG FromLE32(const BYTE* b) {
    return ULONG(b[0]) | ULONG(b[1]) << 8 | ULONG(b[2]) << 16 | ULONG(b[3]) << 24;
}
void ToLE16(USHORT v, BYTE* b) {
    b[0] = BYTE(v);
    b[1] = BYTE(v >> 8);
}
void ToLE32(ULONG v, BYTE* b) {
    for (int i = 0; i < 4; ++i) b[i] = BYTE(v >> (8 * i));
}

}  // namespace

ModuleListRecord ModuleListFromRecord(const char* raw, long got, USHORT count) {
    ModuleListRecord r;
    r.newIndex.assign(count, 0);
    for (USHORT i = 0; i < count; ++i) {
        long avail = got - long(i) * long(kModuleSlotSize);
        if (avail <= 0) break;
        const char* slot = raw + size_t(i) * kModuleSlotSize;
        size_t limit = size_t(avail < long(kModuleSlotSize) ? avail : long(kModuleSlotSize));
        size_t length = strnlen(slot, limit);
        if (length == limit) continue;  // no terminator: not a name
        size_t old = r.slots.size();
        r.slots.resize(old + kModuleSlotSize, '\0');
        std::memcpy(r.slots.data() + old, slot, length);
        r.newIndex[i] = ++r.count;
    }
    return r;
}

void MapOptionsIn(ULONG options) {
    BYTE ho = HostOptions, df = DrawFlags;
    if (options & MO_RUNPGM) ho |= HO_RUNPGM;
    if (!(options & MO_CLEARSCREEN)) ho |= HO_NOCLEAR;
    if (options & MO_RANDOM) df |= DF_RANDOM;
    if (options & MO_RUNEVERY) ho |= HO_RUNEVERY;
    HostOptions = ho;
    DrawFlags = df;
}

void MapOptionsOut(ULONG* options) {
    ULONG v = 0;
    if (HostOptions & HO_RUNPGM) v |= MO_RUNPGM;
    if (!(HostOptions & HO_NOCLEAR)) v |= MO_CLEARSCREEN;
    if (DrawFlags & DF_RANDOM) v |= MO_RANDOM;
    if (HostOptions & HO_RUNEVERY) v |= MO_RUNEVERY;
    *options = v;
}

void LoadSettings() {
    BYTE b[4];
    const bool firstRun = !AnyHostKey();
    ActivateCorner = ReadCorner("ACTIVATECORNER", 0);
    NeverCorner = ReadCorner("NEVERCORNER", 1);
    MapOptionsIn(ReadFixed("MISCOPTIONS", b, 4) < 0 ? MO_CLEARSCREEN : FromLE32(b));
    if (ReadKey("PGMPATH", ProgramPath, kPathSize) < 0) ProgramPath[0] = '\0';
    ProgramPath[kPathSize - 1] = '\0';
    if (ReadKey("PGMPARM", ProgramParams, kPathSize) < 0) ProgramParams[0] = '\0';
    ProgramParams[kPathSize - 1] = '\0';

    ReplaceModuleList(nullptr, 0);
    SelectedModule = 0;
    if (firstRun) UseInstalledModules();
    if (ReadFixed("NUMDLLS", b, 2) < 0) return;
    USHORT count = FromLE16(b);
    if (count == 0) return;

    std::vector<char> raw(size_t(count) * kModuleSlotSize, '\0');
    long got = ReadKey("ZEPLODLLS", raw.data(), ULONG(raw.size()));
    ModuleListRecord list = ModuleListFromRecord(raw.data(), got, count);
    if (list.count < count)
        std::fprintf(stderr,
                     "zeplo: the profile lists %u modules, %u of them readable; the others are left out\n",
                     unsigned(count), unsigned(list.count));
    ReplaceModuleList(list.slots.data(), list.count);
    USHORT selected = ReadFixed("SELECTEDDLL", b, 2) < 0 ? 0 : FromLE16(b);
    if (selected == 0) selected = 1;
    if (ModuleCount == 0) return;
    if (selected > count) {
        std::fprintf(stderr, "zeplo: selected module %u is not in the list; module 1 is selected\n",
                     unsigned(selected));
        selected = 1;
    }
    SelectedModule = list.newIndex[selected - 1] ? list.newIndex[selected - 1] : 1;
}

namespace {

void WriteSettingsKeys() {
    BYTE b[4];
    WriteKey("ACTIVATECORNER", &ActivateCorner, 1);
    WriteKey("NEVERCORNER", &NeverCorner, 1);
    WriteKey("PGMPATH", ProgramPath, kPathSize);
    WriteKey("PGMPARM", ProgramParams, kPathSize);
    ULONG options = 0;
    MapOptionsOut(&options);
    ToLE32(options, b);
    WriteKey("MISCOPTIONS", b, 4);
    // An empty list keeps whatever list the profile holds, unless the user
    // emptied it in the module manager: then the removal is kept.
    if (ModuleCount == 0 && !g_moduleListEdited) return;
    ToLE16(ModuleCount, b);
    WriteKey("NUMDLLS", b, 2);
    if (ModuleCount != 0) WriteKey("ZEPLODLLS", ModuleList, ULONG(ModuleCount) * kModuleSlotSize);
    ToLE16(SelectedModule, b);
    WriteKey("SELECTEDDLL", b, 2);
}

}  // namespace

// All keys in one commit: a kill during shutdown leaves the old settings or
// the new ones, never a mix.
void SaveSettings() {
    ZpmPrfBeginBatch(HINI_USERPROFILE);
    WriteSettingsKeys();
    if (!ZpmPrfCommitBatch(HINI_USERPROFILE)) std::fprintf(stderr, "zeplo: the settings were not saved\n");
}

bool ProfileReadable() {
    ULONG size = 0;
    return PrfQueryProfileSize(HINI_USERPROFILE, nullptr, nullptr, &size) != FALSE;
}
