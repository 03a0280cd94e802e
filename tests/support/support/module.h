// module.h — a graphics module under test: its built .DLL loaded from
// ZPM_DLL_DIR through dlopen (never linked in), so each test gets the
// module's static data at load values, and a fresh profile file of its own.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/pm.h"
#include "support/tempdir.h"
#include "zeplobind.h"

namespace zpmtest {

std::string DllPath(const std::string& module);

// A fresh, empty user profile for the test (USER_INI), dropped afterwards.
class FreshProfile {
public:
    FreshProfile();
    ~FreshProfile();
    std::string path;

private:
    TempDir dir_;
};

// A module's options record as the profile keeps it (application `app`, key
// "OPTIONS"), and read back: empty when there is none.
void StoreOptionsRecord(const char* app, const std::vector<BYTE>& rec);
std::vector<BYTE> StoredOptionsRecord(const char* app);

// How a module under test is loaded: by dlopen of the built file, or by the
// platform's own loader as the host loads it (DosLoadModule; a bare name is
// searched in LIBPATH), whose module handle finds the module's resources.
enum class Loader { Dlopen, Platform };

// The module with its six entry points bound; a missing one fails the test.
// `module` is a module name (in ZPM_DLL_DIR for dlopen) or a path.
class ModuleUnderTest : public ZeploEntries {
public:
    explicit ModuleUnderTest(const std::string& module, Loader loader = Loader::Dlopen);
    ~ModuleUnderTest();
    ModuleUnderTest(const ModuleUnderTest&) = delete;
    ModuleUnderTest& operator=(const ModuleUnderTest&) = delete;

    bool loaded() const { return handle_ != nullptr || hmod_ != 0; }
    bool bound() const { return loaded() && draw && queryName && queryErase && init && term && config; }
    // The init and term calls with the host's scratch and reserved areas.
    BOOL Init(HWND hwnd = 0, HAB hab = 0) { return init(hab, hwnd, scratch_, reserved_); }
    BOOL Term(HWND hwnd = 0, HAB hab = 0) { return term(hab, hwnd, scratch_, reserved_); }

    void* handle() const { return handle_; }
    HMODULE hmod() const { return hmod_; }  // the platform loader's handle, else 0
    const std::string& name() const { return name_; }

    // An export; a missing one fails the test.
    template <class T>
    T sym(const char* symbol) const {
        return reinterpret_cast<T>(lookup(symbol, true));
    }

private:
    void* lookup(const char* symbol, bool required) const;

    std::string name_;
    void* handle_ = nullptr;
    HMODULE hmod_ = 0;
    BYTE scratch_[ZEPLO_SCRATCH_SIZE] = {};
    BYTE reserved_[ZEPLO_RESERVED_SIZE] = {};
};

}  // namespace zpmtest
