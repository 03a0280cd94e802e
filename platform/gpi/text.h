// text.h — putting runs of the system font onto a Canvas.
#pragma once

#include <vector>

#include "gpi/canvas.h"
#include "gpi/font.h"
#include "gpi/state.h"

namespace zpm {

enum class TextLook { Normal, Halftone };

// Draws chars [from, to) with the pen starting on the baseline at (x, y), PS
// coordinates; returns the advance in pixels.
int64_t RenderText(Canvas& c, const Target& t, int64_t x, int64_t y, const std::vector<TextChar>& chars,
                   size_t from, size_t to, const Paint& p, TextLook look = TextLook::Normal);

}  // namespace zpm
