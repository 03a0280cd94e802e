// region.cpp — rectangle subtraction and coordinate flips.
#include "window/region.h"

namespace zpm::win {

std::vector<Rect> Subtract(const std::vector<Rect>& in, const Rect& cut) {
    std::vector<Rect> out;
    for (const Rect& r : in) {
        Rect c = r.intersect(cut);
        if (c.empty()) {
            out.push_back(r);
            continue;
        }
        // The strips above and below take the full width, the side pieces only the cut's rows, so
        // pieces never overlap. Cutting {2,3,6,7} from {0,0,10,10} leaves {0,3,2,7} on the left.
        if (r.y0 < c.y0) out.push_back({r.x0, r.y0, r.x1, c.y0});  // above
        if (c.y1 < r.y1) out.push_back({r.x0, c.y1, r.x1, r.y1});  // below
        if (r.x0 < c.x0) out.push_back({r.x0, c.y0, c.x0, c.y1});  // left
        if (c.x1 < r.x1) out.push_back({c.x1, c.y0, r.x1, c.y1});  // right
    }
    return out;
}

// With h 480, bottom 0 and top 100 become rows 380 to 480.
Rect RowsOf(const RECTL& r, int32_t h) { return Rect{r.xLeft, h - r.yTop, r.xRight, h - r.yBottom}; }

}  // namespace zpm::win
