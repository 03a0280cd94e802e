// flex_options_test.cpp — the flex modules' contract outside drawing: the
// options record (read at init, written whole at term), the name and erase
// queries without init, the description and the dialog template they carry.
#include <filesystem>
#include <memory>

#include "flex_harness.h"

using namespace flextest;

namespace {

class FlexContract : public testing::TestWithParam<FlexKind> {
protected:
    FreshProfile profile;
};

TEST_P(FlexContract, MissingRecordGivesDefaultsAndTermStoresThem) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.Init(), FALSE);
    EXPECT_EQ(m.Term(), TRUE);
    EXPECT_EQ(StoredRecord(GetParam()), Record(100, 500, 50, 0));
}

TEST_P(FlexContract, DefaultTrailIsHundredFigures) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    std::vector<Frame> frames;
    for (int k = 1; k <= 101; ++k) frames.push_back(DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0));
    EXPECT_EQ(frames[99].erased, ZeroFigure(GetParam().figure));
    EXPECT_EQ(frames[100].erased, frames[0].drawn);
}

// A record is read as it is and written back as it is: no range checks
// happen before drawing starts (numLines 0 stays 0 without a draw).
TEST_P(FlexContract, RecordRoundTripsUnchanged) {
    const std::vector<std::vector<BYTE>> records = {Record(5, 0, 0, 1), Record(1000, 65535, 65535, 65535),
                                                    Record(0, 1, 2, 3), Record(2000, 7, 8, 0)};
    for (const auto& rec : records) {
        FreshProfile fresh;
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, GetParam().app, "OPTIONS", rec.data(), 8));
        LoadedFlex m(GetParam());
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.Init(), TRUE);
        m.Term();
        EXPECT_EQ(StoredRecord(GetParam()), rec);
    }
}

// Term writes whatever is in memory, however often it is called; a record of
// the wrong size is damaged and the defaults replace it whole, while a longer
// one is read for its first eight bytes.
TEST_P(FlexContract, DamagedRecordGivesDefaults) {
    struct Case {
        std::vector<BYTE> stored;
        BOOL read;
        std::vector<BYTE> after;
    };
    const std::vector<Case> cases = {
        {{0x05, 0x00}, FALSE, Record(100, 500, 50, 0)},
        {{0x05, 0x00, 0x06, 0x00, 0x07}, FALSE, Record(100, 500, 50, 0)},
        {{0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x01, 0x00, 0xAA, 0xBB}, TRUE, Record(5, 6, 7, 1)},
    };
    for (const auto& c : cases) {
        FreshProfile fresh;
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, GetParam().app, "OPTIONS", c.stored.data(),
                                        ULONG(c.stored.size())));
        LoadedFlex m(GetParam());
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.Init(), c.read);
        m.Term();
        m.Term();
        EXPECT_EQ(StoredRecord(GetParam()), c.after);
    }
}

TEST_P(FlexContract, NameQueryWorksWithoutInitAndTouchesNothing) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    PSZ name = nullptr;
    m.queryName(&name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, GetParam().displayName);
    EXPECT_EQ(static_cast<const char*>(name), m.algName) << "the name lives in the module's own data";
    EXPECT_EQ(m.queryErase(), 1);
    EXPECT_EQ(*m.algClear, 1);
    EXPECT_EQ(*m.screenCleared, 0);
    EXPECT_EQ(*m.curColor, 0);
    EXPECT_TRUE(StoredRecord(GetParam()).empty());
    EXPECT_FALSE(std::filesystem::exists(profile.path));
}

TEST_P(FlexContract, CarriesItsDescription) {
    void* h = dlopen(DllPath(GetParam().module).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr);
    const char* text = static_cast<const char*>(dlsym(h, ZEPLO_DESCRIPTION_SYMBOL));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, GetParam().description);
    dlclose(h);
}

// The dialog template: its own id and title; the same labels in every module;
// the module's field and radio ids; Cancel, not OK, is the default button.
TEST_P(FlexContract, DialogTemplate) {
    const FlexKind& k = GetParam();
    void* h = dlopen(DllPath(k.module).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr);
    const auto* table = static_cast<const RESOURCETABLE*>(dlsym(h, ZPM_RESOURCE_TABLE_SYMBOL));
    ASSERT_NE(table, nullptr);
    const DLGTEMPLATE* dlg = nullptr;
    for (ULONG i = 0; i < table->cEntries; ++i)
        if (table->pEntries[i].idType == RT_DIALOG && table->pEntries[i].idName == k.dialogId)
            dlg = static_cast<const DLGTEMPLATE*>(table->pEntries[i].pData);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->id, k.dialogId);
    EXPECT_EQ(std::vector<SHORT>({dlg->x, dlg->y, dlg->cx, dlg->cy}), std::vector<SHORT>({22, 46, 257, 117}));

    struct Expect {
        USHORT id;
        const char* text;
    };
    const Expect expected[] = {{k.dialogId, k.title},
                               {257, "Number of lines:"},
                               {258, "Number of lines/color:"},
                               {259, "Number of lines before randomize:"},
                               {260, "Randomize Mode:"},
                               {k.idNumLines, "0"},
                               {k.idLinesPerColor, "0"},
                               {k.idOn, "On"},
                               {k.idOff, "Off"},
                               {k.idBeforeRandomize, "0"},
                               {1, "~OK"},
                               {2, "~Cancel"}};
    ASSERT_EQ(dlg->cItems, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dlg->pItems[i].id, expected[i].id) << i;
        EXPECT_STREQ(dlg->pItems[i].pszText, expected[i].text) << i;
    }
    EXPECT_EQ(dlg->pItems[10].flStyle & BS_DEFAULT, 0u);
    EXPECT_NE(dlg->pItems[11].flStyle & BS_DEFAULT, 0u);
    EXPECT_EQ(dlg->pItems[7].flStyle & 0xF, ULONG(BS_AUTORADIOBUTTON));
    dlclose(h);
}

// The four modules share no data: loaded together, each keeps its own name,
// generator and colour index.
TEST(FlexTogether, ModulesLoadedTogetherKeepTheirOwnState) {
    FreshProfile profile;
    std::vector<std::unique_ptr<LoadedFlex>> all;
    for (const FlexKind& k : kKinds) {
        all.push_back(std::make_unique<LoadedFlex>(k));
        ASSERT_TRUE(all.back()->ok());
    }
    SaverWindow w(0, 0, 640, 480);
    for (auto& m : all) m->Init(w.hwnd);
    for (int k = 1; k <= 60; ++k) DrawFrame(*all[0], w.hwnd, k == 1 ? DF_FIRSTFRAME : 0);
    EXPECT_EQ(*all[0]->curColor, 1);
    for (size_t i = 0; i < all.size(); ++i) {
        PSZ name = nullptr;
        all[i]->queryName(&name);
        EXPECT_STREQ(name, kKinds[i].displayName);
        if (i > 0) {
            EXPECT_EQ(*all[i]->curColor, 0);
            // Its first frame still comes from its own generator's first values.
            EXPECT_EQ(PointsOf(kKinds[i].figure, DrawFrame(*all[i], w.hwnd, DF_FIRSTFRAME).drawn).first,
                      (Pt{40, 225}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, FlexContract, testing::ValuesIn(kKinds), KindName);

}  // namespace
