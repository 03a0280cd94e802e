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

namespace zpm {

enum class PathError : uint8_t { None, InvalidDrive, PathNotFound };

// These two are exported for the programs (the host's file picker shows and
// takes platform paths); include "platform/kernel/paths.h".
//
// The Linux path for a platform or Linux path, resolved against the drive's
// current directory when relative.  The last component need not exist (it is
// kept as written, wildcards and all); a missing directory on the way is
// PathNotFound, an unmapped drive InvalidDrive.
PM_API std::optional<std::string> PlatformToLinuxPath(std::string_view path, PathError* err = nullptr);

// "C:\home\me" for "/home/me": the drive whose root holds the path most
// closely; empty when no drive holds it.
PM_API std::string LinuxToPlatformPath(std::string_view linuxPath);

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
