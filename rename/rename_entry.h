// Renaming one entry of a folder, the way every part of the program does it:
// through the name check, case-only changes through a name of their own, and
// an outcome that says what happened and, when the system refused, why.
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
    Unspellable,      // the old name holds a character GBK cannot spell: no name reaches the entry
    Taken,            // another entry has the new name
    Gone,             // no entry has the old name
    Denied,           // the system denied access
    InUse,            // another program holds the entry open
    TooLong,          // the new path is longer than the system takes
    Failed,           // the system said no for another reason (its code kept), or the name did not stick
    Duplicate,        // an earlier row of the same run gets the new name
    SplitsCharacter,  // the rule would cut a double-byte character in two
    NoTemporaryName,  // every temporary name tried is taken
    Unrecorded,       // not tried: the run's journal could not be written
};
inline constexpr int kRenameOutcomeCount = static_cast<int>(RenameOutcome::Unrecorded) + 1;

// What the row rename step did, with the system's error code when it failed
// for a reason the program has no word for.
struct RenameResult {
    RenameResult(RenameOutcome o, uint32_t code = 0) : outcome(o), error(code) {}
    RenameOutcome outcome;
    uint32_t error;  // for Failed: the system's code, 0 when it gave none
    bool operator==(RenameOutcome o) const { return outcome == o; }
    bool operator!=(RenameOutcome o) const { return outcome != o; }
};

// The outcome the system's error code of a failed rename stands for.
RenameResult systemOutcome(uint32_t error);

// The short reason shown for a result that is not a rename: "已存在",
// "拒绝访问", "文件正在使用", "路径太长", "找不到文件"..., for another code of
// the system the code itself ("错误 1234"); "" for Renamed and Unchanged.
std::string reasonText(const RenameResult& result);
// "a.txt → b.txt 已存在": a row that was not renamed, as the status bar says it.
std::string missText(const std::string& from, const std::string& to, const RenameResult& result);

// Why the name check refuses renaming `from` to `to`: Unspellable when `from`
// holds a character GBK cannot spell, else Refused; Renamed when it passes.
RenameOutcome checkNames(const std::string& from, const std::string& to);

// Renames folder + from to folder + to (folder ends in "\"). Both names must
// pass the name check. A change of letter case alone goes through a free
// temporary name in the same folder, since a direct one may report success
// and change nothing, and is checked against the name the disk then keeps.
RenameResult renameEntry(const std::string& folder, const std::string& from, const std::string& to);

// One rename as the file system makes it, both names through the name check,
// with no detour for a change of case.
RenameResult renameHop(const std::string& folder, const std::string& from, const std::string& to);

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
