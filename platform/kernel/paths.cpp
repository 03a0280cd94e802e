// paths.cpp — the drive map and the mapping of platform paths to Linux paths.
#include "kernel/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/nodestructor.h"
#include "pm/dos.h"

namespace zpm {
namespace {

using Components = std::vector<std::string>;

// Slots are indexed by drive number, so C is 3 and slot 0 stays unused. LoadLocked fills the
// struct on first use, and DrivesMutex guards it from then on.
struct Drives {
    bool loaded = false;
    std::array<std::string, 27> root;  // [1..26]; empty = not mapped
    std::array<Components, 27> cur;    // current directory below the root
    int current = 3;
};

// Not recursive. The public functions that touch the drives take it once and then call only
// helpers that expect it held, so one of them must not call another.
std::mutex& DrivesMutex() {
    static NoDestructor<std::mutex> m;
    return *m;
}
Drives& TheDrives() {
    static NoDestructor<Drives> d;
    return *d;
}

// "/a//b/./c/../d/" -> {"a", "b", "d"}; ".." stops at the top.
Components SplitLogical(std::string_view p, const char* seps) {
    Components out;
    size_t i = 0;
    // The bound is inclusive because the step past a separator, or past the end, is what ends the
    // loop. An empty last piece is simply dropped.
    while (i <= p.size()) {
        size_t j = p.find_first_of(seps, i);
        if (j == std::string_view::npos) j = p.size();
        std::string_view c = p.substr(i, j - i);
        if (c == "..") {
            if (!out.empty()) out.pop_back();
        } else if (!c.empty() && c != ".") {
            out.emplace_back(c);
        }
        i = j + 1;
    }
    return out;
}

// A root of "/" counts as empty text so that no double slash appears: "/" with {"a"} gives "/a",
// and "/" with nothing gives "/" again.
std::string Join(const std::string& root, const Components& comps) {
    std::string s = root == "/" ? "" : root;
    for (const auto& c : comps) s += "/" + c;
    return s.empty() ? "/" : s;
}

bool IsDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The real name of `comp` in `dir`: the exact name when it exists, else the
// first case-insensitive match in byte order.
std::optional<std::string> MatchComponent(const std::string& dir, const std::string& comp) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as the exact name. It
    // also finds the name in a directory that may be searched but not listed.
    if (lstat((dir == "/" ? "/" + comp : dir + "/" + comp).c_str(), &st) == 0) return comp;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = readdir(d)) {
        // readdir has no fixed order, so the smallest name is kept to make the choice repeatable:
        // with "Foo" and "FOO" on disk, "foo" gives "FOO".
        if (strcasecmp(e->d_name, comp.c_str()) == 0 && (!best || e->d_name < *best)) best = e->d_name;
    }
    closedir(d);
    return best;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The drive whose root holds the Linux components most closely; 0 if none.
int DriveFor(const Drives& d, const Components& abs, Components* below) {
    int best = 0;
    size_t bestLen = 0;
    for (int n = 1; n <= 26; ++n) {
        if (d.root[n].empty()) continue;
        Components r = SplitLogical(d.root[n], "/");
        // Whole components are compared, so a root of "/home/me" does not claim "/home/men".
        if (r.size() > abs.size() || !std::equal(r.begin(), r.end(), abs.begin())) continue;
        // The test of best lets in a root of "/", whose length 0 would never beat bestLen. With
        // C=/ and D=/home/me, {"home","me","x"} picks D and leaves {"x"} below. On equal roots the
        // lower letter wins.
        if (!best || r.size() > bestLen) best = n, bestLen = r.size();
    }
    if (best && below) below->assign(abs.begin() + static_cast<long>(bestLen), abs.end());
    return best;
}

void LoadLocked(Drives& d) {
    if (d.loaded) return;
    // ResetDrives only clears the flag, so old roots and directories are dropped here before the
    // map is built again.
    d = Drives{};
    d.loaded = true;
    // C is mapped before the variable is read. An entry may replace its root but cannot empty it,
    // so the default current drive is always a mapped one.
    d.root[3] = "/";
    if (const char* env = std::getenv("ZPM_DRIVES")) {
        std::string_view s(env);
        size_t i = 0;
        while (i <= s.size()) {
            size_t j = s.find(',', i);
            if (j == std::string_view::npos) j = s.size();
            std::string_view e = s.substr(i, j - i);
            // Advanced before the checks below, since their continue statements would otherwise
            // repeat the same entry forever.
            i = j + 1;
            if (e.empty()) continue;
            char letter = e[0] >= 'a' && e[0] <= 'z' ? static_cast<char>(e[0] - 32) : e[0];
            // The length is tested first so that e[1] and e[2] exist. The shortest valid entry is
            // like "D=/".
            if (e.size() < 3 || letter < 'A' || letter > 'Z' || e[1] != '=' || e[2] != '/') {
                std::fprintf(stderr, "zeplo: ZPM_DRIVES: ignoring \"%.*s\" (want LETTER=/path)\n",
                             static_cast<int>(e.size()), e.data());
                continue;
            }
            // Splitting and joining tidies the root, so "/home//me/" is stored as "/home/me". A
            // later entry for the same letter replaces the earlier one.
            d.root[letter - 'A' + 1] = Join("/", SplitLogical(e.substr(2), "/"));
        }
    }
    // Start on the drive that holds the working directory.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) {
        Components below;
        if (int best = DriveFor(d, SplitLogical(cwd, "/"), &below)) {
            d.current = best;
            d.cur[best] = std::move(below);
        }
    }
}

