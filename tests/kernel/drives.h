// drives.h — a fixture with drive D: mapped to a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pm/testing_kernel.h"
#include "support.h"

// Maps D: to a new temporary directory through ZPM_DRIVES and resets the drive state before and
// after each test; teardown returns to the saved working directory first, since a test may have
// moved into the temporary one.
class WithDriveD : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd_ = buf;
        setenv("ZPM_DRIVES", ("D=" + dir_.path()).c_str(), 1);
        ZpmTestResetDrives();
    }
    void TearDown() override {
        ASSERT_EQ(chdir(cwd_.c_str()), 0);
        unsetenv("ZPM_DRIVES");
        ZpmTestResetDrives();
    }
    std::string cwd_;
    ktest::TempDir dir_;
};
