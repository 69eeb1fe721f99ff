// The rename record beside the program, and undo.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vel::record {

struct Record {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> pairs;  // (old, new)
};

std::string recordPath();  // run folder + "\更名记录.dat"

// The folder line, then one "old=new" line per pair, each ending in CR LF.
// An "=" inside a name is written ":=" (":" never stands in a file name).
// A pair whose name holds a control character is left out: such a name cannot
// exist on disk, so nothing was renamed, and CR or LF would break the lines.
std::string format(const Record& r);

// Reads what format wrote. Drops every pair undo must never act on: a line
// with no "=" or more than one, a name that is empty, "." or "..", holds a
// control character, a separator or a cut character; and every pair when the
// folder line does not end in "\".
Record parse(const std::string& bytes);

void write();  // stores the current folder and the pending pairs, empties them
void undo();

}  // namespace vel::record
