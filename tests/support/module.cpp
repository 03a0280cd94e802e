// module.cpp — see support/module.h.
#include "support/module.h"

#include <cstdlib>

#include "pm/testing.h"

namespace zpmtest {

std::string DllPath(const std::string& module) {
    const char* dir = std::getenv("ZPM_DLL_DIR");
    return std::string(dir ? dir : ".") + "/" + module + ".DLL";
}

FreshProfile::FreshProfile() : dir_("zpm-profile") {
    path = dir_.file("user.ini");
    setenv("USER_INI", path.c_str(), 1);
    ZpmTestResetProfile();
}

FreshProfile::~FreshProfile() = default;

ModuleUnderTest::ModuleUnderTest(const std::string& module) : name_(module) {
    handle_ = dlopen(DllPath(module).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        ADD_FAILURE() << "cannot load " << DllPath(module) << ": " << dlerror();
        return;
    }
    BindZeploEntries([this](const char* symbol) { return sym<void*>(symbol); }, this);
}

ModuleUnderTest::~ModuleUnderTest() {
    if (handle_) dlclose(handle_);
}

}  // namespace zpmtest
