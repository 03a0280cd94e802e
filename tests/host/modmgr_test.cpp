// modmgr_test.cpp — the module manager (1007) and the file picker (700) run
// in the test process on the headless display, driven from a helper thread
// with injected keys and clicks: the in-memory module list, the list box,
// the boxes shown (on stderr), the lists and field of the picker, and the
// profile the settings then write.
//
// Each test has a module folder of its own first on LIBPATH, holding the
// straight-line flex module, the test module, the test module without its
// configuration entry, a file that is no library, a text file, a plain, a
// hidden and a read-only subfolder; beside it a folder off LIBPATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZEPLODLG.h"
#include "dialogs.h"
#include "hoststate.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "runner.h"
#include "settings.h"

using namespace hosttest;

namespace {

using Strings = std::vector<std::string>;

using Bytes = std::vector<unsigned char>;

// One section of the profile file.
std::map<std::string, Bytes> Section(const std::string& ini, const std::string& app) {
    // The result of Read is not looked at, so a missing file or section comes back as an empty
    // map; callers tell a key that was not written by its count of 0.
    std::map<std::string, Bytes> keys;
    Profile::Read(ini, &keys, app);
    return keys;
}

// Slots are read from 0 here, while SelectedModule counts from 1: a selection of 2 means the
// second name returned.
Strings ModuleNames() {
    Strings out;
    for (USHORT i = 0; i < ModuleCount; ++i) out.emplace_back(ModuleSlot(i));
    return out;
}

// Turns a Linux path into the form the picker shows, with drive C: standing for the root of the
// file system: "/tmp/x/mods" becomes "C:\tmp\x\mods".
std::string Platform(const std::string& linuxPath) {
    std::string p = "C:" + linuxPath;
    for (char& ch : p)
        if (ch == '/') ch = '\\';
    return p;
}

HWND TopDialog() { return ZpmTestTopDialog(); }
// 0 stands for "no dialog at all", so a wait for a dialog number simply goes on while nothing is
// up.
USHORT TopId() { return TopDialog() ? WinQueryWindowUShort(TopDialog(), QWS_ID) : 0; }

// Reads a list box through messages alone, so it returns the rows as the control holds them, in
// its own order. The buffer is cleared for each row, which makes a query that writes nothing show
// up as an empty string instead of the previous row.
Strings Items(HWND list) {
    Strings out;
    SHORT n = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    for (SHORT i = 0; i < n; ++i) {
        char text[300] = {};
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        out.emplace_back(text);
    }
    return out;
}

std::string FieldText(HWND dlg, USHORT id) {
    char text[800] = {};
    WinQueryDlgItemText(dlg, id, sizeof text, text);
    return text;
}

// What the helper saw of a dialog at a "record" line.
struct Seen {
    // A record fills just the part that belongs to its dialog: field, title, dirs, files and menu
    // for the picker, modules and selection for the manager. The rest keeps these defaults, so a
    // selection of -1 means either no chosen row or not the manager.
    USHORT dialog = 0;
    std::string field, title;
    Strings dirs, files, modules, menu;
    SHORT selection = -1;
};

bool Has(const Strings& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The host code runs inside the test process, so its globals outlive a test; SetUp puts the module
// list, selection, profile and drives back to a known state. A test then calls install() for the
// starting list and RunManager() or RunPicker() with a script, and afterwards compares the
// globals, the boxes caught in errFile and the entries in `seen`.
class ModuleManager : public ::testing::Test {
protected:
    // The suites derived from this class inherit this function, so it runs once for each of them
    // in the same process. The check on g_hab keeps the first anchor block and queue; dialogs run
    // on this thread, and the helper posts to the same g_hmq.
    static void SetUpTestSuite() {
        if (!g_hab) {
            g_hab = WinInitialize(0);
            g_hmq = WinCreateMsgQueue(g_hab, 0);
        }
    }

    void SetUp() override {
        char tmpl[] = "/tmp/zeplo-modmgr-XXXXXX";
        // mkdtemp overwrites the X's in place, which is why the template is a writable array and
        // not a string constant.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        mods = root + "/mods";
        other = root + "/other";
        const std::string drive = root + "/d";
        // Parents stand before their subfolders because mkdir creates one level at a time.
        for (const std::string& d : {mods, other, drive, mods + "/sub", mods + "/.hidden", mods + "/ro"})
            ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
        const std::string dlls = std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : "";
        const std::pair<std::string, std::string> links[] = {
            {dlls + "/ZEPQIX.DLL", "ZEPQIX.DLL"},
            {std::string(HOST_TEST_LIBDIR) + "/ZEPTMOD.DLL", "ZEPTMOD.DLL"},
            {std::string(HOST_TEST_LIBDIR) + "/ZEPNOCFG.DLL", "ZEPNOCFG.DLL"}};
        // symlink does not look at its target, so this assertion covers the making of the link,
        // not the presence of the library. The picker has to list these links like ordinary files.
        for (const auto& [target, name] : links)
            ASSERT_EQ(symlink(target.c_str(), (mods + "/" + name).c_str()), 0) << target;
        WriteFile(mods + "/BOGUS.DLL", "not a library\n");
        WriteFile(mods + "/README.TXT", "modules\n");
        // Off LIBPATH: a module of its own name, and a copy of one that is on it.
        WriteFile(other + "/OUTSIDE.DLL", ReadFile(std::string(HOST_TEST_LIBDIR) + "/ZEPTMOD.DLL"));
        // The same file name exists in both folders, but this copy lies off LIBPATH. Choosing it
        // must be refused although a module called ZEPTMOD could be found.
        WriteFile(other + "/ZEPTMOD.DLL", ReadFile(std::string(HOST_TEST_LIBDIR) + "/ZEPTMOD.DLL"));
        chmod((mods + "/ro").c_str(), 0555);
        WriteFile(drive + "/GAME.DLL", "");
        WriteFile(drive + "/NOTES.TXT", "");

        ini = root + "/user.ini";
        log = root + "/calls.log";
        setenv("USER_INI", ini.c_str(), 1);
        setenv("ZEPTEST_LOG", log.c_str(), 1);
        // The test's own folder comes first, then the folder of the test libraries; `other` is
        // left out, and the "not in LIBPATH" cases depend on that.
        setenv("LIBPATH", (mods + ":" + HOST_TEST_LIBDIR).c_str(), 1);
        setenv("ZPM_DRIVES", ("D=" + drive).c_str(), 1);
        // The resets follow the setenv calls so that whatever is read after them comes from this
        // test's variables. TearDown keeps the same order for the drives: first the variable, then
        // the reset.
        ZpmTestResetProfile();
        ZpmTestResetDrives();
        // The picker opens in the current directory, and typed names such as "sub" or "..\other"
        // are resolved from there.
        ASSERT_EQ(DosChDir(mods.c_str(), 0), NO_ERROR);
        ReplaceModuleList(nullptr, 0);
        SelectedModule = 0;
        g_moduleListEdited = false;  // as at start-up, for each test of this process

        // The boxes go to stderr; keep them for the test.
        errFile = root + "/stderr.txt";
        // Text still buffered belongs to the old stderr and must leave before descriptor 2 is
        // redirected. TearDown flushes for the opposite reason, so that late output lands in the
        // test's file and not on the restored stream.
        fflush(stderr);
        savedErr = dup(2);
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        // Descriptor 2 now refers to the file as well, so it stays open after this close.
        close(fd);
    }

    void TearDown() override {
        fflush(stderr);
        dup2(savedErr, 2);
        close(savedErr);
        unsetenv("ZPM_DRIVES");
        ZpmTestResetDrives();
        chmod((mods + "/ro").c_str(), 0755);
        // The stderr file lies below root too, so the deletion comes after the real stderr is back
        // in place.
        std::system(("rm -rf '" + root + "'").c_str());
    }

    // Builds the list in its stored form, 64 bytes a slot padded with NULs: "ZEPQIX" is 6
    // characters and 58 NULs. Names must stay below 64 characters, as a longer one would make the
    // padding length wrap around. `selected` counts from 1, with 0 for an empty list.
    void install(const Strings& names, USHORT selected) {
        std::string raw;
        for (const auto& n : names) raw += n + std::string(64 - n.size(), '\0');
        ReplaceModuleList(raw.data(), USHORT(names.size()));
        SelectedModule = selected;
    }

    std::string err() { return ReadFile(errFile); }
    // The newline ties the match to the end of a line, so a box ending in "rc = 2" is not counted
    // when the text on stderr is "rc = 206".
    int boxes(const std::string& line) { return Count(err(), line + "\n"); }

    // Clicks on the row of `list` that holds `text`, scrolled into view.
    static bool ClickItem(HWND list, const std::string& text) {
        Strings items = Items(list);
        auto it = std::find(items.begin(), items.end(), text);
        if (it == items.end()) return false;
        SHORT index = SHORT(it - items.begin());
        WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(index), MPVOID);
        ZpmTestWaitIdle();
        // The list may not scroll as far as it was asked to, for instance when all rows fit, so
        // the real top row is read back. With index 3 and top 1 the click goes to the third
        // visible row.
        SHORT top = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, MPVOID, MPVOID)));
        HPS hps = WinGetPS(list);
        FONTMETRICS fm{};
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        WinReleasePS(hps);
        // The row height is worked out from the font and not asked of the control. It has to agree
        // with how the list box spaces its rows, or the click lands on a neighbour.
        const LONG row = std::max<LONG>(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender) + 2;
        RECTL r;
        WinQueryWindowRect(list, &r);
        // Window coordinates grow upwards from the bottom left, so rows are counted down from
        // yTop, past 2 pels of border, to the middle of the row. With a row height of 16 and two
        // rows above it, y is yTop - 2 - 32 - 8 = yTop - 42.
        POINTL p{r.xLeft + 10, r.yTop - 2 - (index - top) * row - row / 2};
        WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
        // The pointer is moved first because the button events carry no position of their own.
        ZpmTestInjectMotion(p.x, p.y);
        ZpmTestInjectButton(1, TRUE);
        ZpmTestInjectButton(1, FALSE);
        return true;
    }

    // Runs one line of a driving script: "dialog N" waits for dialog N on
    // top, "file NAME" and "dir NAME" click on an item of the picker's
    // lists, "item NAME" on one of the manager's list, "control ID" on a
    // control of the top dialog, "record" keeps what
    // the top dialog shows; the rest is the platform's script language.
    void Step(const std::string& line) {
        std::istringstream in(line);
        std::string cmd, arg;
        in >> cmd;
        // The argument is the whole rest of the line, blanks included, so names with spaces work;
        // without one it stays empty. "dialog" and "control" need a number there, since stoi
        // throws otherwise.
        std::getline(in >> std::ws, arg);
        ZpmTestWaitIdle();
        if (cmd == "dialog") {
            USHORT want = USHORT(std::stoi(arg));
            // The dialog opens on the other thread, so its arrival is polled every 5 ms for at
            // most 10 seconds. A miss is recorded as a failure and the script goes on.
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (TopId() != want && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ADD_FAILURE_IF(TopId() != want,
                           "dialog " + arg + " is not on top, " + std::to_string(TopId()) + " is");
            // A dialog can be on top before its lists are filled; waiting for idle lets that work
            // finish before the next line clicks or records.
            ZpmTestWaitIdle();
        } else if (cmd == "file" || cmd == "dir" || cmd == "item") {
            // The command decides the list: "file" and "dir" make sense with the picker on top,
            // "item" with the manager.
            USHORT id = cmd == "file" ? FP_FILES : cmd == "dir" ? FP_DIRS : MGR_LIST;
            ADD_FAILURE_IF(!ClickItem(WinWindowFromID(TopDialog(), id), arg), "no item \"" + arg + "\"");
        } else if (cmd == "control") {
            HWND ctl = WinWindowFromID(TopDialog(), USHORT(std::stoi(arg)));
            ADD_FAILURE_IF(!ctl, "no control " + arg);
            SWP swp{};
            WinQueryWindowPos(ctl, &swp);
            // The centre is given in the control's own coordinates, from its size alone; the
            // mapping below adds its place on the desktop.
            POINTL p{swp.cx / 2, swp.cy / 2};
            WinMapWindowPoints(ctl, HWND_DESKTOP, &p, 1);
            ZpmTestInjectMotion(p.x, p.y);
            ZpmTestInjectButton(1, TRUE);
            ZpmTestInjectButton(1, FALSE);
        } else if (cmd == "record") {
            HWND dlg = TopDialog();
            Seen s;
            s.dialog = TopId();
            if (s.dialog == IDD_FILEPICKER) {
                s.field = FieldText(dlg, FP_ENTRY);
                s.dirs = Items(WinWindowFromID(dlg, FP_DIRS));
                s.files = Items(WinWindowFromID(dlg, FP_FILES));
                char title[100] = {};
                WinQueryWindowText(dlg, sizeof title, title);
                s.title = title;
                HWND menu = WinWindowFromID(dlg, FID_SYSMENU);
                SHORT n = SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)));
                for (SHORT i = 0; i < n; ++i) {
                    // Menu texts are asked for by item id, so each position is first turned into
                    // its id.
                    USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
                    char text[100] = {};
                    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
                    s.menu.emplace_back(text);
                }
            } else if (s.dialog == IDD_MODMANAGER) {
                s.modules = Items(WinWindowFromID(dlg, MGR_LIST));
                // The message answers with an unsigned 16-bit value; the cast to SHORT turns
                // 0xFFFF, "nothing selected", into the -1 the tests compare with.
                s.selection = SHORT(SHORT1FROMMR(
                    WinSendDlgItemMsg(dlg, MGR_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
            }
            // Each "record" line adds one entry, whatever is on top, so tests can check the number
            // of entries and take back() for the last state.
            seen.push_back(s);
        } else if (cmd == "key" && arg.rfind("alt+", 0) == 0) {
            // Alt is held until the key has been through, however slow the
            // machine: each line waits for the system to settle first.
            for (const std::string& l :
                 {std::string("keydown alt"), "key " + arg.substr(4), std::string("keyup alt")})
                ADD_FAILURE_IF(!ZpmTestRunScriptLine(l.c_str()), "bad line \"" + l + "\"");
        } else {
            ADD_FAILURE_IF(!ZpmTestRunScriptLine(line.c_str()), "bad line \"" + line + "\"");
        }
    }

    // An ordinary function in spite of its name: the arguments are evaluated before the call, so a
    // click passed as the condition happens whether or not it fails. ADD_FAILURE is not fatal,
    // which lets the helper play the script to its end and get the dialog closed.
    static void ADD_FAILURE_IF(bool failed, const std::string& why) {
        if (failed) ADD_FAILURE() << why;
    }

    // Shows a dialog on this thread while a helper plays `script`; a dialog
    // still open 10 s after the script is cancelled so that a fault fails
    // the test instead of hanging it.  Once the dialog is over this thread
    // waits in its queue: the system is idle only then, and the script's
    // last lines wait for that.
    void Drive(const std::function<void()>& show, const std::string& script) {
        // Two threads take part: this one shows the dialog and runs its message loop, while the
        // helper injects input and waits between lines. `done` is what they share to agree on the
        // end.
        std::atomic<bool> done{false};
        std::thread helper([&] {
            struct Done {
                std::atomic<bool>& flag;
                // The flag is set before the message is posted. The other way round, this thread
                // could take the WM_NULL, find the flag still false and block in WinGetMsg with
                // nothing left to wake it.
                ~Done() {
                    flag.store(true);
                    WinPostQueueMsg(g_hmq, WM_NULL, MPVOID, MPVOID);
                }
            } wake{done};
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Input injected before the dialog's modal loop runs would not reach it, so the first
            // line waits for a modal depth above 0.
            while (ZpmTestModalDepth() == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::istringstream in(script);
            std::string line;
            while (std::getline(in, line))
                if (!line.empty()) Step(line);
            end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (ZpmTestModalDepth() != 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Dialogs may be nested, the picker above the manager, so each round closes the one on
            // top and gives it 200 ms to go. Every round also records a failure.
            while (ZpmTestModalDepth() != 0) {
                ADD_FAILURE() << "dialog " << TopId() << " did not end";
                WinPostMsg(TopDialog(), WM_CLOSE, MPVOID, MPVOID);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        // Returns when the dialog has ended, which can be while the helper is still busy with the
        // last lines of the script.
        show();
        for (QMSG q; !done.load();)
            if (WinGetMsg(g_hab, &q, 0, 0, 0)) WinDispatchMsg(g_hab, &q);
        // The helper refers to locals of this call and appends to `seen`; after the join both are
        // free to go and `seen` can be read without a lock.
        helper.join();
    }

    // The dialog's result is dropped, since its effects are read from the module list,
    // SelectedModule and the profile.
    void RunManager(const std::string& script) {
        Drive([] { WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ModuleManagerDlgProc, 0, IDD_MODMANAGER, nullptr); },
              script);
    }

    // The picker alone, as the manager opens it.
    USHORT RunPicker(const std::string& script, std::string* chosen = nullptr) {
        USHORT result = 0;
        Drive(
            [&] {
                // One buffer serves both ways: it goes in holding the starting pattern and comes
                // back holding the chosen name, or empty after a cancel. It lives in the lambda,
                // so the name is copied to `chosen` before the lambda returns.
                char file[160] = "*.DLL";
                PickerRequest request{file, "Select a DLL to install:"};
                result =
                    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, FilePickerDlgProc, 0, IDD_FILEPICKER, &request);
                if (chosen) *chosen = request.file;
            },
            script);
        return result;
    }

    std::string root, mods, other, ini, log, errFile;
    int savedErr = -1;
    std::vector<Seen> seen;
};

// Folders stand in square brackets and drives in braces; as '[' sorts before '{', the drives come
// last. ".hidden" is left out.
const Strings kModsDirs{"[..]", "[ro]", "[sub]", "{C}", "{D}"};
// Files are matched by name alone: BOGUS.DLL is listed although it is no library, README.TXT is
// not.
const Strings kModsDlls{"BOGUS.DLL", "ZEPNOCFG.DLL", "ZEPQIX.DLL", "ZEPTMOD.DLL"};

// ---- Install, remove ---------------------------------------------------------------

struct ListCase {
    // Also serves as the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* what;
    Strings before;
    // Counted from 1; 0 goes with an empty list.
    USHORT selectedBefore;
    std::string script;  // inside 1007, ending with its OK
    Strings after;
    USHORT selectedAfter;
    std::string box;  // the one box shown on the way, "" for none
};

class ListChange : public ModuleManager, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListChange, LeavesTheListAndTheProfileAsTheUserMadeThem) {
    const ListCase& c = GetParam();
    install(c.before, c.selectedBefore);
    // The record is taken while the manager is still open, so the list box is compared before OK
    // closes it; the globals are compared afterwards.
    RunManager(c.script + "\nrecord\nkey alt+o\n");
    EXPECT_EQ(ModuleNames(), c.after) << c.what << "\n" << err();
    EXPECT_EQ(SelectedModule, c.selectedAfter) << c.what;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().modules, c.after) << "the list box shows the slots in order";
    // Each box text in the table contains "DLL", so finding none on stderr means that no such box
    // was shown.
    if (c.box.empty())
        EXPECT_EQ(Count(err(), "DLL"), 0) << err();
    else
        EXPECT_EQ(boxes(c.box), 1) << err();
    EXPECT_EQ(ZpmTestOpenSearchCount(), 0) << "every search of the picker is closed";

    // What the settings make of it at the end.
    SaveSettings();
    auto keys = Section(ini, "ZEPLO");
    // A list that was empty all along differs from one emptied by the user: "remove_the_only" goes
    // past this return and must find NUMDLLS 0, no ZEPLODLLS and SELECTEDDLL 0.
    if (c.before.empty() && c.after.empty()) {
        EXPECT_EQ(keys.count("NUMDLLS"), 0u) << "an untouched empty list is not written";
        return;
    }
    EXPECT_EQ(keys["NUMDLLS"], Le16(unsigned(c.after.size())));
    if (c.after.empty())
        EXPECT_EQ(keys.count("ZEPLODLLS"), 0u);
    else
        EXPECT_EQ(keys["ZEPLODLLS"], SlotRecord(c.after));
    EXPECT_EQ(keys["SELECTEDDLL"], Le16(c.selectedAfter));
}

const std::string kPick = "key alt+i\ndialog 700\n";                 // the picker from the manager
const std::string kInstall = "key alt+i\n";                          // the picker's ~Install
const std::string kAgain = "dialog 700\nkey Escape\ndialog 1007\n";  // picker back; cancelled
// One key line per character, so "Q:" gives "key Q" and "key :". The cases rely on typed text
// replacing what the field showed, as the recorded field "Q:" of the unmapped drive confirms.
std::string Typed(const std::string& text) {
    std::string s;
    for (char c : text) s += std::string("key ") + c + "\n";
    return s;
}
// With ".DLL" this makes 68 characters, and even without it the name would fill all 64 bytes of a
// slot and leave no room for the closing NUL.
const std::string kLong(64, 'L');

// A successful install appends the name and selects it, so the new selection equals the new count.
// ".DLL" is dropped in upper case but kept in "zeptmod.dll". In the double-click case the "file"
// line supplies the first click and "click 1" the second. The off-LIBPATH cases press Install
// twice, once to enter the typed folder and once for the file. After a refusal the picker is still
// up, which is why those scripts end with kAgain.
INSTANTIATE_TEST_SUITE_P(
    Table, ListChange,
    ::testing::Values(
        ListCase{"install_from_the_file_list",
                 {"ZEPTMOD"},
                 1,
                 kPick + "file ZEPQIX.DLL\n" + kInstall + "dialog 1007",
                 {"ZEPTMOD", "ZEPQIX"},
                 2,
                 ""},
        ListCase{"install_into_an_empty_list",
                 {},
                 0,
                 kPick + "file ZEPQIX.DLL\n" + kInstall + "dialog 1007",
                 {"ZEPQIX"},
                 1,
                 ""},
        ListCase{"double_click_installs",
                 {},
                 0,
                 kPick + "file ZEPTMOD.DLL\nclick 1\ndialog 1007",
                 {"ZEPTMOD"},
                 1,
                 ""},
        ListCase{"already_installed",
                 {"ZEPQIX", "ZEPTMOD"},
                 1,
                 kPick + "file ZEPQIX.DLL\n" + kInstall + kAgain,
                 {"ZEPQIX", "ZEPTMOD"},
                 1,
                 "Can not install selected DLL: DLL is already installed. rc = 5"},
        ListCase{"not_a_library",
                 {},
                 0,
                 kPick + "file BOGUS.DLL\n" + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not Zeplo! graphics DLL. rc = 193"},
        ListCase{"no_configuration_entry",
                 {},
                 0,
                 kPick + "file ZEPNOCFG.DLL\n" + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not Zeplo! graphics DLL. rc = 127"},
        ListCase{"missing_file",
                 {},
                 0,
                 kPick + Typed("NOSUCH.DLL") + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not in LIBPATH. rc = 2"},
        ListCase{"lower_case_keeps_its_extension",
                 {"ZEPQIX"},
                 1,
                 kPick + Typed("zeptmod.dll") + kInstall + "dialog 1007",
                 {"ZEPQIX", "zeptmod.dll"},
                 2,
                 ""},
        ListCase{"typed_path_in_the_module_folder",
                 {},
                 0,
                 kPick + Typed("..\\mods\\ZEPTMOD.DLL") + kInstall + "dialog 1007",
                 {"ZEPTMOD"},
                 1,
                 ""},
        ListCase{"module_off_libpath",
                 {},
                 0,
                 kPick + Typed("..\\other") + kInstall + "file OUTSIDE.DLL\n" + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not in LIBPATH. rc = 2"},
        ListCase{"copy_off_libpath_of_a_module_on_it",
                 {},
                 0,
                 kPick + Typed("..\\other") + kInstall + "file ZEPTMOD.DLL\n" + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not in LIBPATH. rc = 2"},
        ListCase{"name_too_long_for_a_slot",
                 {},
                 0,
                 kPick + Typed(kLong + ".DLL") + kInstall + kAgain,
                 {},
                 0,
                 "Can not load selected DLL: DLL is not in LIBPATH. rc = 206"},
        ListCase{"picker_cancelled", {"ZEPQIX"}, 1, kPick + "key Escape\ndialog 1007", {"ZEPQIX"}, 1, ""},
        ListCase{"remove_the_only", {"ZEPQIX"}, 1, "item ZEPQIX\nkey alt+r", {}, 0, ""},
        ListCase{"remove_a_middle_one",
                 {"ZEPQIX", "ZEPTMOD", "ZEPNOCFG"},
                 1,
                 "item ZEPTMOD\nkey alt+r",
                 {"ZEPQIX", "ZEPNOCFG"},
                 2,
                 ""},
        ListCase{"remove_then_install_again",
                 {"ZEPQIX", "ZEPTMOD"},
                 2,
                 "item ZEPQIX\nkey alt+r\n" + kPick + "file ZEPQIX.DLL\n" + kInstall + "dialog 1007",
                 {"ZEPTMOD", "ZEPQIX"},
                 2,
                 ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ModuleManager, StartsWithTheSelectedSlotChosen) {
    install({"ZEPQIX", "ZEPTMOD", "ZEPNOCFG"}, 2);
    RunManager("record\nkey alt+o\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].modules, Strings({"ZEPQIX", "ZEPTMOD", "ZEPNOCFG"}));
    // Slot 2 is row 1, as list box rows count from 0.
    EXPECT_EQ(seen[0].selection, 1);
}

TEST_F(ModuleManager, InstallLeavesTheListBoxSelectionAlone) {
    install({"ZEPQIX"}, 1);
    RunManager(kPick + "file ZEPTMOD.DLL\n" + kInstall + "dialog 1007\nrecord\nkey Escape\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].modules, Strings({"ZEPQIX", "ZEPTMOD"}));
    EXPECT_EQ(seen[0].selection, -1);  // refilled; only SelectedModule moved
    // Holds although the manager was left with Escape: an install takes effect at once and
    // cancelling does not undo it.
    EXPECT_EQ(SelectedModule, 2);
}

// ---- Configure Selected DLL ----------------------------------------------------------

TEST_F(ModuleManager, ConfigureRunsInitConfigAndTermOfTheSelectedModule) {
    // Slot 1 is the selected module, but the script clicks on ZEPTMOD; its log shows that
    // Configure follows the row chosen in the list box.
    install({"ZEPQIX", "ZEPTMOD"}, 1);
    RunManager("item ZEPTMOD\nkey alt+c\nkey alt+o\n");
    EXPECT_EQ(ReadFile(log), "init\nconfig\nterm\n");
    EXPECT_EQ(ZpmTestLoadedModuleCount(), 0) << "the module is freed again";
}

TEST_F(ModuleManager, ConfigureOpensTheModulesDialogAndItsOkStoresItsOptions) {
    install({"ZEPTMOD", "ZEPQIX"}, 1);
    // The flex dialog: a click into "Number of lines:" (261), a new value, its OK.
    RunManager(
        "item ZEPQIX\nkey alt+c\ndialog 256\ncontrol 261\nkey End\n"
        "key BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey 1\nkey 2\nkey 3\nkey alt+o\n"
        "dialog 1007\nkey alt+o\n");
    // numLines is the record's first field.
    Bytes options = Section(ini, "ZEPQIX")["OPTIONS"];
    ASSERT_GE(options.size(), 2u) << ReadFile(ini) << err();
    // Stored low byte first: 123 is 0x7B, so the record begins with 7B 00. The size was asserted
    // above because the range reads two bytes.
    EXPECT_EQ(Bytes(options.begin(), options.begin() + 2), Le16(123));
    EXPECT_EQ(ModuleNames(), Strings({"ZEPTMOD", "ZEPQIX"}));
}

// ---- The picker ------------------------------------------------------------------------

TEST_F(ModuleManager, PickerListsDrivesPlainFoldersAndMatchingFiles) {
    USHORT result = RunPicker("record\nkey Escape\n");
    EXPECT_EQ(result, FALSE);
    ASSERT_EQ(seen.size(), 1u);
    const Seen& s = seen[0];
    EXPECT_EQ(s.field, Platform(mods) + "\\*.DLL");
    // Drives sorted in with the folders; the hidden folder left out, the
    // read-only one (to its owner) listed.
    EXPECT_EQ(s.dirs, Strings({"[..]", "[ro]", "[sub]", "{C}", "{D}"}));
    EXPECT_EQ(s.files, Strings({"BOGUS.DLL", "ZEPNOCFG.DLL", "ZEPQIX.DLL", "ZEPTMOD.DLL"}));
    // A folder search left open would add up over the moves through folders, so the tests count
    // the open ones at the end.
    EXPECT_EQ(ZpmTestOpenSearchCount(), 0);
}

// One row for the picker on its own; `what` names the test here too, and an empty `box` means no
// error may be shown.
struct PickCase {
    const char* what;
    std::string script;  // ends with "record"
    std::string field;   // relative to C: and the test's root, "\" for "/"
    Strings dirs, files;
    std::string box;
};

class PickerMove : public ModuleManager, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickerMove, RefillsTheListsAndStays) {
    const PickCase& c = GetParam();
    USHORT result = RunPicker(c.script + "\nkey Escape\n");
    EXPECT_EQ(result, FALSE) << "the picker stayed until cancelled";
    ASSERT_FALSE(seen.empty());
    const Seen& s = seen.back();
    std::string want = c.field;
    // A leading backslash marks a path below the test's root, whose name differs in each run:
    // "\mods\*.TXT" gets the root put in front. "D:\*.DLL" and the refused "Q:" are compared as
    // they stand.
    if (want.rfind("\\", 0) == 0) want = Platform(root) + want;
    EXPECT_EQ(s.field, want) << c.what;
    EXPECT_EQ(s.dirs, c.dirs) << c.what;
    EXPECT_EQ(s.files, c.files) << c.what;
    if (c.box.empty())
        EXPECT_EQ(Count(err(), "error!"), 0) << err();
    else
        EXPECT_EQ(boxes(c.box), 1) << err();
    EXPECT_EQ(ZpmTestOpenSearchCount(), 0);
}

const Strings kSubDirs{"[..]", "{C}", "{D}"};

// After a successful move the field shows the new folder with the pattern in force, and the
// pattern survives changes of folder: "*.txt" comes back as "*.TXT" after going into sub and up
// again. After an error the field keeps the typed text and both lists stay as they were;
// "ABCDEFGHI.JKL*" fails with nine characters before the dot and four after it. Drive D: is shown
// at its root and so has no "[..]".
INSTANTIATE_TEST_SUITE_P(
    Table, PickerMove,
    ::testing::Values(
        PickCase{"typed_folder", Typed("sub") + kInstall + "record", "\\mods\\sub\\*.DLL", kSubDirs, {}, ""},
        PickCase{"typed_parent",
                 Typed("..") + kInstall + "record",
                 "\\*.DLL",
                 {"[..]", "[d]", "[mods]", "[other]", "{C}", "{D}"},
                 {},
                 ""},
        PickCase{
            "typed_drive", Typed("D:") + kInstall + "record", "D:\\*.DLL", {"{C}", "{D}"}, {"GAME.DLL"}, ""},
        PickCase{"typed_pattern_is_remembered",
                 Typed("*.txt") + kInstall + "record\n" + Typed("sub") + kInstall + "record\n" + Typed("..") +
                     kInstall + "record",
                 "\\mods\\*.TXT",
                 kModsDirs,
                 {"README.TXT"},
                 ""},
        PickCase{"typed_folder_and_pattern",
                 Typed("..\\other\\*.*") + kInstall + "record",
                 "\\other\\*.*",
                 {"[..]", "{C}", "{D}"},
                 {"OUTSIDE.DLL", "ZEPTMOD.DLL"},
                 ""},
        PickCase{"folder_chosen_in_the_list_then_entered",
                 "dir [sub]\nkey Return\nrecord",
                 "\\mods\\sub\\*.DLL",
                 kSubDirs,
                 {},
                 ""},
        PickCase{"drive_chosen_in_the_list",
                 "dir {D}\n" + kInstall + "record",
                 "D:\\*.DLL",
                 {"{C}", "{D}"},
                 {"GAME.DLL"},
                 ""},
        PickCase{"unmapped_drive", Typed("Q:") + kInstall + "record", "Q:", kModsDirs, kModsDlls,
                 "File list error!: Invalid drive!!"},
        PickCase{"pattern_too_long", Typed("ABCDEFGHI.JKL*") + kInstall + "record", "ABCDEFGHI.JKL*",
                 kModsDirs, kModsDlls, "File list error!: Invalid file pattern!!"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ModuleManager, PickerShowsTheChosenItemInTheField) {
    // Nothing is entered between the records, so each shows the effect of a single click: the
    // brackets or braces are taken off, and a drive gets its colon.
    RunPicker("dir [sub]\nrecord\ndir {D}\nrecord\ndir [..]\nrecord\nfile ZEPQIX.DLL\nrecord\nkey Escape\n");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].field, "sub");
    EXPECT_EQ(seen[1].field, "D:");
    EXPECT_EQ(seen[2].field, "..");
    // A click only fills the field; the lists stay where they were.
    EXPECT_EQ(seen[3].field, "ZEPQIX.DLL");
    EXPECT_EQ(seen[3].dirs, kModsDirs);
}

TEST_F(ModuleManager, PickerEndsWithTheChosenFileAndCancelEmptiesIt) {
    std::string chosen;
    EXPECT_EQ(RunPicker("file ZEPQIX.DLL\n" + kInstall, &chosen), TRUE);
    EXPECT_EQ(chosen, "ZEPQIX.DLL");
    seen.clear();
    // RunPicker starts from "*.DLL" and `chosen` still holds the earlier name, so an empty result
    // can only come from the picker clearing the buffer. The typed "x" shows that text in the
    // field is dropped as well.
    EXPECT_EQ(RunPicker(Typed("x") + "key alt+c\n", &chosen), FALSE);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(RunPicker(Typed("x") + "key alt+F4\n", &chosen), FALSE);
    EXPECT_EQ(chosen, "");
}

TEST_F(ModuleManager, PickerTitleAndSystemMenuAreItsOwn) {
    RunPicker("record\nkey Escape\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Select a DLL to install:");
    // Exact equality also rules out further entries in the system menu; the tab separates the text
    // from its key.
    EXPECT_EQ(seen[0].menu, Strings({"~Move\tAlt+F7", "~Cancel\tAlt+F4"}));
}

TEST_F(ModuleManager, RootListsEveryFolderTheUserCanEnter) {
    RunPicker(Typed("C:\\") + kInstall + "record\nkey Escape\n");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().field, "C:\\*.DLL");
    // Folders of the system the user may not write to are folders all the same.
    EXPECT_TRUE(Has(seen.back().dirs, "[usr]")) << ::testing::PrintToString(seen.back().dirs);
    EXPECT_TRUE(Has(seen.back().dirs, "[tmp]"));
    // The root of the machine differs from one system to the next, so single entries are looked up
    // here instead of comparing the whole list.
    EXPECT_FALSE(Has(seen.back().dirs, "[..]")) << "nothing above a drive's root";
}

}  // namespace
