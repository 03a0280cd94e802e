// modules.cpp — DosLoadModule, DosFreeModule, DosGetProcAddr, DosGetModName.
//
// A module is an ordinary ELF shared object under the system's own file
// name, NAME.DLL.  A bare name is searched for in LIBPATH (colon-separated;
// unset or empty: the program's own ../lib/zeplo only — code is never taken
// from the current directory unless LIBPATH names it), the file name
// matched without regard to case.  A name with "/", "\" or ":"
// is a path (a Linux path, or a drive path mapped by paths.h).  Loading the
// same file again gives the same handle and counts a reference.
#include "kernel/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/lock.h"
#include "core/nodestructor.h"
#include "kernel/paths.h"
#include "pm/dos.h"

namespace zpm {
namespace {

struct Module {
    std::string path;
    dev_t dev;
    ino_t ino;
    void* dl;
    int refs;
};

struct ModuleTable {
    std::map<HMODULE, Module> byId;
    HMODULE next = 1;
    std::set<std::string> reportedFailures;  // dlerror() is shown once per file
};

ModuleTable& Modules() {
    static NoDestructor<ModuleTable> t;
    return *t;
}

bool IsRegularFile(const std::string& path, struct stat* st) {
    return stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

bool EndsWithDll(std::string_view s) {
    return s.size() >= 4 && strcasecmp(s.data() + s.size() - 4, ".DLL") == 0;
}

// `file` in `dir`: the exact name first, else the first case-insensitive
// match in byte order.
std::optional<std::string> FindInDir(const std::string& dir, const std::string& file) {
    struct stat st;
    std::string exact = dir + "/" + file;
    if (IsRegularFile(exact, &st)) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, file.c_str()) != 0) continue;
        std::string cand = dir + "/" + e->d_name;
        if (IsRegularFile(cand, &st) && (!best || cand < *best)) best = cand;
    }
    closedir(d);
    return best;
}

std::vector<std::string> LibPath() {
    if (const char* env = std::getenv("LIBPATH"); env && *env) return SplitSearchPath(env);
    return {ProgramDir() + "/../lib/zeplo"};
}

// Finds the file a module name stands for; the platform's code otherwise.
USHORT Locate(const std::string& name, std::string* path) {
    bool isPath = name.find_first_of("/\\:") != std::string::npos;
    if (!isPath) {
        std::string file = EndsWithDll(name) ? name : name + ".DLL";
        for (const auto& dir : LibPath()) {
            if (auto found = FindInDir(dir, file)) {
                *path = *found;
                return NO_ERROR;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    std::vector<std::string> tries{name};
    if (!EndsWithDll(name)) tries.push_back(name + ".DLL");
    USHORT rc = ERROR_FILE_NOT_FOUND;
    for (const auto& t : tries) {
        PathError err = PathError::None;
        auto mapped = PlatformToLinuxPath(t, &err);
        struct stat st;
        if (mapped && IsRegularFile(*mapped, &st)) {
            *path = *mapped;
            return NO_ERROR;
        }
        if (err == PathError::PathNotFound || err == PathError::InvalidDrive) rc = ERROR_PATH_NOT_FOUND;
    }
    return rc;
}

void FillFailName(PSZ buf, USHORT cb, const char* text) {
    if (!buf || cb == 0) return;
    size_t n = std::min<size_t>(std::strlen(text), cb - 1u);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
}

}  // namespace

void* ModuleHandle(HMODULE hmod) {
    auto& t = Modules();
    auto it = t.byId.find(hmod);
    return it == t.byId.end() ? nullptr : it->second.dl;
}

bool SymbolIsOwn(void* dl, const void* sym) {
    link_map* lm = nullptr;
    Dl_info info{};
    if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return false;
    if (!dladdr(sym, &info) || !info.dli_fname) return false;
    return std::strcmp(info.dli_fname, lm->l_name) == 0;
}

std::string ProgramDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash);
}

int LoadedModuleCount() {
    SystemLock lock;
    return static_cast<int>(Modules().byId.size());
}

}  // namespace zpm

using namespace zpm;

extern "C" {

USHORT DosLoadModule(PSZ pszFailName, USHORT cbFailName, PCSZ pszModName, PHMODULE phmod) {
    if (phmod) *phmod = 0;
    if (!phmod || !pszModName || !*pszModName) {
        FillFailName(pszFailName, cbFailName, pszModName ? pszModName : "");
        return !phmod ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
    }
    SystemLock lock;
    std::string path;
    USHORT rc = Locate(pszModName, &path);
    struct stat st;
    if (rc == NO_ERROR && stat(path.c_str(), &st) != 0) rc = ERROR_FILE_NOT_FOUND;
    if (rc != NO_ERROR) {
        FillFailName(pszFailName, cbFailName, pszModName);
        return rc;
    }
    auto& t = Modules();
    for (auto& [id, m] : t.byId) {
        if (m.dev == st.st_dev && m.ino == st.st_ino) {
            ++m.refs;
            *phmod = id;
            return NO_ERROR;
        }
    }
    if (t.byId.size() >= 0xFFFF) return ERROR_TOO_MANY_OPEN_FILES;
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* why = dlerror();
        if (t.reportedFailures.insert(path).second)
            std::fprintf(stderr, "zeplo: %s is not a loadable module: %s\n", path.c_str(), why ? why : "?");
        FillFailName(pszFailName, cbFailName, pszModName);
        return ERROR_BAD_EXE_FORMAT;
    }
    while (t.next == 0 || t.byId.count(t.next)) ++t.next;
    HMODULE id = t.next++;
    t.byId[id] = Module{path, st.st_dev, st.st_ino, dl, 1};
    *phmod = id;
    return NO_ERROR;
}

USHORT DosFreeModule(HMODULE hmod) {
    SystemLock lock;
    auto& t = Modules();
    auto it = t.byId.find(hmod);
    if (it == t.byId.end()) return ERROR_INVALID_HANDLE;
    if (--it->second.refs > 0) return NO_ERROR;
    void* dl = it->second.dl;
    t.byId.erase(it);
    dlclose(dl);
    return NO_ERROR;
}

// Only the module's own exports count: a name that resolves into a library
// the module depends on (the platform, libc) is not one of its procedures.
USHORT DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PPFN ppfnProcAddr) {
    if (ppfnProcAddr) *ppfnProcAddr = nullptr;
    SystemLock lock;
    void* dl = ModuleHandle(hmod);
    if (!dl) return ERROR_INVALID_HANDLE;
    if (!pszProcName || !ppfnProcAddr) return ERROR_INVALID_PARAMETER;
    dlerror();
    void* sym = dlsym(dl, pszProcName);
    if (!sym || !SymbolIsOwn(dl, sym)) return ERROR_PROC_NOT_FOUND;
    *ppfnProcAddr = reinterpret_cast<PFN>(sym);
    return NO_ERROR;
}

// The module's Linux file name (0: the program).  A buffer too small gets as
// much as fits and ERROR_BUFFER_OVERFLOW.
USHORT DosGetModName(HMODULE hmod, USHORT cbBuf, PCHAR pchBuf) {
    if (!pchBuf || cbBuf == 0) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (hmod == 0) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        path.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    } else {
        SystemLock lock;
        auto& t = Modules();
        auto it = t.byId.find(hmod);
        if (it == t.byId.end()) return ERROR_INVALID_HANDLE;
        path = it->second.path;
    }
    char* out = reinterpret_cast<char*>(pchBuf);
    FillFailName(out, cbBuf, path.c_str());
    return path.size() < cbBuf ? NO_ERROR : ERROR_BUFFER_OVERFLOW;
}

}  // extern "C"
