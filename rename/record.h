// The rename record beside the program, and undo.
#pragma once

#include <functional>
#include <string>

#include "rename/rename_entry.h"

namespace vel::record {

using Record = RenameRecord;

std::string recordPath();  // run folder + "\更名记录.dat"

// The folder line, then one "old=new" line per pair, each ending in CR LF.
// An "=" inside a name is written ":=" (":" never stands in a file name).
// A pair whose name holds a control character is left out: such a name cannot
// exist on disk, so nothing was renamed, and CR or LF would break the lines.
std::string format(const Record& r);

// Reads what format wrote. Drops every pair undo must never act on: a line
// with no "=" or more than one, a name that fails the name check; and every
// pair when the folder line does not end in "\".
Record parse(const std::string& bytes);

// Replaces the record with `r`. When it cannot be written, the record before
// it is deleted too, so that it can never pass for this run's; returns false.
bool write(const Record& r);
// Renames the record's pairs back, last first, so that chains and swaps made
// by one apply come back whole; asks first when this run of the program did
// not write the record. `relist` lists the folder again afterwards.
void undo(const std::function<void()>& relist);
// Forgets what this run of the program wrote (a new program start).
void reset();

}  // namespace vel::record
