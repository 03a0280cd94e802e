// msgbox_test.cpp — message boxes: the stderr line every box writes, the
// unattended mode, and real boxes answered with keys and clicks (with
// snapshots of how they look).
#include <cstdlib>
#include <string>

#include "dlgfixture.h"
#include "testdialogs.h"

using namespace dlgtest;

namespace {

using MessageBox = DialogTest;

// Tests WinMessageBox in its two modes, chosen by the environment variable ZPM_MSGBOX. Set to
// "stderr", the call returns the default button at once and only its text on stderr is left to
// compare. RealBox unsets the variable for each of its tests and sets it again afterwards; its
// boxes run in a modal loop while a callback sends the keys or clicks, and the button id that
// comes back is checked. The last test loads a dialog with many kinds of control and takes
// snapshots of it.
struct StderrCase {
    USHORT style;
    USHORT result;
};

TEST_F(MessageBox, UnattendedReturnsTheDefaultButtonAndWritesOneLine) {
    // Without this setting the calls below would open real boxes and wait for an answer nobody
    // gives.
    ASSERT_STREQ(std::getenv("ZPM_MSGBOX"), "stderr");
    // Without a default-button flag the first button is the default, so MB_YESNO gives Yes;
    // MB_DEFBUTTON2 and MB_DEFBUTTON3 pick the second and third.
    const StderrCase cases[] = {
        {MB_ICONHAND | MB_CANCEL, MBID_CANCEL},
        {MB_OK, MBID_OK},
        {MB_YESNO, MBID_YES},
        {MB_OKCANCEL | MB_DEFBUTTON2, MBID_CANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, MBID_IGNORE},
        {MB_ENTER, MBID_ENTER},
    };
    for (const StderrCase& c : cases) {
        SCOPED_TRACE(c.style);
        testing::internal::CaptureStderr();
        USHORT r = WinMessageBox(HWND_DESKTOP, 0, "Zeplo! is already running. rc = 183",
                                 "Zeplo has detected an error:", 4, c.style);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result);
        // The caption already ends in a colon, so only a space follows it. "Zeplo!" below gets the
        // colon added.
        EXPECT_EQ(err, "Zeplo has detected an error: Zeplo! is already running. rc = 183\n");
    }
    testing::internal::CaptureStderr();
    WinMessageBox(HWND_DESKTOP, 0, "The configuration dialog is not part of this build.", "Zeplo!", 1, MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zeplo!: The configuration dialog is not part of this build.\n");
    // A null caption counts as an empty one, and a newline within the text is written as it is.
    testing::internal::CaptureStderr();
    WinMessageBox(HWND_DESKTOP, 0, "two\nlines", nullptr, 1, MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ": two\nlines\n");
}

// Real boxes: ZPM_MSGBOX unset for the test.
class RealBox : public DialogTest {
protected:
    void SetUp() override {
        // The variable is removed after the base set-up, so it is unset when the test body starts.
        DialogTest::SetUp();
        unsetenv("ZPM_MSGBOX");
    }
    // The unattended test asserts this value, so it has to be back whichever test runs next in the
    // process.
    void TearDown() override { setenv("ZPM_MSGBOX", "stderr", 1); }

