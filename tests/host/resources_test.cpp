// resources_test.cpp — the program's own resources: the dialog templates
// carry the system's texts byte for byte, every control lies inside its
// dialog, and the icon is a bitmap the graphics engine can load.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "ZEPLODLG.h"
#include "pm/pm.h"

namespace {

// Looks a dialog up by id and returns null when the lookup fails, so callers check the pointer
// before using it. The size check is an EXPECT because the ASSERT macros need a void function; a
// wrong size is therefore recorded as a failure but the pointer is still returned.
const DLGTEMPLATE* Template(USHORT id) {
    const void* data = nullptr;
    ULONG size = 0;
    if (DosGetResource2(0, RT_DIALOG, id, &data, &size) != NO_ERROR) return nullptr;
    EXPECT_EQ(size, sizeof(DLGTEMPLATE));
    return static_cast<const DLGTEMPLATE*>(data);
}

// Indexes the item texts by control id and dereferences t unchecked, so t must not be null. If two
// items share an id, the later one replaces the earlier.
std::map<USHORT, std::string> Texts(const DLGTEMPLATE* t) {
    std::map<USHORT, std::string> out;
    for (USHORT i = 0; i < t->cItems; ++i)
        out[t->pItems[i].id] = t->pItems[i].pszText ? t->pItems[i].pszText : "";
    return out;
}

// One row of the table: the exact text a control must carry, including the tilde that marks its
// mnemonic key.
struct TextCase {
    USHORT dialog;
    USHORT control;
    const char* text;
};

class DialogText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DialogText, IsTheSystemsOwn) {
    const TextCase& c = GetParam();
    const DLGTEMPLATE* t = Template(c.dialog);
    ASSERT_NE(t, nullptr) << c.dialog;
    auto texts = Texts(t);
    // Must come before the lookup by index, since operator[] would insert an empty string for a
    // missing id and hide that the control is absent.
    ASSERT_EQ(texts.count(c.control), 1u) << c.dialog << "/" << c.control;
    EXPECT_EQ(texts[c.control], c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogText,
    ::testing::Values(
        TextCase{IDD_MAIN, MAIN_TITLE, "Zeplo!"},
        TextCase{IDD_MAIN, MAIN_SUBTITLE, "A Screen Saver for OS/2 Presentation Manager"},
        TextCase{IDD_MAIN, MAIN_VERSION, "Version 2.0a1"}, TextCase{IDD_MAIN, MAIN_BY, "by"},
        TextCase{IDD_MAIN, MAIN_ACTIVATE, "~Activate"}, TextCase{IDD_MAIN, MAIN_ABOUT, "A~bout..."},
        TextCase{IDD_MAIN, MAIN_CANCEL, "~Cancel"}, TextCase{IDD_MAIN, MAIN_CONFIGURE, "Con~figure..."},
        TextCase{IDD_ABOUT, ABOUT_TITLE, "About Zeplo! v2.0..."}, TextCase{IDD_ABOUT, ABOUT_OK, "~OK"},
        TextCase{IDD_TIMEOUTWARN, WARN_HEADING, "** WARNING **"},
        TextCase{
            IDD_TIMEOUTWARN, WARN_TEXT,
            "You have specified a time out value that is too big.  Selecting a timeout value greater than "
            "thirty minutes makes a screen saver pretty pointless.  A default of 120 seconds has been set."},
        TextCase{IDD_TIMEOUTWARN, WARN_OK, "OK"}));

TEST(DialogTemplates, ControlsLieInsideTheirDialogAndOneButtonIsDefault) {
    for (USHORT id : {IDD_MAIN, IDD_ABOUT, IDD_TIMEOUTWARN}) {
        const DLGTEMPLATE* t = Template(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->id, id);
        int defaults = 0;
        for (USHORT i = 0; i < t->cItems; ++i) {
            const DLGITEM& it = t->pItems[i];
            EXPECT_GE(it.x, 0) << id << "/" << it.id;
            EXPECT_GE(it.y, 0) << id << "/" << it.id;
            // Touching the edge is allowed: an item at x 10 with cx 50 just fits a dialog whose cx
            // is 60.
            EXPECT_LE(it.x + it.cx, t->cx) << id << "/" << it.id;
            EXPECT_LE(it.y + it.cy, t->cy) << id << "/" << it.id;
            EXPECT_TRUE(it.flStyle & WS_VISIBLE) << id << "/" << it.id;
            // The class is compared by value, not as a string. It is tested first because the low
            // style bits have a different meaning for each window class.
            if (it.pszClass == WC_BUTTON && (it.flStyle & BS_DEFAULT)) ++defaults;
        }
        EXPECT_EQ(defaults, 1) << id;
    }
    // The credit line and the author line name no person.
    EXPECT_EQ(Texts(Template(IDD_MAIN))[MAIN_AUTHOR], "the Zeplo developers");
}

TEST(Icon, IsABitmapOfTheProgram) {
    for (USHORT type : {USHORT(RT_POINTER), USHORT(RT_BITMAP)}) {
        const void* data = nullptr;
        ULONG size = 0;
        ASSERT_EQ(DosGetResource2(0, type, ID_ZEPLOICON, &data, &size), NO_ERROR) << type;
        // An ASSERT, so that the comparison below never reads past a resource that is too short.
        ASSERT_GE(size, 26u);
        EXPECT_EQ(std::memcmp(data, "BM", 2), 0);
    }
    HAB hab = WinInitialize(0);
    // A memory device context lets the bitmap load without a window. It must exist before the
    // presentation space, which GPIA_ASSOC ties to it on creation.
    HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
    // Zero width and height ask for no stretching, so the 32 by 32 checked below is the resource's
    // own size.
    HBITMAP hbm = GpiLoadBitmap(hps, 0, ID_ZEPLOICON, 0, 0);
    ASSERT_NE(hbm, HBITMAP(0));
    ASSERT_NE(hbm, HBM_ERROR);
    BITMAPINFOHEADER info{};
    // The query reads cbFix to learn how much of the structure it may fill, so it is set first.
    info.cbFix = sizeof info;
    ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &info));
    EXPECT_EQ(info.cx, 32);
    EXPECT_EQ(info.cy, 32);
    // Released in reverse order of creation, each object before the one it depends on.
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
    WinTerminate(hab);
}

}  // namespace
