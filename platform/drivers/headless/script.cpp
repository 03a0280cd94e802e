// script.cpp — scripted input for whole-program tests.
//
// ZPM_INPUT names a file or FIFO, read in its own thread, one command a line;
// blank lines and lines starting with '#' are skipped.  Before each command
// the reader waits until the program has settled (its queue empty and
// waiting), so a script never races the program it drives.
//
//   move X Y          pointer to X Y (screen, origin lower left)
//   moverel DX DY     pointer by DX DY
//   down B / up B     press / release button B (1..3)
//   click B           press and release
//   dblclick B        two clicks
//   key NAME          press and release; NAME is a letter or digit, a
//                     punctuation character, or one of Return Escape Tab
//                     space BackSpace Delete Insert Home End Prior Next Left
//                     Right Up Down F1..F12; "ctrl+", "shift+", "alt+" prefix
//   keydown NAME / keyup NAME
//   wait MS           sleep MS milliseconds
//   snapshot PATH     write the screen as PNG
//   screen WxH [L,B,R,T ...]
//                     the screen becomes W×H, with these monitors (screen
//                     coordinates, right and top exclusive; none: one)
//   quit              post WM_QUIT to the program's first message queue
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "drivers/headless/headless.h"
#include "pm/win.h"

namespace zpm::headless {
namespace {

constexpr int kSettleMs = 10000;

struct Key {
    uint16_t vkey = 0;
    uint16_t chr = 0;
};

struct Named {
    const char* name;
    Key key;
};

const Named kNames[] = {
    {"Return", {VK_NEWLINE, '\r'}}, {"Enter", {VK_ENTER, '\r'}}, {"Escape", {VK_ESC, 0x1b}},
    {"Tab", {VK_TAB, '\t'}},        {"space", {VK_SPACE, ' '}},  {"BackSpace", {VK_BACKSPACE, 8}},
    {"Delete", {VK_DELETE, 0}},     {"Insert", {VK_INSERT, 0}},  {"Home", {VK_HOME, 0}},
    {"End", {VK_END, 0}},           {"Prior", {VK_PAGEUP, 0}},   {"Next", {VK_PAGEDOWN, 0}},
    {"Left", {VK_LEFT, 0}},         {"Right", {VK_RIGHT, 0}},    {"Up", {VK_UP, 0}},
    {"Down", {VK_DOWN, 0}},         {"shift", {VK_SHIFT, 0}},    {"ctrl", {VK_CTRL, 0}},
    {"alt", {VK_ALT, 0}},
};

bool ParseKey(const std::string& name, Key* out) {
    for (const Named& n : kNames)
        if (name == n.name) {
            *out = n.key;
            return true;
        }
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int f = std::atoi(name.c_str() + 1);
        if (f >= 1 && f <= 12 && name == "F" + std::to_string(f)) {
            *out = Key{uint16_t(VK_F1 + f - 1), 0};
            return true;
        }
        return false;
    }
    if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
        *out = Key{0, static_cast<unsigned char>(name[0])};
        return true;
    }
    return false;
}

// "ctrl+shift+a" → modifiers and the key.
bool ParseChord(const std::string& text, std::vector<uint16_t>* mods, Key* key) {
    std::string rest = text;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string m = rest.substr(0, plus);
        if (m == "ctrl")
            mods->push_back(VK_CTRL);
        else if (m == "shift")
            mods->push_back(VK_SHIFT);
        else if (m == "alt")
            mods->push_back(VK_ALT);
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    return ParseKey(rest, key);
}

void KeyEvent(InputEvent::Kind kind, uint16_t vkey, uint16_t chr) {
    InputEvent ev;
    ev.kind = kind;
    ev.vkey = vkey;
    ev.chr = chr;
    Inject(ev);
}

void Button(uint8_t b, bool down) {
    InputEvent ev;
    ev.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    ev.button = b;
    Inject(ev);
}

