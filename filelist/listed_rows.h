// The rows of the listing in the order the list shows them: what a sort needs
// of each entry, and the name imported for it. The list keeps texts only, and
// a size shown as "1KB" no longer says which of two files is the larger, so
// the listing keeps the numbers here. Portable: no window, no runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::filelist {

// The columns a click on the header sorts by.
enum SortColumn : int32_t { kByName = 0, kByType = 2, kBySize = 3, kByTime = 4 };

// What the list is sorted by; column -1: nothing, the rows stay in the order
// the folder's enumeration gave them.
struct ListOrder {
    int32_t column = -1;
    bool descending = false;
};
inline bool sortsBy(int32_t column) {
    return column == kByName || column == kByType || column == kBySize || column == kByTime;
}

class ListedRows {
public:
    void clear();
    void add(std::string_view name, bool folder, int32_t size, double modified);
    int32_t count() const { return static_cast<int32_t>(rows_.size()); }
    std::string_view name(int32_t row) const;
    // The entry of the row has a new name (renamed in place).
    void rename(int32_t row, std::string_view name);

    // The name imported for the row's entry: it stays with the entry through
    // sorts and renames in place, and goes with the rows. An empty one is none.
    void setImported(int32_t row, std::string_view name);
    std::optional<std::string_view> imported(int32_t row) const;

    // The order of the rows under `order`: the row to stand first, then
    // second... Folders come before files in either direction. 原名称 goes by
    // the name order of text/name_order.h; 类型 by the text after the name's
    // last "." in that order, then by name; 大小 by bytes and 修改时间 by time,
    // each then by name. Descending reverses each group. No column: as they are.
    std::vector<int32_t> sorted(const ListOrder& order) const;
    // Takes an order `sorted` gave.
    void reorder(const std::vector<int32_t>& order);

private:
    struct Text {
        uint32_t offset, size;  // in names_
    };
    static constexpr Text kNoText{0, UINT32_MAX};
    struct Row {
        Text name;
        Text imported;  // kNoText: none
        double modified;
        int32_t bytes;
        bool folder;
    };
    Text keep(std::string_view text);
    void drop(Text& text);
    std::string_view at(Text text) const { return std::string_view(names_).substr(text.offset, text.size); }

    std::vector<Row> rows_;
    std::string names_;  // the names and imported names, end to end
    size_t unused_ = 0;  // bytes of names_ that no row refers to any more
};

}  // namespace vel::filelist
