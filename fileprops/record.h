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
std::string format(const Record& r);
Record parse(const std::string& bytes);  // drops pairs undo must never act on

void write();  // stores the current folder and the pending pairs, empties them
void undo();

}  // namespace vel::record
