/*
 * Keeps the report list's cells, row pictures and selection, and carries out the list commands on
 * them. Cells are offset and size pairs into one text buffer; rewriting a cell appends the new
 * text and counts the old bytes as unused until compact rebuilds the buffer. Selection is one byte
 * per row plus selectedCount_, which every mutator keeps equal to the number of 1 bytes.
 * listCommand changes the model first, then tells the ListSide, mostly only when something
 * actually changed.
 */
#include "runtime/list_model.h"

#include <algorithm>
#include <cstring>

namespace vel {

namespace {
uint8_t picture(int32_t image) {
    // Any value outside kFilePicture..kUnspellableFolderPicture becomes kFilePicture.
    return static_cast<uint8_t>(image >= kFilePicture && image <= kUnspellableFolderPicture ? image : kFilePicture);
}
}  // namespace

// Zero or negative columns become 1, so every row has at least one cell and the row * columns +
// column indexing holds.
ListModel::ListModel(int32_t columns) : columns_(std::max<int32_t>(1, columns)) {}

std::string_view ListModel::cell(int32_t row, int32_t column) const {
    if (!validCell(row, column)) return {};
    const CellPlace& p = cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    // An empty cell gives an empty view without touching text_, whose data may be null.
    return p.size ? std::string_view(text_.data() + p.offset, p.size) : std::string_view();
}

void ListModel::clear() {
    cells_.clear();
    text_.clear();
    unused_ = 0;
    images_.clear();
    selected_.clear();
    selectedCount_ = 0;
}

int32_t ListModel::appendRow(std::string_view title, int32_t image) {
    cells_.push_back(CellPlace{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(title.size())});
    // The title fills column 0; the other columns get empty places.
    cells_.resize(cells_.size() + static_cast<size_t>(columns_ - 1), CellPlace{0, 0});
    text_.insert(text_.end(), title.begin(), title.end());
    images_.push_back(picture(image));
    selected_.push_back(0);
    return rowCount() - 1;
}

int32_t ListModel::appendRows(std::string_view block) {
    int32_t before = rowCount();
    // The block's texts are at most its size: room for them at once, so the
    // copy below never reallocates. The buffer grows as a vector does.
    size_t used = text_.size();
    // text_ is first sized for the whole block, the upper bound for its texts, then trimmed to the
    // bytes used.
    if (text_.capacity() - used < block.size()) text_.reserve(std::max(text_.capacity() * 2, used + block.size()));
    text_.resize(used + block.size());
    forEachRow(block, [&](int32_t image, const std::string_view* texts, int count) {
        for (int32_t c = 0; c < columns_; ++c) {
            // A row with fewer texts than columns gets empty cells; texts beyond the columns are
            // dropped.
            size_t size = c < count ? texts[c].size() : 0;
            cells_.push_back(CellPlace{static_cast<uint32_t>(used), static_cast<uint32_t>(size)});
            if (size) std::memcpy(text_.data() + used, texts[c].data(), size);
            used += size;
        }
        images_.push_back(picture(image));
        selected_.push_back(0);
    });
    text_.resize(used);
    return rowCount() - before;
}

bool ListModel::setCell(int32_t row, int32_t column, std::string_view s) {
    if (!validCell(row, column)) return false;
    CellPlace& p = place(row, column);
    // The old text stays in the buffer and is only counted as unused.
    unused_ += p.size;
    p = CellPlace{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(s.size())};
    text_.insert(text_.end(), s.begin(), s.end());
    // Compacts only past 1 MiB unused and more than half the buffer: 1.5 MiB unused of 2 MiB
    // compacts, but 1.5 MiB of 4 MiB does not.
    if (unused_ > (size_t{1} << 20) && unused_ > text_.size() / 2) compact();
    return true;
}

bool ListModel::reorder(const int32_t* order, size_t count) {
    // With count equal to the row count and no row named twice, every row is named exactly once.
    if (count != images_.size()) return false;
    std::vector<uint8_t> seen(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!validRow(order[i]) || seen[order[i]]) return false;
        seen[order[i]] = 1;
    }
    // The texts stay where they are in the buffer; only their places move.
    const size_t n = static_cast<size_t>(columns_);
    // The new order is built in fresh vectors and swapped in, after all validation; a permutation
    // leaves selectedCount_ unchanged.
    std::vector<CellPlace> cells(cells_.size());
    std::vector<uint8_t> images(count), selected(count);
    for (size_t i = 0; i < count; ++i) {
        size_t from = static_cast<size_t>(order[i]);
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(from * n), n,
                    cells.begin() + static_cast<std::ptrdiff_t>(i * n));
        images[i] = images_[from];
        selected[i] = selected_[from];
    }
    cells_.swap(cells);
    images_.swap(images);
    selected_.swap(selected);
    return true;
}

// Inverts a reorder, so order {2,0,1} gives {1,2,0}. Out-of-range entries are skipped, and rows
// never named stay -1.
std::vector<int32_t> newPlaces(const int32_t* order, size_t count) {
    std::vector<int32_t> places(count, -1);
    for (size_t i = 0; i < count; ++i)
        if (order[i] >= 0 && static_cast<size_t>(order[i]) < count) places[order[i]] = static_cast<int32_t>(i);
    return places;
}

