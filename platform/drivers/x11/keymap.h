// keymap.h — X keysyms to the platform's virtual keys and PM button numbers.
//
// Pure lookups, no display needed: the input code asks them for every key
// and button it reports, and the key-state query walks them backwards.
#pragma once

#include <cstdint>
#include <vector>

namespace zpm::x11 {

// VK_* for a keysym, 0 when the key is only a character key.
uint16_t VirtualKeyOf(unsigned long keysym);

// Every keysym that yields `vkey`, for asking the keyboard whether it is down.
std::vector<unsigned long> KeysymsOf(uint16_t vkey);

// X buttons are left, middle, right; the platform's 2 is the right button
// and 3 the middle one.  0 for wheel and extra buttons, which are no input
// the platform reports.
uint8_t PlatformButtonOf(unsigned xbutton);

// KC_SHIFT | KC_CTRL | KC_ALT of an X modifier mask (Mod1 is Alt).
int16_t ShiftFlagsOf(unsigned mask);

// The same for a key event: X gives the mask from before the event, so a
// shift key's own press or release (`vkey`) is added or taken away.
int16_t ShiftFlagsOfKey(unsigned mask, uint16_t vkey, bool press);

}  // namespace zpm::x11
