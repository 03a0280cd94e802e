// fixture.h — every profile test gets its own empty profile file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pm/prf.h"
#include "pm/testing_kernel.h"
#include "support/tempdir.h"

// Gives each test a profile of its own: USER_INI points into a new temporary directory, and the
// profile code is reset before and after, so no state passes between tests. Write and Read go
// through the Prf calls, while text and writeText touch the file directly, so a test can set one
// side and check the other.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<zpmtest::TempDir>("zpm-profile");
        dir_ = tmp_->path();
        path_ = tmp_->file("user.ini");
        setenv("USER_INI", path_.c_str(), 1);
        ZpmTestResetProfile();
    }
    void TearDown() override {
        unsetenv("USER_INI");
        ZpmTestResetProfile();
        tmp_.reset();
    }
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void writeText(const std::string& s) const { std::ofstream(path_) << s; }

    // An empty record still needs a non-NULL pointer: NULL data deletes.
    static bool Write(const char* app, const char* key, const std::vector<uint8_t>& v) {
        static const uint8_t none = 0;
        return PrfWriteProfileData(HINI_USERPROFILE, app, key, v.empty() ? &none : v.data(),
                                   static_cast<ULONG>(v.size()));
    }
    // The record, or nullopt when the read fails.
    static std::optional<std::vector<uint8_t>> Read(const char* app, const char* key, ULONG cap = 4096) {
        std::vector<uint8_t> buf(cap);
        // cb goes in as the capacity and comes back as the number of bytes copied. A record longer
        // than cap is cut without an error, so a test with big records must pass a bigger cap.
        ULONG cb = cap;
        if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, buf.data(), &cb)) return std::nullopt;
        buf.resize(cb);
        return buf;
    }

    std::unique_ptr<zpmtest::TempDir> tmp_;
    std::string dir_, path_;
};
