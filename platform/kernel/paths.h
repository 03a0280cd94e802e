// paths.h — drive letters, current directories and the platform's paths.
//
// Platform paths look like "C:\HOME\ME\*.DLL": a drive letter maps to a Linux
// directory (C: is "/" unless set otherwise; more in the environment variable
// ZPM_DRIVES, e.g. "C=/,D=/home/me/saver"), "\" or "/" separate components,
// each component is matched without regard to case when no file has the exact
// name, and ".." never climbs above the drive's root.  A path that starts
// with "/" is a Linux path.  Every drive has its own current directory; the
// process's working directory follows the current drive's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/types.h"

// The library exports the two conversions for the programs (the host's file
// picker shows and takes platform paths) under C names; outside the library
// the C++ calls below are inline wrappers over them.  Include
// "platform/kernel/paths.h".
extern "C" {
// pulError (may be NULL) gets 0, 1 (invalid drive) or 2 (path not found);
// the result is written with its NUL when it fits.  The length of the
// result, 0 on failure.
PM_API ULONG ZpmPlatformToLinuxPath(PCSZ pszPath, PSZ pszBuf, ULONG cbBuf, PULONG pulError);
PM_API ULONG ZpmLinuxToPlatformPath(PCSZ pszPath, PSZ pszBuf, ULONG cbBuf);
}

namespace zpm {

enum class PathError : uint8_t { None, InvalidDrive, PathNotFound };

#ifdef ZPM_BUILDING_PLATFORM
// The Linux path for a platform or Linux path, resolved against the drive's
// current directory when relative.  The last component need not exist (it is
// kept as written, wildcards and all); a missing directory on the way is
// PathNotFound, an unmapped drive InvalidDrive.
std::optional<std::string> PlatformToLinuxPath(std::string_view path, PathError* err = nullptr);

// "C:\home\me" for "/home/me": the drive whose root holds the path most
// closely; empty when no drive holds it.
std::string LinuxToPlatformPath(std::string_view linuxPath);
#else
namespace detail {
template <typename Call>
std::string PathCall(Call call) {
    std::string out(260, '\0');
    for (;;) {
        ULONG n = call(out.data(), ULONG(out.size()));
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(size_t(n) + 1);
    }
}
}  // namespace detail

inline std::optional<std::string> PlatformToLinuxPath(std::string_view path, PathError* err = nullptr) {
    std::string in(path);
    ULONG e = 0;
    std::string out =
        detail::PathCall([&](PSZ buf, ULONG cb) { return ZpmPlatformToLinuxPath(in.c_str(), buf, cb, &e); });
    if (err) *err = PathError(e);
    if (e != 0) return std::nullopt;
    return out;
}

inline std::string LinuxToPlatformPath(std::string_view linuxPath) {
    std::string in(linuxPath);
    return detail::PathCall([&](PSZ buf, ULONG cb) { return ZpmLinuxToPlatformPath(in.c_str(), buf, cb); });
}
#endif

// Drives are numbered 1 = A.
int CurrentDrive();
uint32_t AvailableDrives();  // bit 0 = A, for mapped drives whose root exists
// The current directory of a drive without the drive and the leading "\",
// components joined with "\"; nullopt for an unmapped drive (0 = current).
std::optional<std::string> CurrentDirOf(int drive);
USHORT SelectDrive(int drive);       // DosSelectDisk
USHORT ChangeDir(std::string_view);  // DosChDir

// Forgets the drive map and current directories; read again on next use.
void ResetDrives();

// The directories of a search list such as PATH ("/bin:/usr/bin"); empty
// entries are dropped.
std::vector<std::string> SplitSearchPath(std::string_view list);

}  // namespace zpm
