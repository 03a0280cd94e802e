// listbox.cpp — WC_LISTBOX: a sunken list of text items with a single
// selection, a vertical scroll bar when the items do not fit (arrows and
// track clickable, thumb draggable), the LM_* messages, LN_SELECT on every
// change of the selection and LN_ENTER on Enter or a double click.  The
// items are ListModel's.
#include <algorithm>
#include <string>

#include "dialog/controls.h"
#include "dialog/ctlstate.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "dialog/listmodel.h"

namespace zpm {
namespace {

// Runs a list box from a ListModel and a few mouse flags kept per window. ListBoxWndProc fetches
// the window's List and passes input to Key, RowAt, ScrollBarClick or DragThumb; these lead to
// Select and ScrollTo, which change the model, repaint and notify the owner. No geometry is
// stored: LayOut works it out again from the window size and item count each time, so painting and
// hit testing use the same rectangles. A press sets either tracking (rows) or draggingThumb, and
// both last until the button is released.
struct List {
    ListModel model;
    bool clickConfirms = false;  // inside a combo box: releasing a click chooses (and closes)
    bool tracking = false;
    bool draggingThumb = false;
    // Distance from the pointer up to the thumb's top edge when it was pressed; it keeps the thumb
    // from jumping under the pointer during a drag.
    LONG thumbGrab = 0;
};

StateTable<List>& Lists() {
    static StateTable<List> t;
    return t;
}

constexpr LONG kBevel = 2;

// One pixel above and one below the text: 15 + 2 = 17 with the default Font values.
LONG ItemHeight() { return look::SystemFont().height() + 2; }

LONG ScrollWidth() {
    LONG w = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    // A system value of 4 or less is too narrow to use, so 16 stands in.
    return w > 4 ? w : 16;
}

struct Layout {
    RECTL items;  // where the rows go
    bool scroll = false;
    RECTL bar{}, up{}, down{}, track{};
    int rows = 1;
};

// Counts whole rows, at least one, and adds a scroll bar when the items exceed them. An inside
// height of 100 with 17-pixel rows gives 5 rows, so the sixth item brings the bar. The bar must be
// placed before its width is taken off items.xRight, which it is measured from.
Layout LayOut(HWND h, const List& l) {
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    Layout L;
    L.items = look::Inset(rc, kBevel);
    L.rows = std::max<int>(1, int((L.items.yTop - L.items.yBottom) / ItemHeight()));
    if (l.model.count() > L.rows) {
        L.scroll = true;
        LONG w = ScrollWidth();
        L.bar = RECTL{L.items.xRight - w, L.items.yBottom, L.items.xRight, L.items.yTop};
        L.items.xRight -= w;
        // In a low list each arrow is held to a third of the bar, so that a track remains: a bar
        // 30 high and 16 wide gets arrows of 10 and a track of 10.
        LONG a = std::min<LONG>(w, (L.bar.yTop - L.bar.yBottom) / 3);
        L.up = RECTL{L.bar.xLeft, L.bar.yTop - a, L.bar.xRight, L.bar.yTop};
        L.down = RECTL{L.bar.xLeft, L.bar.yBottom, L.bar.xRight, L.bar.yBottom + a};
        L.track = RECTL{L.bar.xLeft, L.down.yTop, L.bar.xRight, L.up.yBottom};
    }
    return L;
}

// The thumb's share of the track is the visible share of the items, at least 8 pixels but never
// more than the track. With a track of 68, 5 rows and 20 items it is 68*5/20 = 17 high. The
// remaining 51 pixels are spread over 15 top positions, so top 15 puts it exactly at the bottom.
// Offsets are subtracted because y grows upwards.
RECTL Thumb(const Layout& L, const List& l) {
    LONG span = L.track.yTop - L.track.yBottom;
    int n = l.model.count();
    LONG th = std::max<LONG>(8, span * L.rows / std::max(1, n));
    th = std::min(th, span);
    int range = std::max(1, n - L.rows);
    LONG off = (span - th) * l.model.top() / range;
    return RECTL{L.track.xLeft, L.track.yTop - off - th, L.track.xRight, L.track.yTop - off};
}

bool In(const RECTL& r, POINTL p) {
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

void Arrow(HPS hps, const RECTL& r, bool up, bool enabled) {
    look::Fill(hps, r, look::kFace);
    look::Bevel3D(hps, r, look::Bevel::Raised);
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    // The triangle is stacked from lines that widen by two pixels: a button 16 wide gives s = 4
    // and lines of 1, 3, 5 and 7 pixels, starting at the tip.
    LONG s = std::max<LONG>(2, (r.xRight - r.xLeft) / 4);
    for (LONG k = 0; k < s; ++k) {
        LONG y = up ? cy + s / 2 - k : cy - s / 2 + k;
        look::HLine(hps, cx - k, cx + k, y, enabled ? look::kDark : look::kShadow);
    }
}

void Paint(HWND h, List& l) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    Layout L = LayOut(h, l);
    look::Fill(hps, rc, look::kWell);
    look::Bevel3D(hps, rc, look::Bevel::Sunken);
    LONG ih = ItemHeight();
    // A combo box's list does not take the focus on a click, so being visible counts as having it.
    bool focus = HasFocus(h) || (l.clickConfirms && WinIsWindowVisible(h));
    bool enabled = WinIsWindowEnabled(h);
    // One row more than fits is tried, to fill a strip left at the bottom: 5 rows of 17 in 100
    // pixels leave 15 for part of a sixth. When no strip is left, the rectangle comes out empty
    // and the loop ends.
    for (int row = 0; row < L.rows + 1; ++row) {
        int i = l.model.top() + row;
        if (!l.model.valid(i)) break;
        LONG top = L.items.yTop - row * ih;
        RECTL r{L.items.xLeft, std::max(top - ih, L.items.yBottom), L.items.xRight, top};
        if (r.yTop <= r.yBottom) break;
        bool sel = i == l.model.selection();
        LONG bg = sel ? look::kSelection : look::kWell;
        look::Fill(hps, r, bg);
        RECTL tr{r.xLeft + 3, top - ih + 1, r.xRight - 2, top - 1};
        look::Text(hps, l.model.text(i), tr,
                   sel ? look::kSelectionText : (enabled ? look::kText : look::kGrayText), bg,
                   DT_LEFT | DT_VCENTER);
        if (sel && focus) look::FocusRect(hps, RECTL{r.xLeft, top - ih, r.xRight, top});
    }
    if (L.scroll) {
        look::Fill(hps, L.track, look::kWell);
        look::Frame(hps, L.track, look::kFace);
        Arrow(hps, L.up, true, l.model.top() > 0);
        // The down arrow stays dark while items remain below the page; with 20 items and 5 rows it
        // greys at top 15.
        Arrow(hps, L.down, false, l.model.top() + L.rows < l.model.count());
        RECTL t = Thumb(L, l);
        look::Fill(hps, t, look::kFace);
        look::Bevel3D(hps, t, look::Bevel::Raised);
    }
    WinEndPaint(hps);
}

// LN_SELECT goes out only when the selection really changes, so dragging within one row does not
// repeat it. The model is updated before the owner is told, and a query from its handler sees the
// new selection.
void Select(HWND h, List& l, int index) {
    if (!l.model.valid(index) || index == l.model.selection()) {
        if (l.model.valid(index)) l.model.reveal(index, LayOut(h, l).rows);
        return;
    }
    l.model.select(index, true);
    l.model.reveal(index, LayOut(h, l).rows);
    Redraw(h);
    NotifyOwner(h, LN_SELECT, MPFROMHWND(h));
}

// Callers pass positions without checking them, such as top - 1 at the first row. Comparing the
// top before and after setTop limits the repaint and LN_SCROLL to real movement.
void ScrollTo(HWND h, List& l, int top) {
    int old = l.model.top();
    l.model.setTop(top, LayOut(h, l).rows);
    if (l.model.top() != old) {
        Redraw(h);
        NotifyOwner(h, LN_SCROLL, MPFROMHWND(h));
    }
}

bool Key(HWND h, List& l, USHORT fs, USHORT chr, USHORT vk) {
    if (fs & KC_KEYUP) return false;
    // Paging moves the selection, not just the view, by this number of rows. From item 17 of 20
    // with 5 rows, Page Down asks for 22 and is held to 19. With nothing selected, Up and Down
    // both pick the first item.
    int rows = LayOut(h, l).rows, n = l.model.count(), cur = l.model.selection();
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT)) {
        switch (vk) {
            case VK_UP:
                if (n) Select(h, l, cur < 0 ? 0 : std::max(0, cur - 1));
                return true;
            case VK_DOWN:
                if (n) Select(h, l, cur < 0 ? 0 : std::min(n - 1, cur + 1));
                return true;
            case VK_HOME:
                if (n) Select(h, l, 0);
                return true;
            case VK_END:
                if (n) Select(h, l, n - 1);
                return true;
            case VK_PAGEUP:
                if (n) Select(h, l, std::max(0, (cur < 0 ? 0 : cur) - rows));
                return true;
            case VK_PAGEDOWN:
                if (n) Select(h, l, std::min(n - 1, (cur < 0 ? 0 : cur) + rows));
                return true;
            case VK_NEWLINE:
            case VK_ENTER:
                NotifyOwner(h, LN_ENTER, MPFROMHWND(h));
                return true;
            default:
                break;
        }
    }
    if ((fs & KC_CHAR) && chr > ' ' && chr < 0x7F && !(fs & (KC_ALT | KC_CTRL))) {
        // A letter jumps to the next item that starts with it.
        char c = char(chr);
        int i = l.model.search(std::string_view(&c, 1), cur, ListMatch::Prefix, ListCase::Insensitive);
        if (i != kListNone) Select(h, l, i);
        return true;
    }
    return false;
}

