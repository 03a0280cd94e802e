// editmodel.h — the text of an entry field and its editing: a caret, an
// anchor (the selection runs between them), a text limit, and the first
// visible character for horizontal scrolling.  The entry field window
// (entryfield.cpp) maps keys and clicks to these calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zpm {

enum class Extend { Move, Select };                     // plain move, or shift+move extending the selection
enum class EditResult { Unchanged, Changed, Refused };  // Refused: over the text limit

class EditModel {
public:
    static constexpr size_t kDefaultLimit = 32;

    const std::string& text() const { return text_; }
    // Replaces the whole text.  A text longer than the limit raises the limit
    // rather than losing the end of it; typing is still held to the limit.
    void setText(std::string_view t);
    size_t limit() const { return limit_; }
    // Never below the current length: the text is not cut.
    void setLimit(size_t n);

    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const { return text_.substr(selStart(), selEnd() - selStart()); }
    // EM_SETSEL: anchor at `from`, caret at `to`, both clamped to the text.
    void setSelection(size_t from, size_t to);

    void moveTo(size_t pos, Extend e);
    void left(Extend e);
    void right(Extend e);
    void home(Extend e);
    void end(Extend e);

    // Typed text replaces the selection.
    EditResult insert(std::string_view s);
    EditResult backspace();
    EditResult del();
    EditResult clearSelection();

    // Horizontal scrolling: keeps the caret inside `visiblePx`, where
    // widthOf(n) is the pixel width of the first n characters.
    size_t firstVisible() const { return first_; }
    void setFirstVisible(size_t f) { first_ = f > text_.size() ? text_.size() : f; }
    void scrollToCaret(const std::function<int(size_t)>& widthOf, int visiblePx);

    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }

private:
    std::string text_;
    size_t limit_ = kDefaultLimit;
    size_t caret_ = 0, anchor_ = 0, first_ = 0;
    bool changed_ = false;
};

}  // namespace zpm
