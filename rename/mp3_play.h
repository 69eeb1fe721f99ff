// Listening to a file of the list: a double-click plays it while the change
// type is mp3更名.
#pragma once

#include <string>

namespace vel::mp3 {

// Plays `folder` (the listed one) + the current row's 原名称 in the
// background, after closing any earlier playback. Nothing happens under
// another change type or without a current row; a file that cannot be played
// stays silent.
void playCurrentRow(const std::string& folder);

}  // namespace vel::mp3