struct Resolved {
    int drive = 0;     // 0 for a Linux path outside every drive
    std::string root;  // "/" for a Linux path
    Components comps;  // real names below root
};

// Splits and resolves; the last component may be missing.
std::optional<Resolved> ResolveLocked(Drives& d, std::string_view path, PathError* err) {
    LoadLocked(d);
    Resolved r;
    Components raw;
    std::string_view rest = path;
    // A leading "/" bypasses the drives: drive stays 0, and the components count from the Linux
    // root.
    if (!rest.empty() && rest[0] == '/') {
        r.root = "/";
        rest.remove_prefix(1);
    } else {
        int drive = d.current;
        if (rest.size() >= 2 && rest[1] == ':') {
            char l = rest[0] >= 'a' && rest[0] <= 'z' ? static_cast<char>(rest[0] - 32) : rest[0];
            if (l < 'A' || l > 'Z' || d.root[l - 'A' + 1].empty()) {
                if (err) *err = PathError::InvalidDrive;
                return std::nullopt;
            }
            drive = l - 'A' + 1;
            rest.remove_prefix(2);
        }
        r.drive = drive;
        r.root = d.root[drive];
        // Without a leading separator the path starts from that drive's own directory, so "D:X"
        // depends on D's directory even while C is current, and "D:" alone names it.
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) raw = d.cur[drive];
    }
    // ".." is taken logically, before matching, so it never leaves the root.
    std::string joined;
    // The current directory goes in front as text so that ".." can remove parts of it:
    // {"home","me"} with "..\X" becomes {"home","X"}.
    for (const auto& c : raw) joined += c + "\\";
    joined += std::string(rest);
    // In a Linux path a backslash is an ordinary character of a name. The drive is tested too
    // because a drive can also have "/" as its root.
    Components logical = SplitLogical(joined, r.root == "/" && r.drive == 0 ? "/" : "\\/");
    std::string dir = r.root;
    for (size_t i = 0; i < logical.size(); ++i) {
        bool last = i + 1 == logical.size();
        std::optional<std::string> real;
        // A pattern in the last component is passed on as written instead of being matched against
        // a file whose name holds the same characters.
        if (!(last && HasWildcard(logical[i]))) real = MatchComponent(dir, logical[i]);
        if (!real) {
            if (!last) {
                if (err) *err = PathError::PathNotFound;
                return std::nullopt;
            }
            real = logical[i];
        }
        r.comps.push_back(*real);
        // Rebuilt from the names found on disk, so the next component is looked up in the real
        // directory whatever case the caller typed.
        dir = Join(r.root, r.comps);
    }
    if (err) *err = PathError::None;
    return r;
}

}  // namespace

std::optional<std::string> PlatformToLinuxPath(std::string_view path, PathError* err) {
    std::lock_guard lk(DrivesMutex());
    auto r = ResolveLocked(TheDrives(), path, err);
    if (!r) return std::nullopt;
    return Join(r->root, r->comps);
}

// Works on the text alone: nothing is looked up on disk and case must match the root. With
// D=/home/me, "/home/me/x" gives "D:\x".
std::string LinuxToPlatformPath(std::string_view linuxPath) {
    std::lock_guard lk(DrivesMutex());
    Drives& d = TheDrives();
    LoadLocked(d);
    Components below;
    int drive = DriveFor(d, SplitLogical(linuxPath, "/"), &below);
    if (!drive) return {};
    std::string s(1, static_cast<char>('A' + drive - 1));
    s += ":\\";
    for (size_t i = 0; i < below.size(); ++i) s += (i ? "\\" : "") + below[i];
    return s;
}

int CurrentDrive() {
    std::lock_guard lk(DrivesMutex());
    LoadLocked(TheDrives());
    return TheDrives().current;
}

uint32_t AvailableDrives() {
    std::lock_guard lk(DrivesMutex());
    Drives& d = TheDrives();
    LoadLocked(d);
    uint32_t map = 0;
    // Drive n sets bit n - 1, so a usable C adds 4.
    for (int n = 1; n <= 26; ++n)
        if (!d.root[n].empty() && IsDir(d.root[n])) map |= 1u << (n - 1);
    return map;
}

