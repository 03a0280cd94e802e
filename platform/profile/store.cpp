// store.cpp — locating, reading, caching and atomically rewriting the profile.
#include "profile/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "core/nodestructor.h"

namespace zpm {
namespace {

struct Cache {
    std::string path;
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    IniFile file;
};

struct Store {
    std::mutex mu;
    Cache cache;
    std::set<std::string> reported;  // "path\ntext" of damaged lines, "path" of failures, already shown
};

// Says once per file why the profile could not be used.
void ReportFailure(Store& s, const std::string& path, const char* what, int err) {
    if (!s.reported.insert(path).second) return;
    std::fprintf(stderr, "zeplo: cannot %s the profile %s: %s\n", what, path.c_str(), std::strerror(err));
}

Store& TheStore() {
    static NoDestructor<Store> s;
    return *s;
}

std::string HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// A profile reached through a symbolic link is written through it.
std::string ProfilePath() {
    std::string path;
    if (const char* env = std::getenv("USER_INI"); env && *env) {
        path = env;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        path = std::string(xdg) + "/zeplo/user.ini";
    } else {
        path = HomeDir() + "/.config/zeplo/user.ini";
    }
    struct stat st;
    char real[PATH_MAX];
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), real)) path = real;
    return path;
}

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeDirs(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = DirOf(dir);
    if (parent != dir && !MakeDirs(parent)) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Reads the whole file.  A missing file is an empty profile.
bool ReadText(const std::string& path, std::string* text, struct stat* st) {
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return false;
        *st = {};
        return true;
    }
    bool ok = fstat(fd, st) == 0;
    char buf[8192];
    for (ssize_t n; ok && (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        text->append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

IniFile ParseReporting(Store& s, const std::string& path, const std::string& text) {
    std::vector<DamagedLine> damaged;
    IniFile f = IniFile::Parse(text, &damaged);
    for (const auto& d : damaged) {
        if (!s.reported.insert(path + "\n" + d.text).second) continue;
        std::fprintf(stderr, "zeplo: %s:%d: damaged profile line ignored (kept as it is): %s\n", path.c_str(),
                     d.number, d.text.c_str());
    }
    return f;
}

void Remember(Cache& c, const std::string& path, const struct stat& st, const IniFile& f) {
    c.path = path;
    c.valid = st.st_ino != 0;
    c.dev = st.st_dev;
    c.ino = st.st_ino;
    c.size = st.st_size;
    c.mtime = st.st_mtim;
    c.file = f;
}

bool Fresh(const Cache& c, const std::string& path, const struct stat& st) {
    return c.valid && c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
           c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temporary files of writers that were killed; only a lock holder calls it,
// so none of them is in use.
void RemoveStaleTemps(const std::string& dir, const std::string& prefix) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

bool Replace(const std::string& path, const std::string& text) {
    const std::string dir = DirOf(path);
    const std::string prefix = "." + BaseOf(path) + ".tmp-";
    RemoveStaleTemps(dir, prefix);
    std::string tmp = dir + "/" + prefix + "XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace

std::optional<IniFile> ReadProfile() {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    const std::string path = ProfilePath();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return IniFile{};
    } else if (Fresh(s.cache, path, st)) {
        return s.cache.file;
    }
    std::string text;
    if (!ReadText(path, &text, &st)) {
        ReportFailure(s, path, "read", errno);
        return std::nullopt;
    }
    IniFile f = ParseReporting(s, path, text);
    Remember(s.cache, path, st, f);
    return f;
}

bool ChangeProfile(const std::function<void(IniFile&)>& edit) {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    const std::string path = ProfilePath();
    if (!MakeDirs(DirOf(path))) {
        ReportFailure(s, path, "create the folder of", errno);
        return false;
    }
    int lockfd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockfd < 0) {
        ReportFailure(s, path, "lock", errno);
        return false;
    }
    while (flock(lockfd, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string text;
    struct stat st;
    bool ok = ReadText(path, &text, &st);
    if (!ok) {
        ReportFailure(s, path, "read", errno);  // and so not rewrite
    } else {
        IniFile f = ParseReporting(s, path, text);
        edit(f);
        ok = Replace(path, f.Serialize());
        if (!ok) ReportFailure(s, path, "write", errno);
        if (ok && stat(path.c_str(), &st) == 0) Remember(s.cache, path, st, f);
    }
    close(lockfd);  // drops the lock
    return ok;
}

void ResetProfileStore() {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    s.cache = Cache{};
    s.reported.clear();
}

}  // namespace zpm
