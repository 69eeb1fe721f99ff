// The record of a run kept as the run goes, so that a run killed halfway
// (a crash, a power cut, the task manager) can still be undone: every rename
// is in the journal before it is tried. Apply and undo both keep one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rename/rename_entry.h"

namespace vel::record {

using Hop = std::pair<std::string, std::string>;  // (from, to), bare names

class RunJournal {
public:
    // Starts the journal of a run in `folder` (ends in "\"). False when it
    // cannot be written: the run must then not rename anything.
    bool begin(const std::string& folder);
    // Written before any of `hops` is tried, in the order they will be tried;
    // temporary names included. A hop announced and never made is harmless:
    // undoing it finds its source still in place and renames nothing.
    bool intend(const std::vector<Hop>& hops);
    // The run is over: `made` holds the hops that happened, in order. The
    // record takes its finished form and the journal goes. False when the
    // record could not be written.
    bool finish(const RenameRecord& made);
};

}  // namespace vel::record
