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
#include <vector>

#include "core/nodestructor.h"

namespace zpm {
namespace {

// Far beyond any real profile; a larger file is refused, not read.
constexpr off_t kMaxProfileBytes = 16 << 20;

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

// Why the profile cannot be used: an errno, or a text of our own.
struct Problem {
    int err = 0;
    const char* text = nullptr;
    explicit operator bool() const { return err != 0 || text != nullptr; }
    const char* what() const { return text ? text : std::strerror(err); }
};

// Says once per file why the profile could not be used.
void ReportFailure(Store& s, const std::string& path, const char* what, const Problem& p) {
    if (!s.reported.insert(path).second) return;
    std::fprintf(stderr, "zeplo: cannot %s the profile %s: %s\n", what, path.c_str(), p.what());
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

std::string ConfiguredPath() {
    if (const char* env = std::getenv("USER_INI"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/zeplo/user.ini";
    return HomeDir() + "/.config/zeplo/user.ini";
}

// Only a regular file can be a profile: a FIFO would block the start, a
// device would be read without end or replaced by a plain file.
Problem Unusable(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return {EISDIR, nullptr};
    if (!S_ISREG(st.st_mode)) return {0, "not a regular file"};
    return {};
}

// The file the profile is, a symbolic link followed to its target; a
// problem when there is no usable file there.  A missing file is fine
// (an empty profile), a link that leads nowhere is not: writing would
// replace the link.
struct Location {
    std::string path;
    Problem problem;
    bool exists = false;
};

Location Locate() {
    Location loc;
    loc.path = ConfiguredPath();
    struct stat st;
    if (lstat(loc.path.c_str(), &st) != 0) {
        if (errno != ENOENT) loc.problem = {errno, nullptr};
        return loc;
    }
    if (S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(loc.path.c_str(), real)) {
            loc.problem =
                errno == ENOENT ? Problem{0, "a symbolic link to nothing"} : Problem{errno, nullptr};
            return loc;
        }
        loc.path = real;
        if (lstat(loc.path.c_str(), &st) != 0) {
            loc.problem = {errno, nullptr};
            return loc;
        }
    }
    loc.exists = true;
    loc.problem = Unusable(st);
    return loc;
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
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent = DirOf(dir);
    if (parent != dir && !MakeDirs(parent)) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Reads the whole file.  A missing file is an empty profile.  Opened
// without blocking and checked before reading, so whatever was put in the
// profile's place cannot hang or flood us.
Problem ReadText(const std::string& path, std::string* text, struct stat* st) {
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return {errno, nullptr};
        *st = {};
        return {};
    }
    Problem p;
    if (fstat(fd, st) != 0) p = {errno, nullptr};
    if (!p) p = Unusable(*st);
    if (!p && st->st_size > kMaxProfileBytes) p = {0, "larger than 16 MB"};
    char buf[8192];
    for (ssize_t n; !p && (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            p = {errno, nullptr};
            break;
        }
        text->append(buf, static_cast<size_t>(n));
        if (text->size() > size_t(kMaxProfileBytes)) p = {0, "larger than 16 MB"};
    }
    close(fd);
    if (p) text->clear();
    return p;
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
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// The exclusive lock on "<file>.lock", which exists only while a writer
// holds it: the holder removes it before letting go, and a writer that
// locked a file already removed tries again with the new one.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) : path_(path + ".lock") {}
    ~WriteLock() {
        if (fd_ < 0) return;
        unlink(path_.c_str());
        close(fd_);  // drops the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    Problem take() {
        for (;;) {
            int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd < 0)
                return {errno == ELOOP ? 0 : errno, errno == ELOOP ? "its lock file is a link" : nullptr};
            struct stat mine;
            if (fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_uid != geteuid()) {
                close(fd);
                return {0, "its lock file is not this user's regular file"};
            }
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat named;
            if (stat(path_.c_str(), &named) == 0 && named.st_dev == mine.st_dev &&
                named.st_ino == mine.st_ino) {
                fd_ = fd;
                return {};
            }
            close(fd);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

std::optional<IniFile> ReadProfile() {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    const Location loc = Locate();
    if (loc.problem) {
        ReportFailure(s, loc.path, "read", loc.problem);
        return std::nullopt;
    }
    if (!loc.exists) return IniFile{};
    struct stat st;
    if (stat(loc.path.c_str(), &st) == 0 && Fresh(s.cache, loc.path, st)) return s.cache.file;
    std::string text;
    if (Problem p = ReadText(loc.path, &text, &st)) {
        ReportFailure(s, loc.path, "read", p);
        return std::nullopt;
    }
    IniFile f = ParseReporting(s, loc.path, text);
    Remember(s.cache, loc.path, st, f);
    return f;
}

bool ChangeProfile(const std::function<void(IniFile&)>& edit) {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    const Location loc = Locate();
    if (loc.problem) {
        ReportFailure(s, loc.path, "read", loc.problem);  // and so not rewrite
        return false;
    }
    const std::string& path = loc.path;
    if (!MakeDirs(DirOf(path))) {
        ReportFailure(s, path, "create the folder of", {errno, nullptr});
        return false;
    }
    WriteLock lock(path);
    if (Problem p = lock.take()) {
        ReportFailure(s, path, "lock", p);
        return false;
    }
    std::string text;
    struct stat st;
    if (Problem p = ReadText(path, &text, &st)) {
        ReportFailure(s, path, "read", p);  // and so not rewrite
        return false;
    }
    if (st.st_ino != 0 && st.st_uid != geteuid()) {
        ReportFailure(s, path, "write", {0, "the file is not this user's"});
        return false;
    }
    IniFile f = ParseReporting(s, path, text);
    edit(f);
    if (!Replace(path, f.Serialize())) {
        ReportFailure(s, path, "write", {errno, nullptr});
        return false;
    }
    if (stat(path.c_str(), &st) == 0) Remember(s.cache, path, st, f);
    return true;
}

void ResetProfileStore() {
    Store& s = TheStore();
    std::lock_guard lk(s.mu);
    s.cache = Cache{};
    s.reported.clear();
}

}  // namespace zpm
