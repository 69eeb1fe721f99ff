// What a run did, or a preview says an apply would do: the rows counted by
// outcome, the first row that was not renamed, and the texts the status bar
// shows for it. Pure.
#pragma once

#include <cstdint>
#include <string>

#include "rename/rename_entry.h"
#include "text/names.h"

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
    int32_t counts_[7] = {};
    std::string firstMiss_;
};

// The short reason shown for an outcome that is not a rename.
const char* reasonText(RenameOutcome outcome);

std::string previewSummary(const RunTally& tally);
// `recordKept` false: the record of the run could not be written.
std::string applySummary(const RunTally& tally, bool recordKept);
// `kept` pairs stay in the record for another undo; `recordKept` false: the
// record could not be brought up to date.
std::string undoSummary(const RunTally& tally, int32_t kept, bool recordKept);

// Plays an apply through on the keys of the folder's entries: the rows in
// ascending order, one rename after another, each taking a name only when no
// entry has it by then. The folder's keys are not copied: what the run
// changes is kept beside them.
class RenameSimulation {
public:
    explicit RenameSimulation(const names::NameSet& folder) : folder_(folder) {}
    RenameOutcome step(const std::string& from, const std::string& to);

private:
    bool exists(uint64_t key) const;
    const names::NameSet& folder_;
    names::NameSet removed_, added_;
};

}  // namespace vel
