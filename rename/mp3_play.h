// Listening to a file of the list: a double-click plays it while the change
// type is mp3更名.
#pragma once

#include <string>

namespace vel::mp3 {

// Plays `folder` (the listed one) + the current row's 原名称 in the
// background, after closing any earlier playback: mp3更名's double click
// (change_types.h). Nothing happens without a current row; a file that cannot
// be played stays silent.
void playCurrentRow(const std::string& folder);

}  // namespace vel::mp3
