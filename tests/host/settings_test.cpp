// settings_test.cpp — the mapping of "MISCOPTIONS" and what survives of a
// damaged module list.
#include "settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

// Checks table by table how stored option bits map to the host's flags and back, and which slots
// of a module list survive a short or damaged record. The option tests work on the globals
// HostOptions and DrawFlags, so they reset them around each case. The list tests build raw 64-byte
// slots with Slots, pass them to ModuleListFromRecord and read the result back with Names. The
// last test drives the global module list and its selection.
struct OptionsCase {
    ULONG stored;
    BYTE hostOptions;
    BYTE drawFlags;
    ULONG writtenBack;
};

class MapOptionsTest : public ::testing::TestWithParam<OptionsCase> {
protected:
    // MapOptionsIn only adds bits, so flags left over from another test would show up in this
    // one's results.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        HostOptions = 0;
        DrawFlags = 0;
    }
};

TEST_P(MapOptionsTest, InAndBackOut) {
    const OptionsCase& c = GetParam();
    MapOptionsIn(c.stored);
    EXPECT_EQ(HostOptions, c.hostOptions);
    EXPECT_EQ(DrawFlags, c.drawFlags);
    // A filler with high bits set shows that MapOptionsOut writes the whole value instead of
    // merging into what was there.
    ULONG out = 0xdeadbeef;
    MapOptionsOut(&out);
    EXPECT_EQ(out, c.writtenBack);
}

// Tracing 0xB, which is 8 + 2 + 1: bit 0 gives HO_RUNPGM, bit 3 gives HO_RUNEVERY, bit 1 being set
// means HO_NOCLEAR stays off, and the missing bit 2 leaves DF_RANDOM off.
INSTANTIATE_TEST_SUITE_P(
    Table, MapOptionsTest,
    ::testing::Values(OptionsCase{2, 0, 0, 2},           // the default: clear, nothing else
                      OptionsCase{0, HO_NOCLEAR, 0, 0},  // bit 1 is the positive "clear" bit
                      OptionsCase{1, HO_RUNPGM | HO_NOCLEAR, 0, 1}, OptionsCase{6, 0, DF_RANDOM, 6},
                      OptionsCase{0xB, HO_RUNPGM | HO_RUNEVERY, 0, 0xB},
                      OptionsCase{0xF, HO_RUNPGM | HO_RUNEVERY, DF_RANDOM, 0xF},
                      // Unknown bits are ignored and written as 0.
                      OptionsCase{0xFFFFFFFF, HO_RUNPGM | HO_RUNEVERY, DF_RANDOM, 0xF},
                      OptionsCase{0xFFFFFFF0, HO_NOCLEAR, 0, 0}));

TEST(MapOptionsIn, OnlySetsBits) {
    HostOptions = HO_NOMAINDLG | HO_NOCLEAR;
    DrawFlags = DF_RANDOM;
    // The stored value asks for clearing and has no random bit, yet neither HO_NOCLEAR nor
    // DF_RANDOM is taken away.
    MapOptionsIn(MO_CLEARSCREEN);
    EXPECT_EQ(HostOptions, HO_NOMAINDLG | HO_NOCLEAR);
    EXPECT_EQ(DrawFlags, DF_RANDOM);
    HostOptions = 0;
    DrawFlags = 0;
}

// A record of slots: each name padded to 64 bytes; "!" marks a slot filled
// to its end without a terminator.
std::vector<char> Slots(const std::vector<std::string>& names) {
    std::vector<char> raw(names.size() * kModuleSlotSize, '\0');
    for (size_t i = 0; i < names.size(); ++i) {
        char* slot = raw.data() + i * kModuleSlotSize;
        if (names[i] == "!")
            std::memset(slot, 'X', kModuleSlotSize);
        else
            std::memcpy(slot, names[i].data(), names[i].size());
    }
    return raw;
}

std::vector<std::string> Names(const ModuleListRecord& r) {
    std::vector<std::string> out;
    // Each string ends at the first zero byte, so this relies on every kept slot being terminated.
    for (USHORT i = 0; i < r.count; ++i) out.emplace_back(r.slots.data() + size_t(i) * kModuleSlotSize);
    return out;
}