    // Shows the box; `drive` answers it once it is up.
    USHORT Show(PCSZ text, PCSZ caption, USHORT style, const std::function<void()>& drive) {
        USHORT r = 0;
        // The box's own stderr line is captured and dropped to keep it out of the test output.
        testing::internal::CaptureStderr();
        // WinMessageBox returns only after `drive` has answered the box, so r is written before
        // RunModal comes back.
        EXPECT_TRUE(zpmtest::RunModal(
            MainQueue(), [&] { r = WinMessageBox(HWND_DESKTOP, 0, text, caption, 4, style); },
            [&](HWND) { drive(); }));
        testing::internal::GetCapturedStderr();
        return r;
    }
};

TEST_F(RealBox, ErrorBoxLooksRightAndEscapeCancels) {
    USHORT r = Show("Zeplo! is already running. rc = 183",
                    "Zeplo has detected an error:", MB_ICONHAND | MB_CANCEL, [] {
                        // The snapshot has to come before the key, which closes the box.
                        ZpmTestSnapshot(SnapshotPath("msgbox-error.png").c_str());
                        Key(VK_ESC, 0x1b);
                    });
    EXPECT_EQ(r, MBID_CANCEL);
}

TEST_F(RealBox, MoveableWarningIsAnsweredWithEnter) {
    USHORT r = Show("Invalid drive!!", "File list error!", MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE, [] {
        ZpmTestSnapshot(SnapshotPath("msgbox-warning.png").c_str());
        Key(VK_NEWLINE, '\r');
    });
    EXPECT_EQ(r, MBID_OK);
}

TEST_F(RealBox, MoveableBoxMovesByItsSystemMenuAndAFixedOneDoesNot) {
    struct Case {
        USHORT style;
        LONG dx;
    };
    for (Case c : {Case{MB_OK | MB_MOVEABLE, 16}, Case{MB_OK, 0}}) {
        // Neither case expects -1, so the test also fails if the callback never ran.
        LONG moved = -1;
        bool openAfterMove = false;
        USHORT r = Show("Invalid drive!!", "File list error!", c.style, [&] {
            HWND box = ZpmTestTopDialog();
            SWP a{};
            WinQueryWindowPos(box, &a);
            KeyWith(VK_ALT, VK_F7);
            Key(VK_RIGHT);
            Key(VK_RIGHT);
            // The injected keys must have been handled before the position is read again. Two
            // arrows of 8 pels each make the expected 16.
            ZpmTestWaitIdle();
            SWP b{};
            WinQueryWindowPos(box, &b);
            moved = b.x - a.x;
            // Only the moveable box has a move to end. In the fixed one this Enter would already
            // press OK and close the box.
            if (c.dx) {
                Key(VK_NEWLINE, '\r');  // ends the move, not the box
                ZpmTestWaitIdle();
                openAfterMove = WinIsWindowVisible(box);
            }
            Key(VK_NEWLINE, '\r');
        });
        EXPECT_EQ(moved, c.dx) << c.style;
        EXPECT_TRUE(!c.dx || openAfterMove) << c.style << ": Enter ended only the move";
        EXPECT_EQ(r, MBID_OK) << c.style;
    }
}

TEST_F(RealBox, YesNoIgnoresEscapeAndTakesTheMnemonic) {
    USHORT r = Show(
        "You have specified a time out value that is too big.  Selecting a timeout value greater than "
        "thirty minutes makes a screen saver pretty pointless.\nKeep it anyway?",
        "Question", MB_YESNO | MB_ICONQUESTION, [] {
            Key(VK_ESC, 0x1b);  // no Cancel button: nothing happens
            // Lets Esc take full effect first; had it closed the box, the result could not be No.
            ZpmTestWaitIdle();
            ZpmTestSnapshot(SnapshotPath("msgbox-question.png").c_str());
            Key(0, 'n');
        });
    EXPECT_EQ(r, MBID_NO);
}

TEST_F(RealBox, AClickOnAButtonAnswers) {
    USHORT r = Show("Save the changes?", "Zeplo!", MB_YESNOCANCEL, [] {
        // The box's handle is not returned while it is up, so it is found as the parent of the
        // focused button. Its buttons carry their MBID_ values as window ids.
        HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
        HWND box = WinQueryWindow(f, QW_PARENT, FALSE);
        Click(WinWindowFromID(box, MBID_NO));
    });
    EXPECT_EQ(r, MBID_NO);
}

using Snapshots = DialogTest;

TEST_F(Snapshots, EveryControlKind) {
    HWND d = WinLoadDlg(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_ALL, nullptr);
    ASSERT_TRUE(d);
    for (const char* s : {"Qix Lines", "Qix Triangles", "Star Field", "Space Pictures"})
        WinSendDlgItemMsg(d, 409, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    // Items added with LIT_END keep their order, so index 2 is "Star Field".
    WinSendDlgItemMsg(d, 409, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    for (const char* s :
         {"ZEPQIX", "ZEPTRQX", "ZEPOVQX", "ZEPBXQX", "ZEPPNTS", "ZEPSPC", "ZEPDRAW", "EXTRA1"})
        WinSendDlgItemMsg(d, 410, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(s));
    // This list is sorted, so index 1 is "ZEPBXQX" (after "EXTRA1") and not the second string
    // inserted.
    WinSendDlgItemMsg(d, 410, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // The radio button is clicked, as a user would do it, while the check box has its state set
    // directly.
    WinSendDlgItemMsg(d, 403, BM_CLICK, MPVOID, MPVOID);
    WinSendDlgItemMsg(d, 405, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 407));
    Pump();
    EXPECT_TRUE(ZpmTestSnapshot(SnapshotPath("dialog-controls.png").c_str()));
    Click(WinWindowFromID(d, 409));  // the combo's list open
    Pump();
    EXPECT_TRUE(ZpmTestSnapshot(SnapshotPath("dialog-combo-open.png").c_str()));
    // The dialog was loaded without a modal loop, so no button ends it and the test destroys it
    // itself.
    WinDestroyWindow(d);
    Pump();
}

}  // namespace
