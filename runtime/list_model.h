// The report list's rows and selection, the same in both runtimes; each
// keeps only its own side (a list view, or nothing at all) around it.
//
// Rows. Cell texts lie end to end in one buffer, a cell being its place and
// length there, so a row costs no allocation of its own and emptying the list
// is immediate. Texts rewritten again and again (previews) leave old bytes
// behind, which are compacted away once they are half the buffer.
//
// Selection. A byte per row and a running count are the whole model, so the
// bulk commands are one pass over a byte array and the count is O(1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/value.h"
#include "runtime/args.h"

namespace vel {

class ListModel {
public:
    explicit ListModel(int32_t columns = 1);

    // ---- rows ----
    int32_t columns() const { return columns_; }
    int32_t rowCount() const { return static_cast<int32_t>(images_.size()); }
    bool validRow(int32_t row) const { return row >= 0 && row < rowCount(); }
    bool validCell(int32_t row, int32_t column) const { return validRow(row) && column >= 0 && column < columns_; }
    std::string_view cell(int32_t row, int32_t column) const;  // "" outside the rows
    int32_t image(int32_t row) const { return validRow(row) ? images_[row] : 0; }

    void clear();
    // An image that is no RowPicture is a file's. Returns the new row's index.
    int32_t appendRow(std::string_view title, int32_t image);
    // The rows of a row block (see RowBlock); cells beyond the columns are
    // dropped. Returns how many rows were added; a malformed row ends it.
    int32_t appendRows(std::string_view block);
    // False outside the rows.
    bool setCell(int32_t row, int32_t column, std::string_view text);
    // Row order[i] becomes row i, with its cells, picture and selection. False,
    // and nothing moves, unless `order` names every row exactly once.
    bool reorder(const int32_t* order, size_t count);

    // ---- selection ----
    // Each returns whether any row changed.
    int32_t selectedCount() const { return selectedCount_; }
    bool isSelected(int32_t row) const { return validRow(row) && selected_[row]; }
    bool setSelected(int32_t row, bool on);
    bool selectNone();
    bool selectOnly(int32_t row);
    bool selectRange(int32_t a, int32_t b);  // adds rows a..b, either order
    bool selectAll() {
        return bulk([](uint8_t) { return uint8_t{1}; });
    }
    bool invert() {
        return bulk([](uint8_t was) { return static_cast<uint8_t>(was ^ 1); });
    }
    // The selected rows, ascending.
    std::vector<int32_t> selectedRows() const;
    // The whole selection at once, as the headless runtime's user selects.
    void setSelection(const std::vector<int32_t>& rows);

private:
    struct CellPlace {
        uint32_t offset, size;
    };
    CellPlace& place(int32_t row, int32_t column) {
        return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    }
    void compact();

    template <typename Rule>
    bool bulk(Rule rule) {
        int32_t count = 0;
        bool changed = false;
        for (uint8_t& s : selected_) {
            uint8_t now = rule(s);
            changed = changed || now != s;
            s = now;
            count += now;
        }
        selectedCount_ = count;
        return changed;
    }

    int32_t columns_;
    std::vector<CellPlace> cells_;  // row after row, columns_ cells each
    std::vector<char> text_;
    size_t unused_ = 0;              // bytes of text_ that no cell refers to any more
    std::vector<uint8_t> images_;    // RowPicture
    std::vector<uint8_t> selected_;  // 1 selected
    int32_t selectedCount_ = 0;
};

// What a runtime does around the model when a list command changed it.
class ListSide {
public:
    virtual ~ListSide() = default;
    virtual void rowsChanged(bool emptied) = 0;  // emptied, or rows appended
    virtual void cellChanged(int32_t row) = 0;
    // One row's selection changed (a relisting may reselect thousands one
    // by one), or a bulk command changed any: one event for the command.
    virtual void selectionChanged(bool bulk) = 0;
    virtual void startEdit(int32_t row) = 0;  // a row of the list
    // The rows took a new order: row order[i] is row i now.
    virtual void rowsReordered(const int32_t* order, size_t count) = 0;
    // kListSetSortMark: the header of `column` shows `direction` (1 up, -1
    // down), the others none; direction 0: none shows any.
    virtual void sortMarkChanged(int32_t column, int32_t direction) = 0;
};

// Where each row of a reorder went: for order[i] = r, the result's [r] = i.
std::vector<int32_t> newPlaces(const int32_t* order, size_t count);

// The report list commands of the uiext library (kList*), the control being
// argument 0. Texts and byte arrays returned are made with `allocate`.
Value listCommand(ListModel& model, ListSide& side, uint32_t command, const Args& a, Allocator allocate);

}  // namespace vel
