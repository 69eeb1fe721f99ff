// What the loader checks of an image before it runs a line of it.
#pragma once

#include <string>
#include <vector>

#include "image/contract.h"

namespace vel {

struct LibraryEntry {
    std::string baseName, identifier, major, minor, description;
};

// The library table's entries in order; empty when it is malformed.
std::vector<LibraryEntry> parseLibraryTable(const char* table);

// "" when the image can be run, else why not (for the refusal message).
std::string checkImage(const ProgramImage* image);

}  // namespace vel
