// What a run did, or a preview says an apply would do: the rows counted by
// outcome, the first row that was not renamed, and the texts the status bar
// shows for it. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rename/rename_entry.h"
#include "text/names.h"

namespace vel {

class RunTally {
public:
    void add(const RenameResult& result, const std::string& from, const std::string& to);
    // Whether add() keeps anything of the row's names for this result: the
    // first row missed, the first shortened. Other rows may pass none.
    bool keepsNames(const RenameResult& result) const;
    int32_t count(RenameOutcome outcome) const { return counts_[static_cast<int>(outcome)]; }
    // Rows that were meant to change name and did not.
    int32_t missed() const;
    // "a.txt → b.txt 已存在"; "" when every row went through.
    const std::string& firstMiss() const { return firstMiss_; }
    // "a.mp3 → 很长的名字…" for the first row whose name the file system
    // kept shorter than given (the name it keeps); "" when none.
    const std::string& firstShortened() const { return firstShortened_; }
    // The Failed rows counted by the system's code, in the order first met.
    const std::vector<std::pair<uint32_t, int32_t>>& failures() const { return failures_; }

private:
    int32_t counts_[kRenameOutcomeCount] = {};
    std::vector<std::pair<uint32_t, int32_t>> failures_;
    std::string firstMiss_;
    std::string firstShortened_;
};

std::string previewSummary(const RunTally& tally);
// `recordKept` false: the record of the run could not be written.
std::string applySummary(const RunTally& tally, bool recordKept);
// `kept` pairs stay in the record for another undo; `recordKept` false: the
// record could not be brought up to date.
std::string undoSummary(const RunTally& tally, int32_t kept, bool recordKept);

}  // namespace vel
