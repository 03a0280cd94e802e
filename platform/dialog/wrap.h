// wrap.h — breaking text into lines that fit a width, for word-wrapped
// static text and message boxes.  Newlines always break; a word wider than
// the line is cut where it must be.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zpm {

// widthOf gives the pixel width of a piece of text.
std::vector<std::string> WrapText(std::string_view text, long maxWidth,
                                  const std::function<long(std::string_view)>& widthOf);

}  // namespace zpm
