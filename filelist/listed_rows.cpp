#include "filelist/listed_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "text/name_order.h"

namespace vel::filelist {

namespace {

std::string_view typeOf(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

void ListedRows::clear() {
    rows_.clear();
    imported_.clear();
    names_.clear();
    unused_ = 0;
}

ListedRows::Text ListedRows::keep(std::string_view text) {
    Text t{static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(text.size())};
    names_.append(text);
    return t;
}

// The bytes texts leave behind are compacted away once they are most of the
// buffer: renames in place come one at a time, an import once.
void ListedRows::dropped(uint32_t size) {
    unused_ += size;
    if (unused_ <= names_.size() / 2) return;
    std::string live;
    live.reserve(names_.size() - unused_);
    for (Row& row : rows_) {
        uint32_t offset = static_cast<uint32_t>(live.size());
        live.append(names_, row.nameOffset, row.nameSize);
        row.nameOffset = offset;
        if (row.imported == kNone) continue;
        Text& t = imported_[row.imported];
        offset = static_cast<uint32_t>(live.size());
        live.append(names_, t.offset, t.size);
        t.offset = offset;
    }
    names_.swap(live);
    unused_ = 0;
}

void ListedRows::add(std::string_view name, bool folder, int32_t size, double modified) {
    Text t = keep(name);
    rows_.push_back(Row{t.offset, t.size, folder ? 1u : 0u, kNone, size, modified});
}

bool ListedRows::folder(int32_t row) const { return rows_[static_cast<size_t>(row)].folder; }

std::string_view ListedRows::name(int32_t row) const {
    if (row < 0 || row >= count()) return {};
    return nameOf(rows_[static_cast<size_t>(row)]);
}

void ListedRows::rename(int32_t row, std::string_view name) {
    if (row < 0 || row >= count()) return;
    Row& r = rows_[static_cast<size_t>(row)];
    uint32_t old = r.nameSize;
    r.nameSize = 0;  // no longer in use: a compaction leaves it behind
    dropped(old);
    Text t = keep(name);
    r.nameOffset = t.offset;
    r.nameSize = t.size;
}

void ListedRows::setImported(int32_t row, std::string_view name) {
    if (row < 0 || row >= count()) return;
    Row& r = rows_[static_cast<size_t>(row)];
    if (r.imported != kNone) {
        Text& old = imported_[r.imported];
        uint32_t size = old.size;
        old.size = 0;
        dropped(size);
    }
    if (name.empty()) {
        if (r.imported != kNone) imported_[r.imported] = Text{0, 0};
        r.imported = kNone;
        return;
    }
    Text t = keep(name);
    if (r.imported == kNone) {
        r.imported = static_cast<uint32_t>(imported_.size());
        imported_.push_back(t);
    } else {
        imported_[r.imported] = t;
    }
}

std::optional<std::string_view> ListedRows::imported(int32_t row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    const Row& r = rows_[static_cast<size_t>(row)];
    if (r.imported == kNone) return std::nullopt;
    return at(imported_[r.imported]);
}

std::vector<int32_t> ListedRows::sorted(const ListOrder& order) const {
    std::vector<int32_t> result(rows_.size());
    std::iota(result.begin(), result.end(), 0);
    if (!sortsBy(order.column)) return result;

    // The heads decide most comparisons without walking a name; a row's
    // number, its head and its row number are all the sort keeps beside the rows.
    const int32_t column = order.column;
    std::vector<names::OrderHead> heads(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        std::string_view name = nameOf(r);
        // The folders' 类型 is the same for all of them: their names decide.
        heads[i] = column == kByType && !r.folder ? names::orderHead(typeOf(name), name) : names::orderHead(name);
    }
    auto before = [&](int32_t a, int32_t b) {
        const Row& x = rows_[static_cast<size_t>(a)];
        const Row& y = rows_[static_cast<size_t>(b)];
        if (column == kBySize && x.bytes != y.bytes) return x.bytes < y.bytes;
        if (column == kByTime && x.modified != y.modified) return x.modified < y.modified;
        if (heads[a] != heads[b]) return heads[a] < heads[b];
        std::string_view p = nameOf(x), q = nameOf(y);
        if (column == kByType && !x.folder)
            if (int c = names::compareCharacters(typeOf(p), typeOf(q))) return c < 0;
        return names::compareInOrder(p, q) < 0;
    };
    // Two names compare equal only when identical, and a folder holds no
    // two entries of one name: the order is the same whatever the algorithm.
    const bool down = order.descending;
    std::sort(result.begin(), result.end(), [&](int32_t a, int32_t b) {
        bool folderA = rows_[static_cast<size_t>(a)].folder, folderB = rows_[static_cast<size_t>(b)].folder;
        if (folderA != folderB) return folderA;
        return down ? before(b, a) : before(a, b);
    });
    return result;
}

void ListedRows::reorder(const std::vector<int32_t>& order) {
    if (order.size() != rows_.size()) return;
    // In place, cycle by cycle: no second copy of the rows.
    std::vector<bool> done(rows_.size());
    for (size_t start = 0; start < rows_.size(); ++start) {
        if (done[start]) continue;
        Row first = rows_[start];
        for (size_t i = start;;) {
            done[i] = true;
            size_t from = static_cast<size_t>(order[i]);
            if (from == start) {
                rows_[i] = first;
                break;
            }
            rows_[i] = rows_[from];
            i = from;
        }
    }
}

}  // namespace vel::filelist