// An empty string means the drive's root, which differs from nullopt for an unmapped drive.
std::optional<std::string> CurrentDirOf(int drive) {
    std::lock_guard lk(DrivesMutex());
    Drives& d = TheDrives();
    LoadLocked(d);
    if (drive == 0) drive = d.current;
    if (drive < 1 || drive > 26 || d.root[drive].empty()) return std::nullopt;
    std::string s;
    for (size_t i = 0; i < d.cur[drive].size(); ++i) s += (i ? "\\" : "") + d.cur[drive][i];
    return s;
}

USHORT SelectDrive(int drive) {
    std::lock_guard lk(DrivesMutex());
    Drives& d = TheDrives();
    LoadLocked(d);
    if (drive < 1 || drive > 26 || d.root[drive].empty() || !IsDir(d.root[drive])) return ERROR_INVALID_DRIVE;
    // A current directory that has gone since falls back to the root.
    if (chdir(Join(d.root[drive], d.cur[drive]).c_str()) != 0) {
        d.cur[drive].clear();
        if (chdir(d.root[drive].c_str()) != 0) return ERROR_INVALID_DRIVE;
    }
    // Set only after a chdir has succeeded, so a failed call leaves the current drive as it was.
    d.current = drive;
    return NO_ERROR;
}

// A drive path changes that drive's directory (the process's too when it is
// the current drive); a Linux path also makes its drive the current one.
USHORT ChangeDir(std::string_view path) {
    std::lock_guard lk(DrivesMutex());
    Drives& d = TheDrives();
    PathError err = PathError::None;
    auto r = ResolveLocked(d, path, &err);
    if (!r) return err == PathError::InvalidDrive ? ERROR_INVALID_DRIVE : ERROR_PATH_NOT_FOUND;
    std::string target = Join(r->root, r->comps);
    // Needed because resolving accepts a missing last component, and the target may also be a
    // plain file.
    if (!IsDir(target)) return ERROR_PATH_NOT_FOUND;
    int drive = r->drive;
    Components below = r->comps;
    bool linuxPath = drive == 0;
    if (linuxPath) {
        // Components of a Linux path count from "/", so they are split again into a drive and the
        // part below its root.
        drive = DriveFor(d, r->comps, &below);
        if (!drive) return ERROR_PATH_NOT_FOUND;
    }
    if (linuxPath || drive == d.current) {
        // Comes before the table is changed, so a failure leaves both the drive and its directory
        // untouched. For a drive that is not current, only the table entry changes.
        if (chdir(target.c_str()) != 0) return ERROR_PATH_NOT_FOUND;
        d.current = drive;
    }
    d.cur[drive] = below;
    return NO_ERROR;
}

// The process's working directory is not moved; the next load derives the current drive from it.
void ResetDrives() {
    std::lock_guard lk(DrivesMutex());
    TheDrives().loaded = false;
}

std::vector<std::string> SplitSearchPath(std::string_view list) {
    std::vector<std::string> dirs;
    for (size_t i = 0; i <= list.size();) {
        size_t j = list.find(':', i);
        if (j == std::string_view::npos) j = list.size();
        if (j > i) dirs.emplace_back(list.substr(i, j - i));
        i = j + 1;
    }
    return dirs;
}

}  // namespace zpm

namespace {
// Returns the length without the NUL even when nothing was written. A result of 4 characters needs
// cb of at least 5, so a return of cb or more tells the caller to retry with a larger buffer.
ULONG CopyOut(const std::string& s, PSZ buf, ULONG cb) {
    if (buf && cb > s.size()) std::memcpy(buf, s.c_str(), s.size() + 1);
    return ULONG(s.size());
}
}  // namespace

extern "C" {

PM_API ULONG ZpmPlatformToLinuxPath(PCSZ pszPath, PSZ pszBuf, ULONG cbBuf, PULONG pulError) {
    // Starts as PathNotFound so that a null path, which is never resolved, reports 2.
    zpm::PathError err = zpm::PathError::PathNotFound;
    std::optional<std::string> out = pszPath ? zpm::PlatformToLinuxPath(pszPath, &err) : std::nullopt;
    if (pulError)
        *pulError = out ? 0 : ULONG(err == zpm::PathError::None ? zpm::PathError::PathNotFound : err);
    return out ? CopyOut(*out, pszBuf, cbBuf) : 0;
}

PM_API ULONG ZpmLinuxToPlatformPath(PCSZ pszPath, PSZ pszBuf, ULONG cbBuf) {
    return pszPath ? CopyOut(zpm::LinuxToPlatformPath(pszPath), pszBuf, cbBuf) : 0;
}

}  // extern "C"
