// Listening to a file of the list: a double-click plays it while the change
// type is mp3更名.
#pragma once

namespace vel::mp3 {

// Plays current folder + the current row's 原名称 in the background, after
// closing any earlier playback. Nothing happens under another change type or
// without a current row; a file that cannot be played stays silent.
void playCurrentRow();

}  // namespace vel::mp3