bool Fail(const std::string& line, const char* why) {
    std::fprintf(stderr, "zeplo: input script: %s: \"%s\"\n", why, line.c_str());
    return false;
}

}  // namespace

bool RunScriptLine(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#') return true;
    std::string extra;
    auto noMore = [&] { return !(in >> extra); };
    if (cmd == "wait") {
        long ms;
        if (!(in >> ms) || ms < 0 || !noMore()) return Fail(line, "want wait MS");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    if (Platform().waitIdle) Platform().waitIdle(kSettleMs, true);
    if (cmd == "move" || cmd == "moverel") {
        long x, y;
        if (!(in >> x >> y) || !noMore()) return Fail(line, "want two numbers");
        InputEvent ev;
        ev.kind = InputEvent::Kind::Motion;
        if (cmd == "moverel") {
            int32_t px, py;
            PointerPos(&px, &py);
            x += px;
            y += py;
        }
        ev.x = int32_t(x);
        ev.y = int32_t(y);
        Inject(ev);
        return true;
    }
    if (cmd == "down" || cmd == "up" || cmd == "click" || cmd == "dblclick") {
        int b;
        if (!(in >> b) || b < 1 || b > 3 || !noMore()) return Fail(line, "want a button 1..3");
        if (cmd == "down" || cmd == "up") {
            Button(uint8_t(b), cmd == "down");
            return true;
        }
        for (int i = cmd == "click" ? 1 : 2; i > 0; --i) {
            Button(uint8_t(b), true);
            Button(uint8_t(b), false);
        }
        return true;
    }
    if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
        std::string name;
        std::vector<uint16_t> mods;
        Key k;
        if (!(in >> name) || !noMore() || !ParseChord(name, &mods, &k)) return Fail(line, "unknown key");
        if (cmd == "keyup") {
            KeyEvent(InputEvent::Kind::KeyUp, k.vkey, k.chr);
            for (auto it = mods.rbegin(); it != mods.rend(); ++it) KeyEvent(InputEvent::Kind::KeyUp, *it, 0);
            return true;
        }
        for (uint16_t m : mods) KeyEvent(InputEvent::Kind::KeyDown, m, 0);
        KeyEvent(InputEvent::Kind::KeyDown, k.vkey, k.chr);
        if (cmd == "key") {
            KeyEvent(InputEvent::Kind::KeyUp, k.vkey, k.chr);
            for (auto it = mods.rbegin(); it != mods.rend(); ++it) KeyEvent(InputEvent::Kind::KeyUp, *it, 0);
        }
        return true;
    }
    if (cmd == "snapshot") {
        std::string path;
        if (!(in >> path) || !noMore()) return Fail(line, "want snapshot PATH");
        return Snapshot(path);
    }
    if (cmd == "screen") {
        int w = 0, h = 0;
        char x = 0;
        std::string size, m;
        std::vector<RECTL> monitors;
        if (!(in >> size) || std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &x) != 2)
            return Fail(line, "want screen WxH [L,B,R,T ...]");
        while (in >> m) {
            RECTL r{};
            if (std::sscanf(m.c_str(), "%d,%d,%d,%d%c", &r.xLeft, &r.yBottom, &r.xRight, &r.yTop, &x) != 4 ||
                r.xRight <= r.xLeft || r.yTop <= r.yBottom)
                return Fail(line, "want monitors as L,B,R,T");
            monitors.push_back(r);
        }
        return SetScreen(w, h, monitors) || Fail(line, "the screen cannot be that size");
    }
    if (cmd == "quit") {
        if (!noMore()) return Fail(line, "quit takes nothing");
        if (Platform().postQuit) Platform().postQuit();
        return true;
    }
    return Fail(line, "unknown command");
}

void StartScriptReader(const std::string& path) {
    std::thread([path] {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "zeplo: cannot read the input script \"%s\"\n", path.c_str());
            return;
        }
        std::string line;
        while (std::getline(in, line)) RunScriptLine(line);
    }).detach();
}

}  // namespace zpm::headless
