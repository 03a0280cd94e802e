// module.h — a graphics module under test: its built .DLL loaded from
// ZPM_DLL_DIR through dlopen (never linked in), so each test gets the
// module's static data at load values, and a fresh profile file of its own.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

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

// The module with its six entry points bound; a missing one fails the test.
class ModuleUnderTest : public ZeploEntries {
public:
    explicit ModuleUnderTest(const std::string& module);
    ~ModuleUnderTest();
    ModuleUnderTest(const ModuleUnderTest&) = delete;
    ModuleUnderTest& operator=(const ModuleUnderTest&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    bool bound() const { return handle_ && draw && queryName && queryErase && init && term && config; }
    // The init and term calls with the host's scratch and reserved areas.
    BOOL Init(HWND hwnd = 0) { return init(0, hwnd, scratch_, reserved_); }
    BOOL Term(HWND hwnd = 0) { return term(0, hwnd, scratch_, reserved_); }

    void* handle() const { return handle_; }
    const std::string& name() const { return name_; }

    // An export; a missing one fails the test.
    template <class T>
    T sym(const char* symbol) const {
        void* p = handle_ ? dlsym(handle_, symbol) : nullptr;
        if (!p) ADD_FAILURE() << name_ << " does not export " << symbol;
        return reinterpret_cast<T>(p);
    }

private:
    std::string name_;
    void* handle_ = nullptr;
    BYTE scratch_[ZEPLO_SCRATCH_SIZE] = {};
    BYTE reserved_[ZEPLO_RESERVED_SIZE] = {};
};

}  // namespace zpmtest
