// find.cpp — DosFindFirst, DosFindNext, DosFindClose.
//
// A search lists its directory once, at DosFindFirst, filtered and sorted
// ("." and ".." first, then byte order), and hands the entries out from
// there.  Normal files always match; an entry with the directory, hidden
// (name beginning with ".") or system (anything but a file or a directory)
// attribute only when the request names that attribute.  "." and ".."
// exist everywhere but at a drive's root.  Several entries per call are
// FILEFINDBUF records one after another.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/nodestructor.h"
#include "kernel/paths.h"
#include "kernel/wildcard.h"
#include "pm/dos.h"

namespace zpm {
namespace {

struct Entry {
    std::string name;
    USHORT attr;
    struct stat st;
};

// A snapshot taken by List: the stat data is frozen along with the names, so later changes on disk
// don't show up in DosFindNext. next is the index of the first entry not yet handed out.
struct Search {
    std::vector<Entry> entries;
    size_t next = 0;
};

// mu guards the map and also the next position inside each Search. The functions that use the
// table hold it for their whole run, so a directory listing in DosFindFirst blocks the other
// search calls.
struct SearchTable {
    std::mutex mu;
    std::map<HDIR, Search> byHandle;
};

SearchTable& Searches() {
    static NoDestructor<SearchTable> t;
    return *t;
}

// Read-only is left out on purpose: List filters on these bits alone, so a read-only file matches
// without being asked for.
constexpr USHORT kSpecial = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

USHORT AttributesOf(const std::string& name, const std::string& full, const struct stat& st) {
    USHORT a = 0;
    if (S_ISDIR(st.st_mode)) {
        a |= FILE_DIRECTORY;
    } else if (S_ISREG(st.st_mode)) {
        // Read-only is judged by whether this process may write the file, not by its mode bits
        // alone. Directories never get the attribute.
        if (access(full.c_str(), W_OK) != 0) a |= FILE_READONLY;
    } else {
        a |= FILE_SYSTEM;
    }
    if (name[0] == '.' && name != "." && name != "..") a |= FILE_HIDDEN;
    return a;
}

void PackDateTime(time_t t, FDATE* d, FTIME* tm) {
    struct tm lt {};
    localtime_r(&t, &lt);
    // The date holds seven bits of year counted from 1980, so 2024 is stored as 44. Years outside
    // 1980 to 2107 are clamped, as masking alone would wrap them to an unrelated year.
    int year = std::clamp(lt.tm_year + 1900 - 1980, 0, 127);
    d->day = static_cast<USHORT>(lt.tm_mday) & 31u;
    d->month = static_cast<USHORT>(lt.tm_mon + 1) & 15u;
    d->year = static_cast<USHORT>(year) & 127u;
    // Seconds are kept in units of two, so 59 becomes 29. A leap second of 60 is first lowered to
    // 59, since 30 would read back as 60 seconds.
    tm->twosecs = static_cast<USHORT>(std::min(lt.tm_sec, 59) / 2) & 31u;
    tm->minutes = static_cast<USHORT>(lt.tm_min) & 63u;
    tm->hours = static_cast<USHORT>(lt.tm_hour) & 31u;
}

void Fill(const Entry& e, FILEFINDBUF* b) {
    std::memset(b, 0, sizeof *b);
    // The modification time stands in for the creation time, which struct stat doesn't carry.
    PackDateTime(e.st.st_mtime, &b->fdateCreation, &b->ftimeCreation);
    PackDateTime(e.st.st_atime, &b->fdateLastAccess, &b->ftimeLastAccess);
    PackDateTime(e.st.st_mtime, &b->fdateLastWrite, &b->ftimeLastWrite);
    // Sizes that don't fit 32 bits are reported as 0xFFFFFFFF instead of losing their high bits; a
    // 5 GiB file would otherwise appear as 1 GiB.
    auto clamp32 = [](long long v) { return static_cast<ULONG>(std::clamp<long long>(v, 0, 0xFFFFFFFFll)); };
    if (!(e.attr & FILE_DIRECTORY)) {
        b->cbFile = clamp32(e.st.st_size);
        // st_blocks counts 512-byte units whatever the file system's block size, so 8 blocks give
        // 4096 bytes.
        b->cbFileAlloc = clamp32(static_cast<long long>(e.st.st_blocks) * 512);
    }
    b->attrFile = e.attr;
    size_t n = std::min<size_t>(e.name.size(), CCHMAXPATHCOMP - 1);
    b->cchName = static_cast<UCHAR>(n);
    std::memcpy(b->achName, e.name.data(), n);
}

// Lists `spec`'s directory into `out`; the platform's code on failure.
USHORT List(const std::string& spec, USHORT attr, std::vector<Entry>* out) {
    // The separator stays with the directory part, so "C:\*.TXT" splits into the root "C:\" and
    // "*.TXT". "C:*.TXT" leaves a bare "C:", which becomes "C:." below. A spec without any
    // separator searches ".".
    size_t cut = spec.find_last_of("\\/:");
    std::string dirPart = cut == std::string::npos ? "." : spec.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern.empty()) return ERROR_NO_MORE_FILES;
    if (dirPart.back() == ':') dirPart += ".";
    PathError err = PathError::None;
    auto dir = PlatformToLinuxPath(dirPart, &err);
    if (!dir) return err == PathError::InvalidDrive ? ERROR_INVALID_DRIVE : ERROR_PATH_NOT_FOUND;
    struct stat dst;
    if (stat(dir->c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return ERROR_PATH_NOT_FOUND;
    std::string platform = LinuxToPlatformPath(*dir);
    bool atRoot = *dir == "/" || (platform.size() == 3 && platform[1] == ':');
    DIR* d = opendir(dir->c_str());
    if (!d) return ERROR_ACCESS_DENIED;
    const std::string prefix = *dir == "/" ? "/" : *dir + "/";
    while (dirent* de = readdir(d)) {
        std::string name = de->d_name;
        bool dot = name == "." || name == "..";
        if (dot && atRoot) continue;
        // Overlong names are skipped, not cut, so the length limit in Fill never shortens a name
        // into one that can't be opened.
        if (name.size() >= CCHMAXPATHCOMP || !WildcardMatch(pattern, name)) continue;
        Entry e{name, 0, {}};
        std::string full = prefix + name;
        if (stat(full.c_str(), &e.st) != 0) continue;  // a dangling link
        e.attr = AttributesOf(name, full, e.st);
        // Each special bit the entry has must be in the request: a hidden directory needs both
        // FILE_HIDDEN and FILE_DIRECTORY, and asking for just one leaves it out.
        if ((e.attr & kSpecial & ~attr) != 0) continue;
        out->push_back(std::move(e));
    }
    closedir(d);
    // The rank is needed because byte order alone would put a name such as "!a" ahead of ".".
    std::sort(out->begin(), out->end(), [](const Entry& a, const Entry& b) {
        auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
        return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
    });
    return out->empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Expects the caller to hold the table's mutex. *pcSearch is the number wanted on entry and the
// number delivered on return. Entries that don't fit stay for the next call, because s.next moves
// only past those copied.
USHORT Deliver(Search& s, PFILEFINDBUF buf, USHORT cbBuf, PUSHORT pcSearch) {
    size_t want = std::min<size_t>(*pcSearch, cbBuf / sizeof(FILEFINDBUF));
    USHORT n = 0;
    while (n < want && s.next < s.entries.size()) Fill(s.entries[s.next++], buf + n++);
    *pcSearch = n;
    return n == 0 ? ERROR_NO_MORE_FILES : NO_ERROR;
}

}  // namespace

int OpenSearchCount() {
    auto& t = Searches();
    std::lock_guard lk(t.mu);
    return static_cast<int>(t.byHandle.size());
}

}  // namespace zpm

using namespace zpm;

extern "C" {

// *phdir: HDIR_CREATE for a new handle (returned in *phdir), HDIR_SYSTEM or
// a handle of an earlier search to reuse it.
USHORT DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf, USHORT cbBuf,
                    PUSHORT pcSearch, ULONG /*ulReserved*/) {
    if (!pszFileSpec || !phdir || !pfindbuf || !pcSearch || *pcSearch == 0) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(FILEFINDBUF)) return ERROR_BUFFER_OVERFLOW;
    auto& t = Searches();
    std::lock_guard lk(t.mu);
    HDIR h = *phdir;
    if (h != HDIR_CREATE && h != HDIR_SYSTEM && !t.byHandle.count(h)) return ERROR_INVALID_HANDLE;
    // The old search is dropped before the new listing is made, so if List fails, a reused handle
    // is no longer open.
    if (h != HDIR_CREATE) t.byHandle.erase(h);
    Search s;
    USHORT rc = List(pszFileSpec, usAttribute, &s.entries);
    if (rc != NO_ERROR) {
        *pcSearch = 0;
        return rc;
    }
    if (h == HDIR_CREATE) {
        // Takes the lowest free number from 2 up, stopping below HDIR_CREATE so that value can't
        // be issued as a handle. The second check tells a free last number from a full table.
        h = 2;
        while (t.byHandle.count(h) && h < HDIR_CREATE - 1) ++h;
        if (t.byHandle.count(h)) return ERROR_TOO_MANY_OPEN_FILES;
    }
    // Stored before delivery so that the position advanced by Deliver is the one DosFindNext
    // continues from. The handle stays open after the last entry, until DosFindClose or reuse.
    Search& slot = t.byHandle[h] = std::move(s);
    *phdir = h;
    return Deliver(slot, pfindbuf, cbBuf, pcSearch);
}

USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch) {
    if (!pfindbuf || !pcSearch || *pcSearch == 0) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(FILEFINDBUF)) return ERROR_BUFFER_OVERFLOW;
    auto& t = Searches();
    std::lock_guard lk(t.mu);
    auto it = t.byHandle.find(hdir);
    if (it == t.byHandle.end()) return ERROR_INVALID_HANDLE;
    return Deliver(it->second, pfindbuf, cbBuf, pcSearch);
}

USHORT DosFindClose(HDIR hdir) {
    auto& t = Searches();
    std::lock_guard lk(t.mu);
    return t.byHandle.erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

// The attributes a search would report for the entry `pszFileName` names.
USHORT DosQFileMode(PCSZ pszFileName, PUSHORT pusAttribute, ULONG /*ulReserved*/) {
    if (!pszFileName || !*pszFileName || !pusAttribute) return ERROR_INVALID_PARAMETER;
    PathError err = PathError::None;
    auto path = PlatformToLinuxPath(pszFileName, &err);
    if (!path) return err == PathError::InvalidDrive ? ERROR_INVALID_DRIVE : ERROR_PATH_NOT_FOUND;
    struct stat st;
    if (stat(path->c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
    // A path ending in a slash, such as "/", has no last component, so the whole path serves as
    // the name.
    size_t slash = path->find_last_of('/');
    std::string name =
        slash == std::string::npos || slash + 1 == path->size() ? *path : path->substr(slash + 1);
    *pusAttribute = AttributesOf(name, *path, st);
    return NO_ERROR;
}

}  // extern "C"
