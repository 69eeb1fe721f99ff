#include "filelist/listed_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "text/name_order.h"

namespace vel::filelist {

namespace {

// A row as the sort compares it: its group, its number (bytes or time), and
// its key, whose first eight bytes are kept beside it as one number so that
// most comparisons never touch the keys, which lie all over the buffer.
struct SortItem {
    bool file;
    double number;
    uint64_t head;
    uint32_t offset, size;  // the key in the keys buffer
    int32_t row;
};

uint64_t headOf(const std::string& keys, size_t offset, size_t size) {
    uint64_t head = 0;
    for (size_t i = 0; i < 8; ++i) head = head << 8 | (i < size ? static_cast<unsigned char>(keys[offset + i]) : 0u);
    return head;
}

std::string_view typeOf(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

void ListedRows::clear() {
    rows_.clear();
    names_.clear();
    unused_ = 0;
}

ListedRows::Text ListedRows::keep(std::string_view text) {
    Text t{static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(text.size())};
    names_.append(text);
    return t;
}

// The bytes a text leaves behind are compacted away once they are most of
// the buffer: renames in place come one at a time, an import once.
void ListedRows::drop(Text& text) {
    if (text.size != kNoText.size) unused_ += text.size;
    text = kNoText;
    if (unused_ <= names_.size() / 2) return;
    std::string live;
    live.reserve(names_.size() - unused_);
    for (Row& row : rows_)
        for (Text* t : {&row.name, &row.imported}) {
            if (t->size == kNoText.size) continue;
            uint32_t offset = static_cast<uint32_t>(live.size());
            live.append(names_, t->offset, t->size);
            t->offset = offset;
        }
    names_.swap(live);
    unused_ = 0;
}

void ListedRows::add(std::string_view name, bool folder, int32_t size, double modified) {
    rows_.push_back(Row{keep(name), kNoText, modified, size, folder});
}

std::string_view ListedRows::name(int32_t row) const {
    if (row < 0 || row >= count()) return {};
    return at(rows_[static_cast<size_t>(row)].name);
}

void ListedRows::rename(int32_t row, std::string_view name) {
    if (row < 0 || row >= count()) return;
    // Dropped first: a compaction then moves only the texts still in use.
    Row& r = rows_[static_cast<size_t>(row)];
    drop(r.name);
    r.name = keep(name);
}

void ListedRows::setImported(int32_t row, std::string_view name) {
    if (row < 0 || row >= count()) return;
    Row& r = rows_[static_cast<size_t>(row)];
    drop(r.imported);
    if (!name.empty()) r.imported = keep(name);
}

std::optional<std::string_view> ListedRows::imported(int32_t row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    const Row& r = rows_[static_cast<size_t>(row)];
    if (r.imported.size == kNoText.size) return std::nullopt;
    return at(r.imported);
}

std::vector<int32_t> ListedRows::sorted(const ListOrder& order) const {
    std::vector<int32_t> result(rows_.size());
    std::iota(result.begin(), result.end(), 0);
    if (!sortsBy(order.column)) return result;

    std::string keys;
    keys.reserve(names_.size() * 2 + rows_.size() * 8);
    std::vector<SortItem> items(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        std::string_view name = at(r.name);
        size_t at = keys.size();
        // The folders' 类型 is the same for all of them: their names decide.
        if (order.column == kByType && !r.folder) names::appendOrderKey(typeOf(name), keys, false);
        names::appendOrderKey(name, keys);
        size_t size = keys.size() - at;
        double number = order.column == kBySize ? r.bytes : order.column == kByTime ? r.modified : 0;
        items[i] = SortItem{!r.folder,
                            number,
                            headOf(keys, at, size),
                            static_cast<uint32_t>(at),
                            static_cast<uint32_t>(size),
                            static_cast<int32_t>(i)};
    }
    // Keys are unique (they end in the name's own bytes), so no two items
    // are equal and the order is the same whatever the sort's algorithm.
    auto before = [&keys](const SortItem& a, const SortItem& b) {
        if (a.number != b.number) return a.number < b.number;
        if (a.head != b.head) return a.head < b.head;
        return std::string_view(keys).substr(a.offset, a.size) < std::string_view(keys).substr(b.offset, b.size);
    };
    bool down = order.descending;
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        if (a.file != b.file) return b.file;
        return down ? before(b, a) : before(a, b);
    });
    for (size_t i = 0; i < items.size(); ++i) result[i] = items[i].row;
    return result;
}

void ListedRows::reorder(const std::vector<int32_t>& order) {
    if (order.size() != rows_.size()) return;
    std::vector<Row> rows(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) rows[i] = rows_[static_cast<size_t>(order[i])];
    rows_.swap(rows);
}

}  // namespace vel::filelist
