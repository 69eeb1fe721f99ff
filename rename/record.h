// The rename record beside the program, and undo.
#pragma once

#include <functional>
#include <string>

#include "rename/record_format.h"

namespace vel::record {

std::string recordPath();  // run folder + "\更名记录.dat"

// Renames the record's pairs back, last first, so that chains, swaps and
// renames through temporary names come back whole. Asks first when this start
// of the program did not write the record, or when its folder is not
// `shownFolder`, the one on screen. The pairs it could not rename back stay
// in the record for another undo. `relist` lists the folder again afterwards.
void undo(const std::string& shownFolder, const std::function<void()>& relist);
// Forgets what this start of the program wrote (a new program start).
void reset();

}  // namespace vel::record