struct ListCase {
    const char* what;
    std::vector<std::string> stored;
    long got;  // bytes the read returned; -1 = record missing
    USHORT count;
    std::vector<std::string> kept;
    // One entry per stored slot: its new position counted from 1, or 0 when it was dropped.
    std::vector<USHORT> newIndex;
};

class ModuleListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ModuleListTest, KeepsWholeSlotsOnly) {
    const ListCase& c = GetParam();
    std::vector<char> raw = Slots(c.stored);
    // Sized by the announced count, not by the bytes read: "short by a slot" passes 192 bytes of
    // which only 128 count as read.
    raw.resize(size_t(c.count) * kModuleSlotSize, '\0');  // the reader's buffer
    ModuleListRecord r = ModuleListFromRecord(raw.data(), c.got, c.count);
    EXPECT_EQ(Names(r), c.kept) << c.what;
    EXPECT_EQ(r.slots.size(), size_t(r.count) * kModuleSlotSize) << c.what;
    EXPECT_EQ(r.newIndex, c.newIndex) << c.what;
}

// The cut cases turn on the terminator: 64 + 8 bytes still hold the seven letters of ZEPBXQX and
// its zero, while 64 + 3 hold only "ZEP", so that slot goes. Dropping a middle slot moves the
// later ones up, hence {1, 0, 2}.
INSTANTIATE_TEST_SUITE_P(
    Table, ModuleListTest,
    ::testing::Values(
        ListCase{"whole", {"ZEPQIX", "ZEPTRQX"}, 128, 2, {"ZEPQIX", "ZEPTRQX"}, {1, 2}},
        ListCase{"missing", {}, -1, 3, {}, {0, 0, 0}},
        ListCase{"short by a slot", {"ZEPQIX", "ZEPTRQX"}, 128, 3, {"ZEPQIX", "ZEPTRQX"}, {1, 2, 0}},
        // The last slot ends inside the record: its name is whole.
        ListCase{
            "last slot cut after its name", {"ZEPQIX", "ZEPBXQX"}, 64 + 8, 2, {"ZEPQIX", "ZEPBXQX"}, {1, 2}},
        ListCase{"last slot cut inside its name", {"ZEPQIX", "ZEPBXQX"}, 64 + 3, 2, {"ZEPQIX"}, {1, 0}},
        ListCase{"unterminated slot in the middle", {"A", "!", "C"}, 192, 3, {"A", "C"}, {1, 0, 2}},
        ListCase{"63 characters fit", {std::string(63, 'M')}, 64, 1, {std::string(63, 'M')}, {1}},
        ListCase{"nothing read", {"A"}, 0, 1, {}, {0}}));

TEST(ModuleListFromRecord, DropsBytesAfterTheTerminator) {
    std::vector<char> raw(kModuleSlotSize, 'Z');
    // Seven bytes include the terminator, so the slot reads ZEPQIX, a zero, and then 57 leftover Z
    // bytes that must come back as zeros.
    std::memcpy(raw.data(), "ZEPQIX", 7);
    ModuleListRecord r = ModuleListFromRecord(raw.data(), long(raw.size()), 1);
    ASSERT_EQ(r.count, 1);
    for (size_t i = 6; i < kModuleSlotSize; ++i) EXPECT_EQ(r.slots[i], '\0') << i;
}

TEST(ModuleList, SelectedSlotNeverPastTheList) {
    std::vector<char> raw = Slots({"ONE", "TWO"});
    ReplaceModuleList(raw.data(), 2);
    SelectedModule = 2;
    EXPECT_STREQ(SelectedModuleSlot(), "TWO");
    // SelectedModule counts from 1, so both 9 and 0 lie outside a list of two and fall back to the
    // first slot.
    SelectedModule = 9;
    EXPECT_STREQ(SelectedModuleSlot(), "ONE");
    SelectedModule = 0;
    EXPECT_STREQ(SelectedModuleSlot(), "ONE");
    // ModuleSlot counts from 0, which puts index 2 just past the end.
    EXPECT_EQ(ModuleSlot(2), nullptr);
    // Also leaves the global list empty for whatever test runs next.
    ReplaceModuleList(nullptr, 0);
    EXPECT_EQ(SelectedModuleSlot(), nullptr);
    EXPECT_EQ(ModuleList, nullptr);
}

}  // namespace
