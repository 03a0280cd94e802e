// listmodel.cpp — list box items, selection and search.
#include "dialog/listmodel.h"

#include <algorithm>

namespace zpm {
namespace {

// Only ASCII letters are folded; any other byte passes unchanged, whatever the locale.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The size checks come first because std::equal reads as many characters from its second range as
// the first one has. An empty search string is a prefix of every item.
bool Matches(std::string_view item, std::string_view what, ListMatch match, ListCase cs) {
    auto eq = [cs](char a, char b) { return cs == ListCase::Sensitive ? a == b : Fold(a) == Fold(b); };
    switch (match) {
        case ListMatch::Exact:
            return item.size() == what.size() && std::equal(item.begin(), item.end(), what.begin(), eq);
        case ListMatch::Prefix:
            return item.size() >= what.size() && std::equal(what.begin(), what.end(), item.begin(), eq);
        case ListMatch::Substring:
            return std::search(item.begin(), item.end(), what.begin(), what.end(), eq) != item.end();
    }
    return false;
}

}  // namespace

int CompareListText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII even where char is
        // signed.
        unsigned char x = static_cast<unsigned char>(Fold(a[i]));
        unsigned char y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "Disk" before "disks".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int ListModel::insert(int where, std::string text) {
    size_t at;
    if (where == kListEnd) {
        at = items_.size();
    } else if (where == kListSortAscending || where == kListSortDescending) {
        // After the equal ones, so items that compare equal keep insertion order.
        bool asc = where == kListSortAscending;
        // Stops at the first item that belongs after the new one, which gives a sorted list only
        // if the items are already in that order. Adding "b" ascending to a, B, c yields index 2.
        auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) {
            int c = CompareListText(i.text, text);
            return asc ? c > 0 : c < 0;
        });
        at = static_cast<size_t>(it - items_.begin());
    } else if (where >= 0) {
        at = std::min(static_cast<size_t>(where), items_.size());
    } else {
        return kListError;
    }
    items_.insert(items_.begin() + static_cast<long>(at), Item{std::move(text), 0});
    int idx = static_cast<int>(at);
    // The selection follows its item: with item 2 selected, an insertion at 2 or before makes it
    // 3.
    if (selected_ != kListNone && selected_ >= idx) ++selected_;
    return idx;
}

bool ListModel::remove(int index) {
    if (!valid(index)) return false;
    items_.erase(items_.begin() + index);
    if (selected_ == index)
        selected_ = kListNone;
    else if (selected_ > index)
        --selected_;
    // Keeps the top index on an existing item: removing one of five items with top at 4 gives 3,
    // and an emptied list gives 0.
    if (top_ > 0 && top_ >= count()) top_ = std::max(0, count() - 1);
    return true;
}

void ListModel::clear() {
    items_.clear();
    selected_ = kListNone;
    top_ = 0;
}

bool ListModel::setText(int index, std::string text) {
    if (!valid(index)) return false;
    items_[static_cast<size_t>(index)].text = std::move(text);
    return true;
}

bool ListModel::setHandle(int index, uintptr_t h) {
    if (!valid(index)) return false;
    items_[static_cast<size_t>(index)].handle = h;
    return true;
}

bool ListModel::select(int index, bool on) {
    // Clearing needs no valid index, so it also works on an empty list; kListNone with on set
    // fails the check below.
    if (index == kListNone && !on) {
        selected_ = kListNone;
        return true;
    }
    if (!valid(index)) return false;
    if (on)
        selected_ = index;
    else if (selected_ == index)
        selected_ = kListNone;
    return true;
}

void ListModel::setTop(int index, int visibleRows) {
    // Ten items in four rows give a last top of 6. A row count below 1 is taken as 1.
    int maxTop = std::max(0, count() - std::max(1, visibleRows));
    top_ = std::clamp(index, 0, maxTop);
}

void ListModel::reveal(int index, int visibleRows) {
    if (!valid(index)) return;
    int rows = std::max(1, visibleRows);
    // With four rows and top at 0, revealing item 5 moves top to 2, so the item lands in the last
    // row.
    if (index < top_)
        top_ = index;
    else if (index >= top_ + rows)
        top_ = index - rows + 1;
    setTop(top_, rows);
}

int ListModel::search(std::string_view what, int start, ListMatch match, ListCase cs) const {
    int n = count();
    if (n == 0) return kListNone;
    // The start item itself is tried last, after the wrap; starting from the last item begins
    // again at 0.
    int first = (start < 0 || start >= n) ? 0 : (start + 1) % n;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (Matches(text(i), what, match, cs)) return i;
    }
    return kListNone;
}

}  // namespace zpm
