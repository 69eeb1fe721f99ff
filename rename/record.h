// The rename record beside the program, and undo.
#pragma once

#include <string>

#include "rename/record_format.h"

namespace vel::record {

std::string recordPath();  // run folder + "\更名记录.dat"

// Renames the record's pairs back, last first, so that chains, swaps and
// renames through temporary names come back whole. Asks first when this start
// of the program did not write the record, or when its folder is not the one
// shown. The pairs it could not rename back stay in the record for another
// undo.
void undo();
// Forgets what this start of the program wrote (a new program start).
void reset();

}  // namespace vel::record
