// text.cpp — glyph coverage blended onto the target in the text colour.
#include "gpi/text.h"

namespace zpm {

// The pen advances even for blank glyphs or an empty canvas, so the returned advance does not
// depend on what is visible.
int64_t RenderText(Canvas& c, const Target& t, int64_t x, int64_t y, const std::vector<TextChar>& chars,
                   size_t from, size_t to, const Paint& p, TextLook look) {
    int64_t pen = 0;
    to = std::min(to, chars.size());
    for (size_t i = from; i < to; ++i) {
        const Glyph& g = SystemGlyph(chars[i].code);
        if (!c.empty() && g.width > 0) {
            // With y 0 and g.top 10 the first glyph row lies at PS y 9, and later rows go down the
            // surface.
            DevPoint o = t.dev(x + pen + g.left, y + g.top - 1);  // top-left pixel of the glyph
            const Rect& bx = c.bounds();
            for (int gy = 0; gy < g.rows; ++gy) {
                int64_t row = o.row + gy;
                if (row < bx.y0 || row >= bx.y1) continue;
                for (int gx = 0; gx < g.width; ++gx) {
                    int64_t px = o.x + gx;
                    // The checkerboard follows surface coordinates rather than glyph ones, so it
                    // runs unbroken from one character to the next.
                    if (look == TextLook::Halftone && ((px + row) & 1)) continue;
                    uint8_t cov = g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)];
                    if (cov) c.blend(px, row, cov, p);
                }
            }
        }
        pen += g.advance;
    }
    return pen;
}

}  // namespace zpm
