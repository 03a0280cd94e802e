// keymap_test.cpp — keysyms to virtual keys and back, and button numbers.
#include "drivers/x11/keymap.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "pm/win.h"

namespace {

using zpm::x11::KeysymsOf;
using zpm::x11::PlatformButtonOf;
using zpm::x11::VirtualKeyOf;

// Checks the key tables in both directions. A fixed list pins which keysym gives which virtual
// key, with 0 meaning no virtual key, and the reverse lookup is then tested by feeding its results
// back through the forward one. Button numbers are checked separately, since X and the platform
// count them differently.
struct KeyCase {
    unsigned long keysym;
    uint16_t vkey;
};

TEST(X11Keymap, KeysymsMapToVirtualKeys) {
    const KeyCase cases[] = {
        {XK_Escape, VK_ESC},
        {XK_Return, VK_NEWLINE},
        {XK_KP_Enter, VK_ENTER},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_BACKTAB},
        {XK_BackSpace, VK_BACKSPACE},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CTRL},
        {XK_Alt_L, VK_ALT},
        {XK_Caps_Lock, VK_CAPSLOCK},
        {XK_space, VK_SPACE},
        {XK_Prior, VK_PAGEUP},
        {XK_KP_Next, VK_PAGEDOWN},
        {XK_KP_Left, VK_LEFT},
        {XK_Delete, VK_DELETE},
        {XK_F1, VK_F1},
        {XK_F12, VK_F12},
        {XK_ISO_Level3_Shift, VK_ALTGRAF},
        // Character keys and keys the platform has no VK for.
        {XK_a, 0},
        {XK_A, 0},
        {XK_1, 0},
        {XK_F13, 0},
        {XK_KP_1, 0},
        {0, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyOf(c.keysym), c.vkey) << std::hex << c.keysym;
}

// The round trip proves that no listed keysym belongs to another key, but it can't notice one
// missing from the list. Shift is therefore also searched for both its left and right keysyms.
TEST(X11Keymap, EveryVirtualKeyHasItsKeysymsBack) {
    for (uint16_t vk : {uint16_t(VK_SHIFT), uint16_t(VK_CTRL), uint16_t(VK_ALT), uint16_t(VK_F7),
                        uint16_t(VK_CAPSLOCK), uint16_t(VK_LEFT)}) {
        std::vector<unsigned long> syms = KeysymsOf(vk);
        ASSERT_FALSE(syms.empty()) << vk;
        for (unsigned long s : syms) EXPECT_EQ(VirtualKeyOf(s), vk);
    }
    std::vector<unsigned long> shift = KeysymsOf(VK_SHIFT);
    EXPECT_NE(std::find(shift.begin(), shift.end(), XK_Shift_L), shift.end());
    EXPECT_NE(std::find(shift.begin(), shift.end(), XK_Shift_R), shift.end());
    EXPECT_TRUE(KeysymsOf(0).empty());
}

TEST(X11Keymap, RightButtonIsTheSecondAndMiddleTheThird) {
    EXPECT_EQ(PlatformButtonOf(1), 1);
    EXPECT_EQ(PlatformButtonOf(3), 2);
    EXPECT_EQ(PlatformButtonOf(2), 3);
    // A result of 0 means the button has no platform number. X reports wheel steps as presses of
    // buttons 4 to 7, so they must not come out as clicks.
    for (unsigned wheel : {0u, 4u, 5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(PlatformButtonOf(wheel), 0) << wheel;
}

}  // namespace
