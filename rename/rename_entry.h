// Renaming one entry of a folder, the way every part of the program does it:
// through the name check, case-only changes through a name of their own, and
// an outcome that says what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vel {

enum class RenameOutcome {
    Renamed,
    Unchanged,        // the new name is the old one: nothing to do
    Refused,          // a name failed the name check; the disk was not asked
    Taken,            // another entry has the new name
    Gone,             // no entry has the old name
    Failed,           // the file system said no for another reason
    Duplicate,        // an earlier row of the same run gets the new name
    SplitsCharacter,  // the rule would cut a double-byte character in two
    NoTemporaryName,  // every temporary name tried is taken
    Unrecorded,       // not tried: the run's journal could not be written
};
constexpr int kOutcomeCount = static_cast<int>(RenameOutcome::Unrecorded) + 1;

// Renames folder + from to folder + to (folder ends in "\"). Both names must
// pass the name check. A change of letter case alone goes through a free
// temporary name in the same folder, since a direct one may report success
// and change nothing, and is checked against the name the disk then keeps.
RenameOutcome renameEntry(const std::string& folder, const std::string& from, const std::string& to);

// One rename as the file system makes it, both names through the name check,
// with no detour for a change of case.
RenameOutcome renameHop(const std::string& folder, const std::string& from, const std::string& to);

// A name beside `name` that no entry of `folder` has and whose key is not
// `reserved` (for a name the run means to give); "" when a bounded search
// finds none. A long name gives up as many of its leading characters as the
// name adds in front, so the temporary name fits wherever `name` fits.
std::string temporaryName(const std::string& folder, const std::string& name,
                          const std::function<bool(uint64_t key)>& reserved);

// The renames one run really made, in the order it made them.
struct RenameRecord {
    std::string folder;                                      // ends in "\"
    std::vector<std::pair<std::string, std::string>> pairs;  // (old, new)
};

}  // namespace vel
