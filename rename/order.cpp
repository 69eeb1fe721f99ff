#include "rename/order.h"

namespace vel {

namespace {

// Keys to rows for a run of up to 100,000 rows: one flat table, filled
// once, no allocation per row.
class KeyIndex {
public:
    explicit KeyIndex(size_t rows) {
        size_t slots = 16;
        while (slots < rows * 2) slots *= 2;
        keys_.resize(slots);
        rows_.assign(slots, -1);
    }
    // The row of `key`; -1 when it has none.
    int32_t find(uint64_t key) const { return rows_[slot(key)]; }
    // Gives `key` to `row`; false when the key has a row already.
    bool insert(uint64_t key, int32_t row) {
        size_t i = slot(key);
        if (rows_[i] >= 0) return false;
        keys_[i] = key;
        rows_[i] = row;
        return true;
    }

private:
    size_t slot(uint64_t key) const {
        size_t mask = keys_.size() - 1;
        size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (rows_[i] >= 0 && keys_[i] != key) i = (i + 1) & mask;
        return i;
    }
    std::vector<uint64_t> keys_;
    std::vector<int32_t> rows_;  // -1: a free slot
};

enum Role : uint8_t {
    Stays,    // keeps its name: its outcome is set
    Mover,    // takes its new name, or waits on the row that holds it
    Second,   // its new name was given to an earlier row
    OwnCase,  // keeps its key, changes its letters
};

}  // namespace

RenameOrder::RenameOrder(const std::vector<RowRename>& rows, const names::NameSet& folder)
    : outcomes_(rows.size(), RenameOutcome::Unchanged) {
    const size_t n = rows.size();
    std::vector<uint64_t> fromKey(n), toKey(n);
    std::vector<Role> role(n, Stays);
    KeyIndex holder(n);    // a mover's old key -> that row
    KeyIndex claimant(n);  // a new name's key -> the mover that takes it
    targets_.reserve(n);

    for (size_t i = 0; i < n; ++i) {
        const RowRename& r = rows[i];
        const int32_t row = static_cast<int32_t>(i);
        if (r.splitsCharacter) {
            outcomes_[i] = RenameOutcome::SplitsCharacter;
            continue;
        }
        if (RenameOutcome check = checkNames(r.from, r.to); check != RenameOutcome::Renamed) {
            outcomes_[i] = check;
            continue;
        }
        if (r.from == r.to) continue;
        fromKey[i] = names::keyHash(r.from);
        // A second row for an entry that a row moves already cannot find it.
        if (!folder.contains(fromKey[i]) || holder.find(fromKey[i]) >= 0) {
            outcomes_[i] = RenameOutcome::Gone;
            continue;
        }
        toKey[i] = names::keyHash(r.to);
        // The keys themselves are built only when the digests agree.
        if (fromKey[i] == toKey[i] && names::nameKey(r.from) == names::nameKey(r.to)) {
            role[i] = OwnCase;
            outcomes_[i] = RenameOutcome::Renamed;
            continue;
        }
        if (!claimant.insert(toKey[i], row)) {
            role[i] = Second;
            continue;
        }
        holder.insert(fromKey[i], row);
        targets_.insert(toKey[i]);
        role[i] = Mover;
    }

    // Each mover waits on at most one row (the one holding its new name) and
    // is waited on by at most one (the one taking its old name), so the
    // movers fall into chains and rings, each walked once.
    auto waitsOn = [&](int32_t row) { return holder.find(toKey[row]); };
    auto waitedOnBy = [&](int32_t row) { return claimant.find(fromKey[row]); };
    std::vector<bool> placed(n, false);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < n; ++i) {
        const int32_t row = static_cast<int32_t>(i);
        if (role[i] == OwnCase) moves_.push_back({row, Move::ChangeOfCase});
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
            moves_.push_back({row, Move::Aside});
            placed[i] = true;
            for (int32_t p = waitedOnBy(row); p != row; p = waitedOnBy(p)) {
                moves_.push_back({p, Move::Direct});
                placed[p] = true;
                outcomes_[p] = RenameOutcome::Renamed;
            }
            moves_.push_back({row, Move::Back});
            outcomes_[i] = RenameOutcome::Renamed;
            continue;
        }
        chain.clear();
        for (int32_t p = first; p >= 0; p = waitsOn(p)) chain.push_back(p);
        // The last row's new name is free, or held by an entry that stays.
        const bool blocked = folder.contains(toKey[chain.back()]);
        for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
            placed[*p] = true;
            outcomes_[*p] = blocked ? RenameOutcome::Taken : RenameOutcome::Renamed;
            if (!blocked) moves_.push_back({*p, Move::Direct});
        }
    }

    // A row whose new name went to an earlier row: if that name is still held
    // when the run is over, it is taken whoever asked first.
    for (size_t i = 0; i < n; ++i) {
        if (role[i] != Second) continue;
        int32_t h = holder.find(toKey[i]);
        bool held = h >= 0 ? outcomes_[h] != RenameOutcome::Renamed : folder.contains(toKey[i]);
        outcomes_[i] = held ? RenameOutcome::Taken : RenameOutcome::Duplicate;
    }
}

}  // namespace vel
