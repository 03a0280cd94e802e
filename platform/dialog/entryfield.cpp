// entryfield.cpp — WC_ENTRYFIELD: one line of editable text in a sunken
// well.  Caret and selection (shift+arrows, Home/End, the mouse), typing
// replaces the selection within the text limit (EM_SETTEXTLIMIT, 32 by
// default), Backspace/Delete, horizontal scrolling that keeps the caret in
// view, EN_CHANGE/EN_SETFOCUS/EN_KILLFOCUS to the owner.  The editing itself
// is EditModel's; this file maps messages onto it and draws it.
#include <algorithm>
#include <string>

#include "dialog/controls.h"
#include "dialog/ctlstate.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "dialog/editmodel.h"

namespace zpm {
namespace {

// Runs an entry field by fetching the window's Entry for each message and leaving the editing to
// its EditModel. EntryFieldWndProc first has Init copy the window's text into the model, once,
// then dispatches keys, mouse and EM_* requests. An edit is followed by Changed, which stores the
// text back in the window, scrolls, repaints and tells the owner; a move of the caret or selection
// goes through Moved, which scrolls and repaints. Paint starts at the model's first visible
// character, so scrolling has to come before the repaint. Between press and release, tracking
// turns mouse moves into selection.
struct Entry {
    EditModel model;
    bool initialised = false;
    bool tracking = false;
};

StateTable<Entry>& Entries() {
    static StateTable<Entry> t;
    return t;
}

std::string& Clipboard() {
    static std::string c;  // the process's own cut-and-paste buffer
    return c;
}

// Copies the selection, if any, to the clipboard; false when there is none.
bool CopySelection(const EditModel& m) {
    if (!m.hasSelection()) return false;
    Clipboard() = m.selectedText();
    return true;
}

bool HasMargin(HWND h) { return StyleOf(h) & ES_MARGIN; }

// The text area inside the well: clear of the two-pel bevel by an inner
// margin, so the text and the caret never touch the border.
RECTL TextArea(HWND h) {
    constexpr LONG kBevel = 2, kInner = 3;
    RECTL r;
    WinQueryWindowRect(h, &r);
    return HasMargin(h) ? RECTL{r.xLeft + kBevel + kInner, r.yBottom + kBevel, r.xRight - kBevel - kInner,
                                r.yTop - kBevel}
                        : RECTL{r.xLeft + 1, r.yBottom, r.xRight - 1, r.yTop};
}

// Gets a PS for work outside WM_PAINT. f must return a value, because the result is held while the
// PS is released; a caller with nothing to report returns a dummy, as Scroll does.
template <class F>
auto WithPS(HWND h, F f) {
    HPS hps = WinGetPS(h);
    auto r = f(hps);
    WinReleasePS(hps);
    return r;
}

// Needs from <= to <= t.size(): a smaller `to` would wrap the unsigned count and measure to the
// end of the text, and a `from` past the end makes substr throw.
LONG PrefixWidth(HPS hps, const std::string& t, size_t from, size_t to) {
    return look::TextWidth(hps, std::string_view(t).substr(from, to - from));
}

void Scroll(HWND h, Entry& e) {
    RECTL a = TextArea(h);
    WithPS(h, [&](HPS hps) {
        const std::string& t = e.model.text();
        // One pixel is held back for the caret line: in an area 100 wide the caret may stand at
        // offset 99, which is still inside the exclusive right edge that Paint tests.
        e.model.scrollToCaret([&](size_t n) { return int(PrefixWidth(hps, t, 0, n)); },
                              int(a.xRight - a.xLeft - 1));
        return 0;
    });
}

// Pushes the edited text to the window, so WinQueryWindowText sees it.
void Store(HWND h, const Entry& e) {
    // Goes straight to the default procedure. Sending the message to the window would land in this
    // class's own WM_SETWINDOWPARAMS case, which resets the caret and calls Changed again.
    WinDefWindowProc(h, WM_SETWINDOWPARAMS, MPFROMP(e.model.text().c_str()), MPVOID);
}

// The owner is told last, so that when it reads the window text while handling EN_CHANGE it gets
// the new text.
void Changed(HWND h, Entry& e) {
    Store(h, e);
    Scroll(h, e);
    Redraw(h);
    NotifyOwner(h, EN_CHANGE, MPFROMHWND(h));
}

void Moved(HWND h, Entry& e) {
    Scroll(h, e);
    Redraw(h);
}

size_t HitTest(HWND h, const Entry& e, LONG x) {
    RECTL a = TextArea(h);
    return WithPS(h, [&](HPS hps) {
        const std::string& t = e.model.text();
        size_t first = e.model.firstVisible();
        LONG rel = x - a.xLeft;
        if (rel <= 0) return first;
        for (size_t i = first; i < t.size(); ++i) {
            LONG left = PrefixWidth(hps, t, first, i), right = PrefixWidth(hps, t, first, i + 1);
            // The nearer edge of the character wins. One that spans 14 to 21 has its middle at 17,
            // so rel 16 puts the caret before it and rel 17 after it. Past the last character the
            // loop runs out and the end of the text is returned.
            if (rel < (left + right) / 2) return i;
        }
        return t.size();
    });
}

void Paint(HWND h, Entry& e) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    bool enabled = WinIsWindowEnabled(h);
    bool readOnly = StyleOf(h) & ES_READONLY;
    // A disabled or read-only field takes the dialog's face colour instead of white; only
    // disabling also greys the text.
    LONG well = (enabled && !readOnly) ? look::kWell : look::kFace;
    look::Fill(hps, rc, well);
    if (HasMargin(h)) look::Bevel3D(hps, rc, look::Bevel::Sunken);
    RECTL a = TextArea(h);
    const std::string& t = e.model.text();
    std::string shown = (StyleOf(h) & ES_UNREADABLE) ? std::string(t.size(), '*') : t;
    size_t first = e.model.firstVisible();
    LONG fh = look::SystemFont().height();
    // Centres the line by halving the spare height: an area 21 high and a font 15 high leave 6, so
    // the text starts 3 below the top. When the font is the taller one, the line starts at the top
    // edge.
    LONG top = a.yTop - std::max<LONG>(0, (a.yTop - a.yBottom - fh) / 2);
    RECTL line{a.xLeft, top - fh, a.xRight, top};
    LONG fg = enabled ? look::kText : look::kGrayText;
    // Draws characters from..to in one colour pair. Offsets are measured from the first visible
    // character, so `from` must not lie before it. A part that crosses the right edge is cut
    // there, and one that starts beyond it is dropped.
    auto segment = [&](size_t from, size_t to, LONG f, LONG b) {
        if (to <= from) return;
        LONG x0 = a.xLeft + PrefixWidth(hps, shown, first, from),
             x1 = a.xLeft + PrefixWidth(hps, shown, first, to);
        RECTL r{x0, line.yBottom, std::min(x1, a.xRight), line.yTop};
        if (r.xLeft >= a.xRight) return;
        look::Fill(hps, r, b);
        look::Text(hps, std::string_view(shown).substr(from, to - from), r, f, b, DT_LEFT | DT_TOP);
    };
    bool focus = HasFocus(h);
    // A selection may begin, or lie wholly, left of the view, so both ends are pulled up to the
    // first visible character. With first 5 and a selection of 2 to 8, the part before it is
    // empty, 5 to 8 is highlighted and the rest is plain.
    size_t s0 = std::max(first, e.model.selStart()), s1 = std::max(first, e.model.selEnd());
    if (focus && e.model.hasSelection()) {
        segment(first, s0, fg, well);
        segment(s0, s1, look::kSelectionText, look::kSelection);
        segment(s1, shown.size(), fg, well);
    } else {
        segment(first, shown.size(), fg, well);
    }
    if (focus && e.model.caret() >= first) {
        LONG x = a.xLeft + PrefixWidth(hps, shown, first, e.model.caret());
        // VLine includes its end point while line.yTop is exclusive, hence the -1.
        if (x < a.xRight) look::VLine(hps, x, line.yBottom, line.yTop - 1, look::kDark);
    }
    WinEndPaint(hps);
}

// Returns true when the key is used up; on false the window procedure hands it to PassKeyOn. A
// read-only field still moves the caret and copies, and it uses up Backspace, Delete and typed
// characters without acting on them.
bool Key(HWND h, Entry& e, USHORT fs, USHORT chr, USHORT vk) {
    if (fs & KC_KEYUP) return false;
    bool readOnly = StyleOf(h) & ES_READONLY;
    Extend ext = (fs & KC_SHIFT) ? Extend::Select : Extend::Move;
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT)) {
        switch (vk) {
            case VK_LEFT:
                e.model.left(ext);
                Moved(h, e);
                return true;
            case VK_RIGHT:
                e.model.right(ext);
                Moved(h, e);
                return true;
            case VK_HOME:
                e.model.home(ext);
                Moved(h, e);
                return true;
            case VK_END:
                e.model.end(ext);
                Moved(h, e);
                return true;
            case VK_BACKSPACE:
                if (!readOnly && e.model.backspace() == EditResult::Changed) Changed(h, e);
                return true;
            case VK_DELETE:
                if (readOnly) return true;
                if (fs & KC_SHIFT) CopySelection(e.model);  // shift+Delete cuts
                if (e.model.del() == EditResult::Changed) Changed(h, e);
                return true;
            case VK_INSERT:
                if (fs & KC_SHIFT) {
                    if (!readOnly && e.model.insert(Clipboard()) == EditResult::Changed) Changed(h, e);
                    return true;
                }
                if (fs & KC_CTRL) {
                    CopySelection(e.model);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    // Takes one-byte codes from 0x20 to 0xFF except 0x7F, without Alt or Ctrl. Enter, Tab and Esc
    // are let through unused even if they carry a character.
    bool isChar = (fs & KC_CHAR) && chr >= 0x20 && chr != 0x7F && chr < 0x100 && !(fs & (KC_ALT | KC_CTRL));
    if (isChar &&
        !((fs & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_TAB || vk == VK_ESC))) {
        if (readOnly) return true;
        char c = char(chr);
        EditResult r = e.model.insert(std::string_view(&c, 1));
        if (r == EditResult::Changed) Changed(h, e);
        return true;
    }
    return false;
}

void Init(HWND h, Entry& e) {
    if (e.initialised) return;
    e.initialised = true;
    e.model.setText(WindowText(h));
    // setText marks the model as changed; the text the window started with must not count as an
    // edit for EM_QUERYCHANGED.
    e.model.clearChanged();
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto e = Entries().get(h);
    Init(h, *e);
    switch (msg) {
        case WM_DESTROY:
            Entries().erase(h);
            return MRFROMSHORT(0);
        case WM_PAINT:
            Paint(h, *e);
            return MRFROMSHORT(0);
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_ENTRYFIELD);
        case WM_SETWINDOWPARAMS: {
            e->model.setText(mp1 ? static_cast<PCSZ>(mp1) : "");
            Changed(h, *e);
            return MRFROMSHORT(TRUE);
        }
        case EM_SETTEXTLIMIT:
            e->model.setLimit(SHORT1FROMMP(mp1));
            return MRFROMSHORT(TRUE);
        case EM_QUERYSEL:
            // Reports the lower offset first, so the caller cannot tell at which end the caret
            // stands.
            return MRFROM2SHORT(USHORT(e->model.selStart()), USHORT(e->model.selEnd()));
        case EM_SETSEL:
            // setSelection clamps both ends: 0 and 0xFFFF on a 10-character text select 0 to 10.
            e->model.setSelection(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
            Moved(h, *e);
            return MRFROMSHORT(TRUE);
        case EM_QUERYCHANGED: {
            bool c = e->model.changed();
            // Asking resets the flag, so a second query gives false until the text is set or
            // edited again.
            e->model.clearChanged();
            return MRFROMSHORT(c);
        }
        case EM_QUERYFIRSTCHAR:
            return MRFROMSHORT(USHORT(e->model.firstVisible()));
        case EM_SETFIRSTCHAR:
            e->model.setFirstVisible(SHORT1FROMMP(mp1));
            // Redraws without Scroll, which would pull the view back to the caret and undo the
            // requested position.
            Redraw(h);
            return MRFROMSHORT(TRUE);
        case EM_COPY:
        case EM_CUT:
            if (!CopySelection(e->model)) return MRFROMSHORT(FALSE);
            if (msg == EM_CUT && e->model.clearSelection() == EditResult::Changed) Changed(h, *e);
            return MRFROMSHORT(TRUE);
        case EM_CLEAR:
            if (e->model.clearSelection() == EditResult::Changed) Changed(h, *e);
            return MRFROMSHORT(TRUE);
        case EM_PASTE:
            if (e->model.insert(Clipboard()) == EditResult::Changed) Changed(h, *e);
            return MRFROMSHORT(TRUE);
        case WM_CHAR:
            if (Key(h, *e, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return MRFROMSHORT(TRUE);
            return PassKeyOn(h, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            if (!WinIsWindowEnabled(h)) return MRFROMSHORT(TRUE);
            // Focus has to come before the hit test and the move. Gaining it selects the whole
            // text and may scroll, so a position measured earlier could be stale, and moveTo must
            // come afterwards to replace that selection with the clicked caret.
            if (!HasFocus(h)) WinSetFocus(HWND_DESKTOP, h);
            size_t pos = HitTest(h, *e, MousePos(mp1).x);
            if (msg == WM_BUTTON1DBLCLK) {
                e->model.setSelection(0, e->model.text().size());
            } else {
                bool shift = WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000;
                e->model.moveTo(pos, shift ? Extend::Select : Extend::Move);
                e->tracking = true;
                WinSetCapture(HWND_DESKTOP, h);
            }
            Moved(h, *e);
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE:
            if (e->tracking) {
                // HitTest can return a character beyond the right edge, so dragging out on that
                // side extends the selection and Moved scrolls it into view.
                e->model.moveTo(HitTest(h, *e, MousePos(mp1).x), Extend::Select);
                Moved(h, *e);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_BUTTON1UP:
            if (e->tracking) {
                e->tracking = false;
                WinSetCapture(HWND_DESKTOP, 0);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_SETFOCUS:
            if (SHORT1FROMMP(mp2)) {
                // Coming in from elsewhere selects the whole text, ready to be replaced.
                if (!e->tracking) e->model.setSelection(0, e->model.text().size());
                NotifyOwner(h, EN_SETFOCUS, MPFROMHWND(h));
            } else {
                NotifyOwner(h, EN_KILLFOCUS, MPFROMHWND(h));
            }
            // Needed on loss as well as gain, since Paint shows the caret and the highlight only
            // while the field has the focus.
            Moved(h, *e);
            return MRFROMSHORT(0);
        case WM_ENABLE:
            Redraw(h);
            return MRFROMSHORT(0);
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