// Gives kListNone for the border, the scroll bar and the space below the last item, so callers
// must test for it.
int RowAt(HWND h, const List& l, POINTL p) {
    Layout L = LayOut(h, l);
    if (!In(L.items, p)) return kListNone;
    // The top edge is exclusive, so the first row's highest pixel is yTop - 1. With 17-pixel rows,
    // distances 0 to 16 from there give row 0 and 17 gives row 1.
    int i = l.model.top() + int((L.items.yTop - 1 - p.y) / ItemHeight());
    return l.model.valid(i) ? i : kListNone;
}

// Returns true for a press anywhere on the bar, so that the caller does not go on to treat it as a
// press on a row.
bool ScrollBarClick(HWND h, List& l, POINTL p) {
    Layout L = LayOut(h, l);
    if (!L.scroll || !In(L.bar, p)) return false;
    if (In(L.up, p))
        ScrollTo(h, l, l.model.top() - 1);
    else if (In(L.down, p))
        ScrollTo(h, l, l.model.top() + 1);
    else {
        RECTL t = Thumb(L, l);
        if (p.y >= t.yTop)
            ScrollTo(h, l, l.model.top() - L.rows);
        else if (p.y < t.yBottom)
            ScrollTo(h, l, l.model.top() + L.rows);
        else {
            // Capture keeps the moves coming when the pointer leaves the list during the drag.
            l.draggingThumb = true;
            l.thumbGrab = t.yTop - p.y;
            WinSetCapture(HWND_DESKTOP, h);
        }
    }
    return true;
}

