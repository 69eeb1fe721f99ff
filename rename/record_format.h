// The rename record's text. Portable: GBK byte strings only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rename/rename_entry.h"

namespace vel::record {

using Record = RenameRecord;

// The most a record (or a run's journal) may hold to be read: far beyond the
// record of any real folder, and little enough that a 32-bit process reads
// it whatever else it holds.
constexpr size_t kMostRecordBytes = 64u << 20;

// The line that a run's journal puts before the renames it announces: the
// pairs after it may or may not have happened. A line without "=", so that
// a reader that does not know it skips it. A finished record has none.
inline constexpr char kAnnouncedLine[] = "?announced";

// The folder line, then one "old=new" line per pair, each ending in CR LF.
// An "=" inside a name is written ":=" (":" never stands in a file name).
// A pair whose name holds a control character is left out: such a name cannot
// exist on disk, so nothing was renamed, and CR or LF would break the lines.
// With `firstAnnounced` at most the number of pairs, kAnnouncedLine stands
// before that pair (at the end when it is the number of pairs).
std::string format(const Record& r, size_t firstAnnounced = SIZE_MAX);

// Reads what format wrote. Drops every pair undo must never act on: a line
// with no "=" or more than one, a name that fails the name check; and every
// pair when the folder line does not end in "\" or holds a control character
// (a NUL would cut the path where it reaches the system: the folder is then
// left empty too). `firstAnnounced`, when given, gets the index of the first
// pair after the first kAnnouncedLine, or the number of pairs when there is
// none.
Record parse(const std::string& bytes, size_t* firstAnnounced = nullptr);

}  // namespace vel::record
