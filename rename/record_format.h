// The rename record's text. Portable: GBK byte strings only.
#pragma once

#include <cstddef>
#include <string>

#include "rename/rename_entry.h"

namespace vel::record {

using Record = RenameRecord;

// The most a record (or a run's journal) may hold to be read: far beyond the
// record of any real folder, and little enough that a 32-bit process reads
// it whatever else it holds.
constexpr size_t kMostRecordBytes = 64u << 20;

// The folder line, then one "old=new" line per pair, each ending in CR LF.
// An "=" inside a name is written ":=" (":" never stands in a file name).
// A pair whose name holds a control character is left out: such a name cannot
// exist on disk, so nothing was renamed, and CR or LF would break the lines.
std::string format(const Record& r);

// Reads what format wrote. Drops every pair undo must never act on: a line
// with no "=" or more than one, a name that fails the name check; and every
// pair when the folder line does not end in "\" or holds a control character
// (a NUL would cut the path where it reaches the system: the folder is then
// left empty too).
Record parse(const std::string& bytes);

}  // namespace vel::record
