// module.cpp — see support/module.h.
#include "support/module.h"

#include <cstdlib>

#include "pm/testing.h"

namespace zpmtest {

// Loads a graphics module through one of two loaders, binds its entry points by name, and keeps
// option records in a profile made for the test. A successful load sets either handle_ or hmod_,
// and lookup and the destructor go by whichever is set. After a failed load both are empty and
// nothing is bound.
std::string DllPath(const std::string& module) {
    const char* dir = std::getenv("ZPM_DLL_DIR");
    return std::string(dir ? dir : ".") + "/" + module + ".DLL";
}

FreshProfile::FreshProfile() : dir_("zpm-profile") {
    path = dir_.file("user.ini");
    setenv("USER_INI", path.c_str(), 1);
    // USER_INI is set before the reset, so the reset already finds the new path.
    ZpmTestResetProfile();
}

FreshProfile::~FreshProfile() = default;

void StoreOptionsRecord(const char* app, const std::vector<BYTE>& rec) {
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app, "OPTIONS", rec.data(), ULONG(rec.size())));
}

std::vector<BYTE> StoredOptionsRecord(const char* app) {
    std::vector<BYTE> buf(64);
    ULONG cb = ULONG(buf.size());
    if (!PrfQueryProfileData(HINI_USERPROFILE, app, "OPTIONS", buf.data(), &cb)) return {};
    // cb went in as the buffer's size and is now the record's length.
    buf.resize(cb);
    return buf;
}

ModuleUnderTest::ModuleUnderTest(const std::string& module, Loader loader) : name_(module) {
    const bool isPath = module.find('/') != std::string::npos;
    if (loader == Loader::Platform) {
        char fail[260] = {};
        if (USHORT rc = DosLoadModule(fail, sizeof fail, module.c_str(), &hmod_); rc != 0) {
            ADD_FAILURE() << "cannot load " << module << ": " << rc << " (" << fail << ")";
            hmod_ = 0;
            return;
        }
    } else {
        const std::string path = isPath ? module : DllPath(module);
        // RTLD_NOW reports unresolved functions here instead of at a later call.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
            return;
        }
    }
    BindZeploEntries([this](const char* symbol) { return lookup(symbol, true); }, this);
}

ModuleUnderTest::~ModuleUnderTest() {
    if (handle_) dlclose(handle_);
    if (hmod_) DosFreeModule(hmod_);
}

void* ModuleUnderTest::lookup(const char* symbol, bool required) const {
    void* p = nullptr;
    if (handle_) {
        p = dlsym(handle_, symbol);
    } else if (hmod_) {
        PFN pfn = nullptr;
        if (DosGetProcAddr(hmod_, symbol, &pfn) == 0) p = reinterpret_cast<void*>(pfn);
    }
    // ADD_FAILURE does not stop the test, so the caller still gets null back.
    if (!p && required) ADD_FAILURE() << name_ << " does not export " << symbol;
    return p;
}

}  // namespace zpmtest
