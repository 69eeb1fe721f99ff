// The order of an apply's renames, played on a folder of names: each move
// must find its source in place and its target free, and the folder must end
// with exactly the rows the order says are renamed under their new names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "rename/order.h"
#include "rename/tally.h"

namespace {

using vel::RenameOrder;
using vel::RenameOutcome;
using vel::RowRename;
using vel::names::nameKey;
using Names = std::vector<std::string>;

// One-letter names for the outcomes keep each row of the case table on one line.
constexpr RenameOutcome R = RenameOutcome::Renamed, T = RenameOutcome::Taken, D = RenameOutcome::Duplicate,
                        U = RenameOutcome::Unchanged, G = RenameOutcome::Gone, X = RenameOutcome::Refused,
                        S = RenameOutcome::SplitsCharacter;

// A folder as Windows keeps it: one entry per key, each under its own letters.
class Folder {
public:
    // A later name with the same key replaces the earlier one, so the folder holds one entry per
    // key, as the class comment says.
    explicit Folder(const Names& names) {
        for (const std::string& n : names) entries_[nameKey(n)] = n;
    }
    // Requires the exact letters as well as the key, so a move from "a" fails while the folder
    // holds "A".
    bool has(const std::string& name) const {
        auto it = entries_.find(nameKey(name));
        return it != entries_.end() && it->second == name;
    }
    // Matches by key alone, so "A" counts as taken while "a" is there.
    bool taken(const std::string& name) const { return entries_.count(nameKey(name)) != 0; }
    // Never replaces: a target of another key must be free.
    bool move(const std::string& from, const std::string& to) {
        // A target with the source's own key is let through, so a change of case alone succeeds.
        // For example, move("a", "A") skips the taken() test, while move("a", "b") fails if "b" or
        // "B" exists.
        if (!has(from) || (nameKey(from) != nameKey(to) && taken(to))) return false;
        // Erasing before inserting makes a change of case replace the stored letters under the one
        // key.
        entries_.erase(nameKey(from));
        entries_[nameKey(to)] = to;
        return true;
    }
    Names names() const {
        Names out;
        for (const auto& e : entries_) out.push_back(e.second);
        // Sorting makes the comparison depend only on which names exist, not on the order of their
        // keys in the map.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    // Name key to the name as the folder spells it.
    std::map<std::string, std::string> entries_;
};

// Builds one RowPlan per row through planRow, always with an empty string as its second argument.
std::vector<vel::RowPlan> plans(const std::vector<RowRename>& rows) {
    std::vector<vel::RowPlan> out;
    for (const RowRename& r : rows) out.push_back(vel::planRow(r, std::string()));
    return out;
}

// Checks each case twice. First, every row's outcome must match the table. Second, the order's
// moves, played one by one on a Folder, must each succeed and must leave the folder the outcomes
// predict.
TEST(RenameOrder, EveryTargetIsFreeWhenItsTurnComes) {
    struct Row {
        std::string from, to;
        RenameOutcome expected;
        // Passed on as the third field of RowRename, for rows whose new name would split a
        // character.
        bool splits = false;
    };
    struct Case {
        const char* what;
        Names folder;
        std::vector<Row> rows;
    } cases[] = {
        {"a shift in ascending order",
         {"0", "1", "2", "3"},
         {{"0", "1", R}, {"1", "2", R}, {"2", "3", R}, {"3", "4", R}}},
        {"a shift in descending order", {"1", "2"}, {{"2", "3", R}, {"1", "2", R}}},
        {"a swap", {"a", "b"}, {{"a", "b", R}, {"b", "a", R}}},
        {"a rotation of three, entered half way round",
         {"a", "b", "c", "z"},
         {{"z", "y", R}, {"b", "c", R}, {"c", "a", R}, {"a", "b", R}}},
        {"two rings and a chain, interleaved",
         {"a", "b", "c", "d", "p", "q"},
         {{"a", "b", R}, {"c", "d", R}, {"p", "q", R}, {"b", "a", R}, {"d", "c", R}, {"q", "r", R}}},
        {"a ring beside a name taken by an entry not selected",
         {"a", "b", "c", "k"},
         {{"a", "b", R}, {"c", "k", T}, {"b", "a", R}}},
        {"a chain ending in a name taken", {"0", "1", "2", "9"}, {{"0", "1", T}, {"1", "2", T}, {"2", "9", T}}},
        {"a chain ending in a row that keeps its name", {"0", "1"}, {{"0", "1", T}, {"1", "1", U}}},
        {"two rows to a free name", {"a", "b"}, {{"a", "c", R}, {"b", "C", D}}},
        {"two rows to a name its holder gives up", {"a", "b", "c"}, {{"a", "c", R}, {"b", "c", D}, {"c", "d", R}}},
        {"two rows to a name its holder cannot give up",
         {"a", "b", "c", "k"},
         {{"a", "c", T}, {"b", "c", T}, {"c", "k", T}}},
        {"the second of two rows to one name holds a name another row wants",
         {"a", "b", "c"},
         {{"a", "c", T}, {"b", "c", T}, {"c", "b", T}}},
        {"a swap that changes letter case, beside a change of case alone",
         {"a.txt", "b.txt", "c.txt"},
         {{"a.txt", "B.txt", R}, {"b.txt", "A.txt", R}, {"c.txt", "C.txt", R}}},
        {"a name held by a change of case alone", {"a", "b"}, {{"a", "A", R}, {"b", "a", T}}},
        {"a name held by a row that would split a character", {"a", "b"}, {{"a", "x", S, true}, {"b", "a", T}}},
        {"a name held by a row refused by the name check", {"a", "b"}, {{"a", "a.", X}, {"b", "a", T}}},
        {"a row whose entry is gone", {"b"}, {{"a", "c", G}, {"b", "a", R}}},
    };
    for (const Case& c : cases) {
        std::vector<RowRename> rows;
        for (const Row& r : c.rows) rows.push_back({r.from, r.to, r.splits});
        vel::names::NameSet keys;
        // The key set holds every name present before the run, including entries no row renames,
        // such as "k", "9" and "z".
        for (const std::string& n : c.folder) keys.insert(vel::names::keyHash(n));
        RenameOrder order(plans(rows), keys);

        // The expected folder moves renamed rows in two passes. All of them first go to "~" plus
        // the old name, then each goes to its target. In this way a swap of "a" and "b" never
        // collides: a to ~a, b to ~b, then ~a to b and ~b to a.
        Folder expected(c.folder);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(order.outcomes()[i], c.rows[i].expected)
                << c.what << ": " << rows[i].from << " -> " << rows[i].to;
            if (order.outcomes()[i] == R) expected.move(rows[i].from, "~" + rows[i].from);
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (order.outcomes()[i] == R) expected.move("~" + rows[i].from, rows[i].to);

        // The played folder follows the order's moves exactly. An Aside move parks the file under
        // "~aside~" plus its old name, and the later Back move takes it from there to the target.
        // A kind not listed counts as a failed move.
        Folder played(c.folder);
        for (const RenameOrder::Move& m : order.moves()) {
            const RowRename& r = rows[m.row];
            const std::string aside = "~aside~" + r.from;
            bool ok = m.kind == RenameOrder::Move::Direct         ? played.move(r.from, r.to)
                      : m.kind == RenameOrder::Move::Aside        ? played.move(r.from, aside)
                      : m.kind == RenameOrder::Move::Back         ? played.move(aside, r.to)
                      : m.kind == RenameOrder::Move::ChangeOfCase ? played.move(r.from, r.to)
                                                                  : false;
            EXPECT_TRUE(ok) << c.what << ": move of " << r.from << " -> " << r.to << " kind " << int(m.kind);
        }
        // Only the final set of names is compared, so any sequence of moves that reaches the
        // expected folder passes.
        EXPECT_EQ(played.names(), expected.names()) << c.what;
    }
}

// A single ring of 100000 rows.
TEST(RenameOrder, ARotationOfManyRows) {
    // 0 -> 1 -> ... -> n-1 -> 0: one ring, entered at its first row.
    const int n = 100000;
    std::vector<RowRename> rows;
    vel::names::NameSet keys;
    for (int i = 0; i < n; ++i) {
        // Row i renames "i" to "i+1", and the last row wraps to "0", closing the ring.
        rows.push_back({std::to_string(i), std::to_string((i + 1) % n)});
        // Only sources are keys; every target is also some row's source.
        keys.insert(vel::names::keyHash(rows.back().from));
    }
    RenameOrder order(plans(rows), keys);
    EXPECT_TRUE(std::all_of(order.outcomes().begin(), order.outcomes().end(), [](RenameOutcome o) { return o == R; }));
    // One row goes aside and comes back, and the other n-1 move directly. That gives 2 + (n-1) =
    // n+1 moves.
    EXPECT_EQ(order.moves().size(), static_cast<size_t>(n) + 1) << "one temporary name for the whole ring";
}

}  // namespace
