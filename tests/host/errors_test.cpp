// errors_test.cpp — ReportError: "<text> rc = <code>" cut to the box's
// 300-byte buffer, a box with Cancel as its only button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hoststate.h"

namespace {

struct ReportCase {
    std::string text;
    USHORT code;
    std::string shown;
};

class ReportErrorTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportErrorTest, FormatsTheTextAndCode) {
    const ReportCase& c = GetParam();
    // Unattended: the box goes to stderr only and answers with its default.
    setenv("ZPM_MSGBOX", "stderr", 1);
    setenv("ZPM_DRIVER", "headless", 1);
    ASSERT_NE(WinInitialize(0), HAB(0));
    ::testing::internal::CaptureStderr();
    USHORT pressed = ReportError(HWND_DESKTOP, c.text.c_str(), "Zeplo! fatal error:", c.code);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pressed, MBID_CANCEL);
    // The separator after a caption that ends in ':' is the box's business.
    const std::string caption = "Zeplo! fatal error:";
    ASSERT_EQ(err.rfind(caption, 0), 0u) << err;
    std::string rest = err.substr(caption.size());
    if (rest.rfind(":", 0) == 0) rest.erase(0, 1);
    EXPECT_EQ(rest, " " + c.shown + "\n");
}

const std::string kLong(400, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, ReportErrorTest,
    ::testing::Values(ReportCase{"Can not find ZEPHOOK.DLL", 2, "Can not find ZEPHOOK.DLL rc = 2"},
                      ReportCase{"Zeplo! is already running.", 183, "Zeplo! is already running. rc = 183"},
                      // The code is shown as a number of the box, never negative.
                      ReportCase{"wrapped", 65535, "wrapped rc = 65535"}, ReportCase{"", 0, " rc = 0"},
                      // 299 characters and the terminator: the code falls off the end.
                      ReportCase{kLong, 1, kLong.substr(0, 299)},
                      ReportCase{std::string(290, 'y'), 127, std::string(290, 'y') + " rc = 127"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
