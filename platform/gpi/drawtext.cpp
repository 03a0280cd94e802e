// drawtext.cpp — WinDrawText: one line of text formatted in a rectangle,
// as the controls draw their labels.  With DT_WORDBREAK it draws the words
// that fit the width and returns how many characters (bytes) it consumed, so
// a caller draws a paragraph by calling it again with the rest, one line
// lower.  A word wider than the rectangle is broken where it stops fitting,
// so every call makes progress.
#include <cstring>

#include "gpi/call.h"
#include "gpi/text.h"
#include "pm/win.h"

namespace zpm {
namespace {

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }
bool IsBreak(uint32_t c) { return c == '\n' || c == '\r'; }

// Both fields count decoded characters, not bytes. consumedChars is never less than drawEnd, since
// it adds the spaces or line break that are swallowed but not shown.
struct Line {
    size_t drawEnd = 0;  // chars [0, drawEnd) are shown
    size_t consumedChars = 0;
};

// Finds where the line ends, at the first line break or, with wordBreak, earlier. With characters
// 10 wide and a width of 35, "ab cd" overflows at c, so "ab" is shown and three characters are
// consumed.
Line LayOut(const std::vector<TextChar>& ch, const std::vector<int64_t>& adv, bool wordBreak, int64_t width) {
    Line l;
    size_t n = ch.size();
    size_t end = 0;
    while (end < n && !IsBreak(ch[end].code)) ++end;
    l.drawEnd = end;
    if (wordBreak) {
        int64_t w = 0;
        size_t lastFit = 0;  // end of the last word that fits
        bool anyWord = false;
        for (size_t i = 0; i < end; ++i) {
            // A word ends at the first space after a non-space. This is noted before the space's
            // own width is added, so a word that just fits is kept even if the space after it does
            // not.
            if (IsSpace(ch[i].code) && i > 0 && !IsSpace(ch[i - 1].code)) {
                lastFit = i;
                anyWord = true;
            }
            w += adv[i];
            if (w > width) {
                if (anyWord) {
                    l.drawEnd = lastFit;
                } else {
                    // No word end was found, so the word is cut before character i. At least one
                    // character is taken even if it is too wide, or a caller looping over the text
                    // would never finish.
                    l.drawEnd = std::max<size_t>(i, 1);
                }
                break;
            }
        }
    }
    size_t c = l.drawEnd;
    if (c < end) {
        while (c < end && IsSpace(ch[c].code)) ++c;  // the spaces at the break go with this line
    } else if (c < n) {
        // A CR LF pair counts as one break; otherwise the next call would see the LF as an empty
        // line.
        if (ch[c].code == '\r' && c + 1 < n && ch[c + 1].code == '\n') ++c;
        ++c;
    }
    l.consumedChars = c;
    return l;
}

SHORT DrawText(PresentationSpace& ps, SHORT cch, PCSZ text, PRECTL prcl, LONG fore, LONG back, USHORT cmd) {
    if (!prcl) return 0;
    // A negative count means the text ends at its null byte.
    size_t n = cch < 0 ? (text ? std::strlen(text) : 0) : size_t(cch);
    if (n > 0 && !text) return 0;
    // The cap keeps the consumed byte count within the SHORT that is returned.
    n = std::min<size_t>(n, 0x7FFF);
    bool mnemonic = cmd & DT_MNEMONIC;
    auto fg = (cmd & DT_TEXTATTRS) ? ps.colors.resolve(ps.color, ColorRole::Foreground)
                                   : ps.colors.resolve(fore, ColorRole::Foreground);
    auto bg = (cmd & DT_TEXTATTRS) ? ps.colors.resolve(ps.backColor, ColorRole::Background)
                                   : ps.colors.resolve(back, ColorRole::Background);
    // Both colours must resolve, even when DT_ERASERECT is absent and the background goes unused.
    if (!fg || !bg) return 0;

    std::vector<TextChar> ch = DecodeText(text, n);
    // Mnemonic markers take no room and are not drawn.
    std::vector<int64_t> adv(ch.size());
    std::vector<bool> hidden(ch.size(), false), underline(ch.size(), false);
    for (size_t i = 0; i < ch.size(); ++i) {
        if (mnemonic && ch[i].code == '~') {
            // The marker keeps its advance of 0 and passes an underline to the next character: in
            // "~File" the F is underlined. It still counts as consumed.
            hidden[i] = true;
            if (i + 1 < ch.size()) underline[i + 1] = true;
            continue;
        }
        adv[i] = SystemGlyph(ch[i].code).advance;
    }
    Line line = LayOut(ch, adv, cmd & DT_WORDBREAK, int64_t(prcl->xRight) - prcl->xLeft);
    SHORT consumed = 0;
    // Callers step through the text by bytes, so the bytes of each character are summed, including
    // hidden markers and swallowed breaks.
    for (size_t i = 0; i < line.consumedChars; ++i) consumed = SHORT(consumed + ch[i].bytes);

    int64_t width = 0;
    for (size_t i = 0; i < line.drawEnd; ++i) width += adv[i];
    const FontMetricsPx& fm = SystemFontMetrics();
    int64_t x = prcl->xLeft;
    // DT_RIGHT is tested before DT_CENTER and wins if both are set. Centring 40 units between 0
    // and 100 starts at 30.
    if (cmd & DT_RIGHT)
        x = int64_t(prcl->xRight) - width;
    else if (cmd & DT_CENTER)
        x = prcl->xLeft + (int64_t(prcl->xRight) - prcl->xLeft - width) / 2;
    // y grows upward, so the top-aligned baseline lies one ascender below yTop. For DT_VCENTER, a
    // box from 0 to 30 with a line height of 16 and a descender of 4 puts it at 7 + 4 = 11.
    int64_t base = int64_t(prcl->yTop) - fm.ascender;
    if (cmd & DT_BOTTOM)
        base = int64_t(prcl->yBottom) + fm.descender;
    else if (cmd & DT_VCENTER)
        base = prcl->yBottom + (int64_t(prcl->yTop) - prcl->yBottom - fm.baselineExt) / 2 + fm.descender;

    // Only measures: the rectangle is replaced by the text's extent and nothing is drawn. The
    // 64-bit results are clamped to fit LONG.
    if (cmd & DT_QUERYEXTENT) {
        auto c32 = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        *prcl = {c32(x), c32(base - fm.descender), c32(x + width), c32(base + fm.ascender)};
        return consumed;
    }

    Target t = ResolveTarget(ps);
    Rect box = t.devRect(prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop);
    // The target's clip is narrowed to the rectangle, so neither glyphs nor decoration lines spill
    // over its edges.
    std::vector<Rect> clip;
    for (const Rect& r : t.clip)
        if (Rect c = r.intersect(box); !c.empty()) clip.push_back(c);
    Canvas c(t.surface, clip, t.damage);
    // Must come before the glyphs, which it would otherwise wipe out.
    if (cmd & DT_ERASERECT) {
        Paint erase;
        erase.color = *bg;
        for (int32_t row = c.bounds().y0; row < c.bounds().y1; ++row)
            c.span(row, c.bounds().x0, c.bounds().x1 - 1, erase);
    }
    Paint p;
    p.color = *fg;
    TextLook look = (cmd & DT_HALFTONE) ? TextLook::Halftone : TextLook::Normal;
    int64_t pen = x;
    for (size_t i = 0; i < line.drawEnd; ++i) {
        if (hidden[i]) continue;
        // Characters are drawn singly so that each can carry its own underline; the whole text is
        // passed along with the range i to i + 1.
        RenderText(c, t, pen, base, ch, i, i + 1, p, look);
        if (underline[i] || (cmd & DT_UNDERSCORE)) {
            // The line covers pen to pen + advance - 1, so neighbouring characters' underlines
            // meet without overlapping.
            DevPoint a = t.dev(pen, base - 2), b = t.dev(pen + adv[i] - 1, base - 2);
            c.line(a, b, p);
        }
        if (cmd & DT_STRIKEOUT) {
            DevPoint a = t.dev(pen, base + fm.ascender / 3),
                     b = t.dev(pen + adv[i] - 1, base + fm.ascender / 3);
            c.line(a, b, p);
        }
        pen += adv[i];
    }
    return consumed;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API SHORT WinDrawText(HPS hps, SHORT cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                         USHORT rgfCmd) {
    return SHORT(OnPS(
        hps, "WinDrawText",
        [&] {
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%X", unsigned(rgfCmd));
            // A negative count is measured here as well, so that the formatted text has a real
            // length.
            LONG n = cchText < 0 ? (lpchText ? LONG(std::strlen(lpchText)) : 0) : cchText;
            return FormatText(lpchText, n) + "," + Rc(prcl) + "," + std::to_string(clrFore) + "," +
                   std::to_string(clrBack) + "," + flags;
        },
        0,
        [&](PresentationSpace& ps) {
            return DrawText(ps, cchText, lpchText, prcl, clrFore, clrBack, rgfCmd);
        }));
}

}  // extern "C"
