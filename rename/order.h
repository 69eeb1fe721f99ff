// The order an apply renames its rows in, worked out before the first
// rename, and so also what a preview says the apply will do. Pure: it sees
// the folder only through the keys of its entries as listed.
//
// A row's new name may be held by another row of the same run that moves
// away: the holder goes first. Rows that wait on each other in a ring (a
// swap, a rotation) are broken open through a temporary name: the first row
// of the ring moves aside, the others follow backwards round the ring, and
// the first one takes its new name last. A name held by an entry that stays
// where it is (not selected, or a row that keeps its name or cannot move)
// is taken, and so is every name of a chain that ends in it. Of rows given
// one name, the first in row order is the one that may take it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rename/rename_entry.h"
#include "text/names.h"

namespace vel {

// One row of a run: its name and the one its rule gave it.
struct RowRename {
    std::string from, to;
    bool splitsCharacter = false;  // the rule's name would cut a character: the row stays
};

// What the order needs of a row: the keys of its names, and whether the
// name check lets it move at all. 20 bytes: a preview of 100,000 rows keeps
// one each.
#pragma pack(push, 4)
struct RowPlan {
    uint64_t fromKey = 0, toKey = 0;
    RenameOutcome stays = RenameOutcome::Renamed;  // any other: the row stays, with this outcome
    bool changeOfCase = false;                     // one key, other letters
};
#pragma pack(pop)
// `folderPath` (ending in "\") is the one the name check measures with.
RowPlan planRow(const RowRename& row, const std::string& folderPath);

class RenameOrder {
public:
    // What one step of the apply does to the file of `row`.
    struct Move {
        enum Kind : uint8_t {
            Direct,        // from -> to
            Aside,         // from -> a temporary name (a ring's first row)
            Back,          // that temporary name -> to (the ring closes)
            ChangeOfCase,  // from -> a temporary name -> to: one key, two renames
        };
        int32_t row;
        Kind kind;
    };

    // `rows` in row order; `folder`: the keys of every entry of the folder.
    // `withMoves` false: the outcomes alone, as a preview needs them.
    RenameOrder(std::vector<RowPlan> rows, const names::NameSet& folder, bool withMoves = true);

    // What the apply will do with each row, if the disk is as listed.
    const std::vector<RenameOutcome>& outcomes() const { return outcomes_; }
    // Every rename to make, in order: each target is free when its turn comes.
    const std::vector<Move>& moves() const { return moves_; }
    // Whether some row of the run is meant to take a name of this key: a
    // temporary name must not.
    bool isTarget(uint64_t key) const { return claimant_.find(key) >= 0; }

    RenameOrder(const RenameOrder&) = delete;
    RenameOrder& operator=(const RenameOrder&) = delete;

    // Keys to rows for a run of up to 100,000 rows: one flat table of row
    // numbers, filled once, no allocation per row; a row's key is read from
    // its plan.
    class KeyIndex {
    public:
        KeyIndex(const std::vector<RowPlan>& rows, uint64_t RowPlan::*key, size_t capacity);
        // The row of `key`; -1 when it has none.
        int32_t find(uint64_t key) const { return slots_[slot(key)]; }
        // Gives the key of `row` to it; false when the key has a row already.
        bool insert(int32_t row);

    private:
        size_t slot(uint64_t key) const;
        const std::vector<RowPlan>& rows_;
        uint64_t RowPlan::*key_;
        std::vector<int32_t> slots_;  // -1: a free slot
    };

private:
    std::vector<RowPlan> rows_;
    size_t movable_;  // rows the name check lets move: what the tables are sized by
    std::vector<RenameOutcome> outcomes_;
    std::vector<Move> moves_;
    KeyIndex claimant_;  // a new name's key -> the row that may move that takes it
};

}  // namespace vel