// Reverses Thumb's calculation, from pixels back to a top index.
void DragThumb(HWND h, List& l, POINTL p) {
    Layout L = LayOut(h, l);
    RECTL t = Thumb(L, l);
    LONG span = (L.track.yTop - L.track.yBottom) - (t.yTop - t.yBottom);
    // A thumb that fills the track has nowhere to go, and the division below would be by zero.
    if (span <= 0) return;
    LONG off = std::clamp<LONG>(L.track.yTop - (p.y + l.thumbGrab), 0, span);
    int range = std::max(1, l.model.count() - L.rows);
    // Adding half the span rounds to the nearest item. With span 51 and range 15, an offset of 26
    // gives (390 + 25) / 51 = 8, where plain division would give 7.
    ScrollTo(h, l, int((off * range + span / 2) / span));
}

}  // namespace

// Rounds a height down so that no partial row shows: with 17-pixel rows, 100 becomes 4 + 5*17 =
// 89. A height with room for no more than one row is returned as it is.
LONG ListBoxWholeRowsHeight(LONG cy) {
    LONG ih = ItemHeight();
    if (cy <= 2 * kBevel + ih) return cy;
    return 2 * kBevel + (cy - 2 * kBevel) / ih * ih;
}

MRESULT EXPENTRY ListBoxWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto l = Lists().get(h);
    ListModel& m = l->model;
    switch (msg) {
        case WM_DESTROY:
            Lists().erase(h);
            return MRFROMSHORT(0);
        case WM_PAINT:
            Paint(h, *l);
            return MRFROMSHORT(0);
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(0);
        case ZM_COMBOLISTCLICK:
            l->clickConfirms = SHORT1FROMMP(mp1) != 0;
            return MRFROMSHORT(TRUE);
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(USHORT(m.count()));
        case LM_INSERTITEM: {
            // The cast to SHORT restores the sign, so special values such as LIT_END (-1) do not
            // arrive as 65535. The other index parameters need it too.
            int where = SHORT(SHORT1FROMMP(mp1));
            PCSZ text = static_cast<PCSZ>(mp2);
            // Indices travel as signed 16-bit values, so the count must stay within 0x7FFF.
            if (m.count() >= 0x7FFF) return MRFROMSHORT(USHORT(SHORT(LIT_MEMERROR)));
            int i = m.insert(where, text ? text : "");
            if (i < 0) return MRFROMSHORT(USHORT(SHORT(LIT_ERROR)));
            Redraw(h);
            return MRFROMSHORT(USHORT(i));
        }
        case LM_DELETEITEM: {
            // Has to be read before the removal, after which the index no longer refers to the
            // same item.
            bool wasSel = m.selection() == SHORT(SHORT1FROMMP(mp1));
            if (m.remove(SHORT(SHORT1FROMMP(mp1)))) {
                // Fewer items may mean a lower last top position, or no scroll bar at all, so the
                // old top is set again against the new layout.
                m.setTop(m.top(), LayOut(h, *l).rows);
                Redraw(h);
                if (wasSel) NotifyOwner(h, LN_SELECT, MPFROMHWND(h));
            }
            return MRFROMSHORT(USHORT(m.count()));
        }
        case LM_DELETEALL:
            m.clear();
            Redraw(h);
            return MRFROMSHORT(TRUE);
        case LM_SELECTITEM: {
            int i = SHORT(SHORT1FROMMP(mp1));
            bool on = SHORT1FROMMP(mp2) != 0;
            if (on) {
                if (!m.valid(i)) return MRFROMSHORT(FALSE);
                Select(h, *l, i);
                return MRFROMSHORT(TRUE);
            }
            int before = m.selection();
            if (!m.select(i, false)) return MRFROMSHORT(FALSE);
            // Deselecting an item that was not selected changes nothing, and then the owner is not
            // told.
            if (m.selection() != before) {
                Redraw(h);
                NotifyOwner(h, LN_SELECT, MPFROMHWND(h));
            }
            return MRFROMSHORT(TRUE);
        }
        case LM_QUERYSELECTION: {
            // Single selection: after the selected item there is no other.
            int start = SHORT(SHORT1FROMMP(mp1));
            int s = m.selection();
            // Lets a caller loop through selections: with item 4 selected, a start of LIT_FIRST or
            // 3 gives 4, and a start of 4 gives none and ends the loop.
            if (start != LIT_FIRST && s <= start) s = kListNone;
            return MRFROMSHORT(USHORT(SHORT(s)));
        }
        case LM_QUERYITEMTEXTLENGTH: {
            int i = SHORT(SHORT1FROMMP(mp1));
            return m.valid(i) ? MRFROMSHORT(USHORT(m.text(i).size())) : MRFROMSHORT(USHORT(SHORT(LIT_ERROR)));
        }
        case LM_QUERYITEMTEXT: {
            int i = SHORT(SHORT1FROMMP(mp1));
            PSZ buf = static_cast<PSZ>(mp2);
            if (!m.valid(i)) {
                if (buf && SHORT2FROMMP(mp1)) buf[0] = '\0';
                return MRFROMSHORT(0);
            }
            return CopyText(m.text(i), SHORT2FROMMP(mp1), buf);
        }
        case LM_SETITEMTEXT: {
            PCSZ text = static_cast<PCSZ>(mp2);
            bool ok = m.setText(SHORT(SHORT1FROMMP(mp1)), text ? text : "");
            if (ok) Redraw(h);
            return MRFROMSHORT(ok);
        }
        case LM_SETITEMHANDLE:
            return MRFROMSHORT(m.setHandle(SHORT(SHORT1FROMMP(mp1)), uintptr_t(mp2)));
        case LM_QUERYITEMHANDLE:
            return MRFROMP(reinterpret_cast<void*>(m.handle(SHORT(SHORT1FROMMP(mp1)))));
        case LM_SETTOPINDEX:
            ScrollTo(h, *l, SHORT(SHORT1FROMMP(mp1)));
            return MRFROMSHORT(TRUE);
        case LM_QUERYTOPINDEX:
            return MRFROMSHORT(USHORT(m.count() ? m.top() : SHORT(LIT_NONE)));
        case LM_SEARCHSTRING: {
            USHORT cmd = SHORT1FROMMP(mp1);
            int start = SHORT(SHORT2FROMMP(mp1));
            PCSZ what = static_cast<PCSZ>(mp2);
            if (!what) return MRFROMSHORT(USHORT(SHORT(LIT_ERROR)));
            // Substring is tested first and wins when both flags are set; with neither, the whole
            // text has to match.
            ListMatch match = (cmd & LSS_SUBSTRING) ? ListMatch::Substring
                              : (cmd & LSS_PREFIX)  ? ListMatch::Prefix
                                                    : ListMatch::Exact;
            ListCase cs = (cmd & LSS_CASESENSITIVE) ? ListCase::Sensitive : ListCase::Insensitive;
            return MRFROMSHORT(USHORT(SHORT(m.search(what, start, match, cs))));
        }
        case WM_CHAR:
            if (Key(h, *l, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return MRFROMSHORT(TRUE);
            return PassKeyOn(h, mp1, mp2);
        case WM_BUTTON1DOWN: {
            if (!WinIsWindowEnabled(h)) return MRFROMSHORT(TRUE);
            if (!l->clickConfirms && !HasFocus(h)) WinSetFocus(HWND_DESKTOP, h);
            POINTL p = MousePos(mp1);
            // Comes before tracking is set, so that releasing the button after using the scroll
            // bar does not count as choosing a row.
            if (ScrollBarClick(h, *l, p)) return MRFROMSHORT(TRUE);
            int i = RowAt(h, *l, p);
            if (i != kListNone) Select(h, *l, i);
            // Set even when the press hit no row: dragging from the empty space onto an item then
            // selects it.
            l->tracking = true;
            WinSetCapture(HWND_DESKTOP, h);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DBLCLK: {
            // A combo box's list closed by the first click of a double click
            // takes the second as confirming that first click's choice.
            if (!WinIsWindowVisible(h)) {
                if (l->clickConfirms) NotifyOwner(h, LN_ENTER, MPFROMHWND(h));
                return MRFROMSHORT(TRUE);
            }
            POINTL p = MousePos(mp1);
            // The second press of a quick pair arrives as a double click, so it has to work the
            // bar as well, or every other fast click on an arrow would be lost.
            if (ScrollBarClick(h, *l, p)) return MRFROMSHORT(TRUE);
            int i = RowAt(h, *l, p);
            if (i != kListNone) {
                Select(h, *l, i);
                NotifyOwner(h, LN_ENTER, MPFROMHWND(h));
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE: {
            POINTL p = MousePos(mp1);
            if (l->draggingThumb) {
                DragThumb(h, *l, p);
                return MRFROMSHORT(TRUE);
            }
            if (l->tracking) {
                int i = RowAt(h, *l, p);
                if (i != kListNone) Select(h, *l, i);
                return MRFROMSHORT(TRUE);
            }
            break;
        }
        case WM_BUTTON1UP: {
            // Saved because the flags are cleared before the owner is told; its handler then finds
            // the drag over and the capture released. Letting go outside the rows does not confirm
            // a choice.
            bool wasTracking = l->tracking;
            if (l->tracking || l->draggingThumb) WinSetCapture(HWND_DESKTOP, 0);
            l->tracking = l->draggingThumb = false;
            if (wasTracking && l->clickConfirms && RowAt(h, *l, MousePos(mp1)) != kListNone)
                NotifyOwner(h, ZN_LISTCLICKED, MPFROMHWND(h));
            return MRFROMSHORT(TRUE);
        }
        case WM_SETFOCUS:
            NotifyOwner(h, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(h));
            Redraw(h);
            return MRFROMSHORT(0);
        case WM_SIZE: {
            // More or fewer rows: keep the page full and the selection in view.
            int rows = LayOut(h, *l).rows;
            m.setTop(m.top(), rows);
            if (m.valid(m.selection())) m.reveal(m.selection(), rows);
            Redraw(h);
            return MRFROMSHORT(0);
        }
        case WM_ENABLE:
            Redraw(h);
            return MRFROMSHORT(0);
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
