// editmodel.cpp — entry field text editing.
#include "dialog/editmodel.h"

#include <algorithm>

namespace zpm {

// Keeps the edited text in one string, with the caret, anchor and first visible character as
// offsets into it. Movement funnels through moveTo, which clamps to the text length and takes the
// anchor along unless the selection is being extended. Removing a selection is an insert of
// nothing, so typing, pasting and clearing share one path. limit_ is kept no smaller than the
// text: a 40-character setText under a limit of 32 raises it to 40.
void EditModel::setText(std::string_view t) {
    text_.assign(t);
    limit_ = std::max(limit_, text_.size());
    caret_ = anchor_ = 0;
    first_ = 0;
    changed_ = true;
}

void EditModel::setLimit(size_t n) { limit_ = std::max(n, text_.size()); }

void EditModel::setSelection(size_t from, size_t to) {
    anchor_ = std::min(from, text_.size());
    caret_ = std::min(to, text_.size());
}

void EditModel::moveTo(size_t pos, Extend e) {
    caret_ = std::min(pos, text_.size());
    if (e == Extend::Move) anchor_ = caret_;
}

void EditModel::left(Extend e) {
    // A plain arrow on a selection collapses it to that side.
    if (e == Extend::Move && hasSelection()) return moveTo(selStart(), e);
    moveTo(caret_ > 0 ? caret_ - 1 : 0, e);
}

void EditModel::right(Extend e) {
    if (e == Extend::Move && hasSelection()) return moveTo(selEnd(), e);
    moveTo(caret_ + 1, e);
}

void EditModel::home(Extend e) { moveTo(0, e); }
void EditModel::end(Extend e) { moveTo(text_.size(), e); }

EditResult EditModel::insert(std::string_view s) {
    // The selected characters are about to go, so they do not count against the limit: with 30
    // characters, 5 of them selected and a limit of 32, up to 7 fit.
    size_t kept = text_.size() - (selEnd() - selStart());
    if (kept + s.size() > limit_) return EditResult::Refused;
    if (s.empty() && !hasSelection()) return EditResult::Unchanged;
    size_t at = selStart();
    text_.replace(at, selEnd() - at, s);
    caret_ = anchor_ = at + s.size();
    changed_ = true;
    return EditResult::Changed;
}

EditResult EditModel::clearSelection() {
    if (!hasSelection()) return EditResult::Unchanged;
    return insert({});
}

EditResult EditModel::backspace() {
    if (hasSelection()) return clearSelection();
    if (caret_ == 0) return EditResult::Unchanged;
    text_.erase(caret_ - 1, 1);
    anchor_ = --caret_;
    changed_ = true;
    return EditResult::Changed;
}

EditResult EditModel::del() {
    if (hasSelection()) return clearSelection();
    if (caret_ >= text_.size()) return EditResult::Unchanged;
    text_.erase(caret_, 1);
    changed_ = true;
    return EditResult::Changed;
}

void EditModel::scrollToCaret(const std::function<int(size_t)>& widthOf, int visiblePx) {
    first_ = std::min(first_, text_.size());
    // A caret left of the view becomes the first visible character. The loop below handles the
    // right side and stops at the caret at the latest, even when visiblePx is zero.
    if (caret_ < first_) {
        first_ = caret_;
        return;
    }
    // Move the first visible character right until the caret fits.
    while (first_ < caret_ && widthOf(caret_) - widthOf(first_) > visiblePx) ++first_;
}

}  // namespace zpm
