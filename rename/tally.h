// What a run did, or a preview says an apply would do: the rows counted by
// outcome, the first row that was not renamed, and the texts the status bar
// shows for it. Pure.
#pragma once

#include <cstdint>
#include <string>

#include "rename/rename_entry.h"

namespace vel {

class RunTally {
public:
    void add(RenameOutcome outcome, const std::string& from, const std::string& to);
    int32_t count(RenameOutcome outcome) const { return counts_[static_cast<int>(outcome)]; }
    // Rows that were meant to change name and did not.
    int32_t missed() const;
    // "a.txt → b.txt 已存在"; "" when every row went through.
    const std::string& firstMiss() const { return firstMiss_; }

private:
    int32_t counts_[kOutcomeCount] = {};
    std::string firstMiss_;
};

// The short reason shown for an outcome that is not a rename.
const char* reasonText(RenameOutcome outcome);

std::string previewSummary(const RunTally& tally);
// `recordKept` false: the record of the run could not be written.
std::string applySummary(const RunTally& tally, bool recordKept);
std::string undoSummary(const RunTally& tally);

}  // namespace vel
