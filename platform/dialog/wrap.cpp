// wrap.cpp — greedy word wrapping.
#include "dialog/wrap.h"

namespace zpm {
namespace {

// Appends at least one line to out, so an empty or all-blank paragraph still takes up a row.
void WrapParagraph(std::string_view para, long maxWidth, const std::function<long(std::string_view)>& widthOf,
                   std::vector<std::string>& out) {
    if (para.empty()) {
        out.emplace_back();
        return;
    }
    const size_t npos = std::string_view::npos;
    size_t pos = 0;
    while (pos < para.size()) {
        // The end of the last word that still fits on this line.
        size_t lineEnd = npos, scan = pos;
        for (;;) {
            size_t next = para.find(' ', scan);
            if (next == npos) next = para.size();
            // Measures the whole candidate from pos, inner blanks included, rather than adding up
            // word widths. With one unit per character and maxWidth 7, "aaa bbb cc" passes at 3
            // and 7, fails at 10, and gives "aaa bbb" and "cc".
            if (widthOf(para.substr(pos, next - pos)) > maxWidth) break;
            lineEnd = next;
            // The rest fits; without this exit the search would find the same end forever.
            if (next == para.size()) break;
            scan = next + 1;
        }
        if (lineEnd == npos) {
            // A word wider than the line: as many characters as fit, at least one.
            size_t n = 1;
            // Starting from one character keeps pos advancing even when maxWidth is zero or
            // negative.
            while (pos + n < para.size() && para[pos + n] != ' ' &&
                   widthOf(para.substr(pos, n + 1)) <= maxWidth)
                ++n;
            lineEnd = pos + n;
        }
        std::string_view line = para.substr(pos, lineEnd - pos);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        out.emplace_back(line);
        // Blanks at a break belong to neither line, but a paragraph's leading blanks stay when its
        // first word fits after them.
        pos = lineEnd;
        while (pos < para.size() && para[pos] == ' ') ++pos;
    }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, long maxWidth,
                                  const std::function<long(std::string_view)>& widthOf) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        WrapParagraph(para, maxWidth, widthOf, lines);
        if (nl == std::string_view::npos) break;
        // May equal text.size(), which substr accepts: "a\n" gives "a" and an empty line.
        start = nl + 1;
    }
    return lines;
}

}  // namespace zpm
