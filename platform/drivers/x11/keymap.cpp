// keymap.cpp — the keysym ↔ VK_* table and the button numbering.
#include "drivers/x11/keymap.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "pm/win.h"

namespace zpm::x11 {
namespace {

// Translates X11 keysyms, button numbers and modifier masks into the platform's codes, and virtual
// keys back into keysyms. One table serves both directions: VirtualKeyOf stops at the first match,
// while KeysymsOf gathers every keysym of a key. The functions keep no state.
struct KeyEntry {
    unsigned long keysym;
    uint16_t vkey;
};

// Keypad keys map like their main-block twins; their own keysyms appear when
// Num Lock is off.  The first entry of a VK is the one the state query
// prefers, but all are asked.
constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACKSPACE},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_BACKTAB},
    {XK_Return, VK_NEWLINE},
    {XK_KP_Enter, VK_ENTER},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CTRL},
    {XK_Control_R, VK_CTRL},
    {XK_Alt_L, VK_ALT},
    {XK_Alt_R, VK_ALT},
    {XK_Meta_L, VK_ALT},
    {XK_Meta_R, VK_ALT},
    {XK_ISO_Level3_Shift, VK_ALTGRAF},
    {XK_Mode_switch, VK_ALTGRAF},
    {XK_Pause, VK_PAUSE},
    {XK_Break, VK_BREAK},
    {XK_Caps_Lock, VK_CAPSLOCK},
    {XK_Escape, VK_ESC},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Prior, VK_PAGEUP},
    {XK_KP_Prior, VK_PAGEUP},
    {XK_Next, VK_PAGEDOWN},
    {XK_KP_Next, VK_PAGEDOWN},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Print, VK_PRINTSCRN},
    {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
    {XK_Scroll_Lock, VK_SCRLLOCK},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Sys_Req, VK_SYSRQ},
};

}  // namespace

uint16_t VirtualKeyOf(unsigned long keysym) {
    // F1 to F12 are consecutive in both numberings, so an offset replaces table rows: XK_F3
    // becomes VK_F1 + 2.
    if (keysym >= XK_F1 && keysym <= XK_F12) return uint16_t(VK_F1 + (keysym - XK_F1));
    for (const KeyEntry& k : kKeys)
        if (k.keysym == keysym) return k.vkey;
    // Zero means no mapping; handleKey then tries again with the key's unshifted keysym.
    return 0;
}

// Results come in table order, so VK_SHIFT yields the left key, then the right. An unknown key
// yields an empty list.
std::vector<unsigned long> KeysymsOf(uint16_t vkey) {
    std::vector<unsigned long> out;
    if (vkey >= VK_F1 && vkey <= VK_F12) out.push_back(XK_F1 + (vkey - VK_F1));
    for (const KeyEntry& k : kKeys)
        if (k.vkey == vkey) out.push_back(k.keysym);
    return out;
}

// X counts the middle button as 2 and the right as 3; here they swap. Others, the wheel's 4 and 5
// included, give 0, which handleCore drops.
uint8_t PlatformButtonOf(unsigned xbutton) {
    switch (xbutton) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return 0;
    }
}

// Alt is taken to be Mod1; lock and button bits are ignored.
int16_t ShiftFlagsOf(unsigned mask) {
    return int16_t(((mask & ShiftMask) ? KC_SHIFT : 0) | ((mask & ControlMask) ? KC_CTRL : 0) |
                   ((mask & Mod1Mask) ? KC_ALT : 0));
}

// X reports the modifiers from before the event, so the key's own flag is corrected: pressing Alt
// with Ctrl held gives KC_CTRL | KC_ALT, and releasing it gives KC_CTRL.
int16_t ShiftFlagsOfKey(unsigned mask, uint16_t vkey, bool press) {
    const int16_t own = vkey == VK_SHIFT ? KC_SHIFT : vkey == VK_CTRL ? KC_CTRL : vkey == VK_ALT ? KC_ALT : 0;
    const int16_t before = ShiftFlagsOf(mask);
    return int16_t(press ? before | own : before & ~own);
}

}  // namespace zpm::x11
