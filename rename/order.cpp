#include "rename/order.h"

#include <utility>

namespace vel {

namespace {

enum Role : uint8_t {
    Stays,    // keeps its name: its outcome is set
    Mover,    // takes its new name, or waits on the row that holds it
    Second,   // its new name was given to an earlier row
    OwnCase,  // keeps its key, changes its letters
};

}  // namespace

RowPlan planRow(const RowRename& r, const std::string& folderPath) {
    RowPlan plan;
    if (r.splitsCharacter) {
        plan.stays = RenameOutcome::SplitsCharacter;
    } else if (RenameOutcome check = checkNames(folderPath, r.from, r.to); check != RenameOutcome::Renamed) {
        plan.stays = check;
    } else if (r.from == r.to) {
        plan.stays = RenameOutcome::Unchanged;
    } else {
        plan.fromKey = names::keyHash(r.from);
        plan.toKey = names::keyHash(r.to);
        // The keys themselves are built only when the digests agree.
        plan.changeOfCase = plan.fromKey == plan.toKey && names::nameKey(r.from) == names::nameKey(r.to);
    }
    return plan;
}

namespace {

// The rows that may move: the tables are as large as they need, so that a
// preview of 100,000 rows where few change keeps little.
size_t movable(const std::vector<RowPlan>& rows) {
    size_t n = 0;
    for (const RowPlan& r : rows) n += r.stays == RenameOutcome::Renamed;
    return n;
}

}  // namespace

RenameOrder::KeyIndex::KeyIndex(const std::vector<RowPlan>& rows, uint64_t RowPlan::*key, size_t capacity)
    : rows_(rows), key_(key), slots_(capacity + capacity / 2 + 1, -1) {}

size_t RenameOrder::KeyIndex::slot(uint64_t key) const {
    // The digest's top bits scaled to the table; then the next free slot.
    const size_t size = slots_.size();
    size_t i = static_cast<size_t>(((key * 0x9E3779B97F4A7C15ull) >> 32) * size >> 32);
    while (slots_[i] >= 0 && rows_[static_cast<size_t>(slots_[i])].*key_ != key)
        if (++i == size) i = 0;
    return i;
}

bool RenameOrder::KeyIndex::insert(int32_t row) {
    size_t i = slot(rows_[static_cast<size_t>(row)].*key_);
    if (slots_[i] >= 0) return false;
    slots_[i] = row;
    return true;
}

RenameOrder::RenameOrder(std::vector<RowPlan> plans, const names::NameSet& folder, bool withMoves)
    : rows_(std::move(plans)),
      movable_(movable(rows_)),
      outcomes_(rows_.size(), RenameOutcome::Unchanged),
      claimant_(rows_, &RowPlan::toKey, movable_) {
    const std::vector<RowPlan>& rows = rows_;
    const size_t n = rows.size();
    std::vector<Role> role(n, Stays);
    KeyIndex holder(rows, &RowPlan::fromKey, movable_);  // a mover's old key -> that row
    KeyIndex& claimant = claimant_;
    if (withMoves) moves_.reserve(movable_);
    auto move = [this, withMoves](int32_t row, Move::Kind kind) {
        if (withMoves) moves_.push_back({row, kind});
    };
    auto fromKey = [&rows](int32_t row) { return rows[static_cast<size_t>(row)].fromKey; };
    auto toKey = [&rows](int32_t row) { return rows[static_cast<size_t>(row)].toKey; };

    for (size_t i = 0; i < n; ++i) {
        const RowPlan& r = rows[i];
        const int32_t row = static_cast<int32_t>(i);
        if (r.stays != RenameOutcome::Renamed) {
            outcomes_[i] = r.stays;
            continue;
        }
        // A second row for an entry that a row moves already cannot find it.
        if (!folder.contains(r.fromKey) || holder.find(r.fromKey) >= 0) {
            outcomes_[i] = RenameOutcome::Gone;
            continue;
        }
        if (r.changeOfCase) {
            role[i] = OwnCase;
            outcomes_[i] = RenameOutcome::Renamed;
            continue;
        }
        if (!claimant.insert(row)) {
            role[i] = Second;
            continue;
        }
        holder.insert(row);
        role[i] = Mover;
    }

    // Each mover waits on at most one row (the one holding its new name) and
    // is waited on by at most one (the one taking its old name), so the
    // movers fall into chains and rings, each walked once.
    auto waitsOn = [&](int32_t row) { return holder.find(toKey(row)); };
    auto waitedOnBy = [&](int32_t row) { return claimant.find(fromKey(row)); };
    std::vector<bool> placed(n, false);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < n; ++i) {
        const int32_t row = static_cast<int32_t>(i);
        if (role[i] == OwnCase) move(row, Move::ChangeOfCase);
        if (role[i] != Mover || placed[i]) continue;
        // Back to the start of the chain, unless the way back comes round
        // to this row: then it is a ring, and this is its first row.
        int32_t first = row;
        bool ring = false;
        for (int32_t p = waitedOnBy(row); p >= 0; p = waitedOnBy(p)) {
            if (p == row) {
                ring = true;
                break;
            }
            first = p;
        }
        if (ring) {
            move(row, Move::Aside);
            placed[i] = true;
            for (int32_t p = waitedOnBy(row); p != row; p = waitedOnBy(p)) {
                move(p, Move::Direct);
                placed[p] = true;
                outcomes_[p] = RenameOutcome::Renamed;
            }
            move(row, Move::Back);
            outcomes_[i] = RenameOutcome::Renamed;
            continue;
        }
        chain.clear();
        for (int32_t p = first; p >= 0; p = waitsOn(p)) chain.push_back(p);
        // The last row's new name is free, or held by an entry that stays.
        const bool blocked = folder.contains(toKey(chain.back()));
        for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
            placed[*p] = true;
            outcomes_[*p] = blocked ? RenameOutcome::Taken : RenameOutcome::Renamed;
            if (!blocked) move(*p, Move::Direct);
        }
    }

    // A row whose new name went to an earlier row: if that name is still held
    // when the run is over, it is taken whoever asked first.
    for (size_t i = 0; i < n; ++i) {
        if (role[i] != Second) continue;
        int32_t h = holder.find(rows[i].toKey);
        bool held = h >= 0 ? outcomes_[h] != RenameOutcome::Renamed : folder.contains(rows[i].toKey);
        outcomes_[i] = held ? RenameOutcome::Taken : RenameOutcome::Duplicate;
    }
}

}  // namespace vel
