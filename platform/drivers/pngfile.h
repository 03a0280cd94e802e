// pngfile.h — writes part of a surface as an 8-bit RGB PNG file: the
// headless driver's snapshots, and the x11 tests' pictures of the real screen.
#pragma once

#include <string>

#include "core/surface.h"
#include "pm/types.h"

namespace zpm {

// Writes `area` (rows, clipped to the surface) to `path`; false, with a
// message on stderr, when the file cannot be written or the area is empty.
PM_API bool WritePngFile(const std::string& path, const Surface& s, const Rect& area);

}  // namespace zpm
