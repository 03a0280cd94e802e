// listmodel.h — the items of a list box: insertion (at an index, at the end,
// or in case-insensitive sorted order), deletion, single selection, the top
// index and string search.  The list box window (listbox.cpp) draws it and
// turns LM_* messages into calls here; it knows nothing of windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zpm {

// Insertion places (the LIT_* values of LM_INSERTITEM).
inline constexpr int kListEnd = -1;
inline constexpr int kListSortAscending = -2;
inline constexpr int kListSortDescending = -3;
inline constexpr int kListNone = -1;
inline constexpr int kListError = -3;

// LM_SEARCHSTRING match kinds.
enum class ListMatch { Prefix, Substring, Exact };
enum class ListCase { Insensitive, Sensitive };

// Case-insensitive order as the list boxes sort: ASCII letters folded to upper case.
int CompareListText(std::string_view a, std::string_view b);

class ListModel {
public:
    // Returns the index the item went to, or kListError for a bad place.
    int insert(int where, std::string text);
    bool remove(int index);
    void clear();

    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const std::string& text(int index) const { return items_[static_cast<size_t>(index)].text; }
    bool setText(int index, std::string text);
    uintptr_t handle(int index) const { return valid(index) ? items_[static_cast<size_t>(index)].handle : 0; }
    bool setHandle(int index, uintptr_t h);

    // Single selection: selecting an item deselects the other; kListNone
    // with select=false clears it.  Returns false for an invalid index.
    bool select(int index, bool select);
    int selection() const { return selected_; }

    int top() const { return top_; }
    // Clamps so that as much of the list as fits stays in view.
    void setTop(int index, int visibleRows);
    // Scrolls the least so that `index` is in view.
    void reveal(int index, int visibleRows);

    // First match at or after `start` + 1 (wrapping), kListNone when none.
    // start kListNone (LIT_FIRST) searches from the first item.
    int search(std::string_view what, int start, ListMatch match, ListCase cs) const;

private:
    struct Item {
        std::string text;
        uintptr_t handle = 0;
    };
    std::vector<Item> items_;
    int selected_ = kListNone;
    int top_ = 0;
};

}  // namespace zpm