void ListModel::compact() {
    std::vector<char> live;
    live.reserve(text_.size() - unused_);
    for (CellPlace& p : cells_) {
        uint32_t at = static_cast<uint32_t>(live.size());
        // Live bytes are copied in cell order, and each place takes its new offset.
        live.insert(live.end(), text_.begin() + p.offset, text_.begin() + p.offset + p.size);
        p.offset = at;
    }
    text_.swap(live);
    unused_ = 0;
}

bool ListModel::setSelected(int32_t row, bool on) {
    uint8_t want = on ? 1 : 0;
    // Returning early when nothing changes keeps selectedCount_ exact.
    if (!validRow(row) || selected_[row] == want) return false;
    selected_[row] = want;
    selectedCount_ += on ? 1 : -1;
    return true;
}

bool ListModel::selectNone() {
    if (selectedCount_ == 0) return false;
    std::fill(selected_.begin(), selected_.end(), uint8_t{0});
    selectedCount_ = 0;
    return true;
}

bool ListModel::selectOnly(int32_t row) {
    bool changed = false;
    // Clearing is skipped when the row is already the only one selected; an invalid row still
    // clears the selection.
    if (selectedCount_ != 1 || !isSelected(row)) changed = selectNone();
    return setSelected(row, true) || changed;
}

bool ListModel::selectRange(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    bool changed = false;
    // Rows of the range that do not exist are skipped by setSelected.
    for (int32_t r = a; r <= b; ++r) changed = setSelected(r, true) || changed;
    return changed;
}

std::vector<int32_t> ListModel::selectedRows() const {
    std::vector<int32_t> rows;
    rows.reserve(static_cast<size_t>(selectedCount_));
    const uint8_t* base = selected_.data();
    const uint8_t* end = base + selected_.size();
    // memchr jumps to the next selected byte, and the scan stops once selectedCount_ rows are
    // found.
    for (const uint8_t* p = base; p < end && rows.size() < static_cast<size_t>(selectedCount_); ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, 1, static_cast<size_t>(end - p)));
        if (!p) break;
        rows.push_back(static_cast<int32_t>(p - base));
    }
    return rows;
}

void ListModel::setSelection(const std::vector<int32_t>& rows) {
    selectNone();
    // Invalid and repeated rows are ignored by setSelected.
    for (int32_t r : rows) setSelected(r, true);
}

Value listCommand(ListModel& model, ListSide& side, uint32_t command, const Args& a, Allocator allocate) {
    // Argument 1 is the row for the commands that take one.
    int32_t row = a.integer(1);
    switch (command) {
        case kListClear:
            model.clear();
            side.rowsChanged(true);
            return Value{};
        case kListAppendRow: {
            int32_t at = model.appendRow(a.textView(1), a.integer(2));
            side.rowsChanged(false);
            return integer(at);
        }
        case kListAppendRows: {
            int32_t first = model.rowCount();
            // Notifies only when rows were added, but always returns the index the first new row
            // has or would have had.
            if (a.given(1) && model.appendRows(byteArrayData(a[1])) > 0) side.rowsChanged(false);
            return integer(first);
        }
        case kListSetCell:
            if (model.setCell(row, a.integer(2), a.textView(3))) side.cellChanged(row);
            return Value{};
        case kListCell: return newText(model.cell(row, a.integer(2)), allocate);
        case kListRowCount: return integer(model.rowCount());
        case kListIsSelected: return logical(model.isSelected(row));
        case kListSetSelected:
            if (model.setSelected(row, a.logical(2))) side.selectionChanged(false);
            return Value{};
        case kListSelectedRows: {
            std::vector<int32_t> rows = model.selectedRows();
            // The rows are returned as raw int32_t bytes in native byte order.
            return newBytes(rows.data(), rows.size() * sizeof(int32_t), allocate);
        }
        case kListSelectedCount: return integer(model.selectedCount());
        case kListSelectAll:
            if (model.selectAll()) side.selectionChanged(true);
            return Value{};
        case kListSelectNone:
            if (model.selectNone()) side.selectionChanged(true);
            return Value{};
        case kListInvert: {
            // Counted before inverting: the rows that become selected.
            int32_t newly = model.rowCount() - model.selectedCount();
            if (model.invert()) side.selectionChanged(true);
            return integer(newly);
        }
        case kListStartEdit: side.startEdit(model.validRow(row) ? row : -1); return Value{};
        case kListReorder: {
            std::string_view data = a.given(1) ? byteArrayData(a[1]) : std::string_view();
            // The bytes are copied into an int32_t vector, because byte array data need not be
            // aligned; a length that is not a multiple of 4 fails with nothing moved.
            std::vector<int32_t> order(data.size() / sizeof(int32_t));
            if (!order.empty()) std::memcpy(order.data(), data.data(), order.size() * sizeof(int32_t));
            if (data.size() % sizeof(int32_t) != 0 || !model.reorder(order.data(), order.size())) return logical(false);
            side.rowsReordered(order.data(), order.size());
            return logical(true);
        }
        // The sort mark only reaches the side; the model keeps no sort state.
        case kListSetSortMark: side.sortMarkChanged(row, a.integer(2)); return Value{};
        default: return Value{};
    }
}

}  // namespace vel
