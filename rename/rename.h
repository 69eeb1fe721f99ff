// The rename driver behind preview and apply, and the text change types.
// No window code: everything goes through the facade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vel::rename {

void preview();    // sets the preview flag, runs the driver, focuses the list
void apply();      // runs the driver
void runDriver();

// A change type: runs over the selected rows the driver read (ascending),
// ending each row with rowRenameStep (attribute modification excepted).
using ChangeType = void (*)(const std::vector<int32_t>& rows);

// Called by a change type once per processed row: records the pair, renames
// on disk unless previewing, shows the new name in the list.
void rowRenameStep(int32_t row, const std::string& oldName, const std::string& newName);

// Replace characters: every non-overlapping occurrence of `find`, left to
// right, never starting on the trail byte of a double-byte character.
std::string replaceAll(const std::string& name, const std::string& find, const std::string& with);
void replaceCharacters(const std::vector<int32_t>& rows);

}  // namespace vel::rename
