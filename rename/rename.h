// The rename driver behind preview and apply, and the text change types.
// No window code: everything goes through the facade.
#pragma once

#include <cstdint>
#include <string>

namespace vel::rename {

void preview();    // sets the preview flag, runs the driver, focuses the list
void apply();      // runs the driver
void runDriver();

// Called by a change type once per processed row: records the pair, renames
// on disk unless previewing, shows the new name in the list.
void rowRenameStep(int32_t row, const std::string& oldName, const std::string& newName);

// Replace characters: every non-overlapping occurrence of `find`, left to
// right, never starting on the trail byte of a double-byte character.
std::string replaceAll(const std::string& name, const std::string& find, const std::string& with);
void replaceCharacters();

}  // namespace vel::rename
