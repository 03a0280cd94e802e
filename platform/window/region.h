// region.h — rectangle lists for visible regions, and the conversion from
// platform screen rectangles (y up) to framebuffer rows.
#pragma once

#include <vector>

#include "core/surface.h"
#include "pm/types.h"

namespace zpm::win {

// Removes `cut` from every rectangle of `in` (at most four pieces each).
std::vector<Rect> Subtract(const std::vector<Rect>& in, const Rect& cut);

// Screen rectangle (origin lower left, exclusive right/top) to rows.
Rect RowsOf(const RECTL& r, int32_t screenHeight);

}  // namespace zpm::win
