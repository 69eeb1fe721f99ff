// The MP3 library of corelib.lbr: ID3 tags read from real files with the
// portable parser, and playback through MCI.
#pragma once

#include <cstdint>
#include <string>

#include "image/contract.h"
#include "runtime/args.h"
#include "runtime/id3/id3.h"

namespace vel::win {

// kMp3ReadV1, kMp3ReadV2 and kMp3Play.
Value mp3Command(uint32_t command, const Args& a);

// The version 1 tag from the file's last 128 bytes, the version 2 tag from
// its first bytes (no more than the tag's length, capped). False, with every
// field empty, when the file cannot be read or has no such tag.
bool readV1File(const std::string& path, id3::V1Record& record);
bool readV2File(const std::string& path, id3::V2Record& record);

// Hands the file to the player and returns at once; false when there is no
// such file. The player closes the playback before it, opens the file as
// MPEG audio whatever its extension and plays it once; a file that is not
// audio, or a machine without sound, ends in nothing playing.
bool playFile(const std::string& path);
void stopPlaying();

// What the player last did, once it has done all it was asked (for tests);
// None when it is still busy after `ms`.
enum class PlayOutcome { None, Playing, Failed, Stopped };
PlayOutcome waitForPlayer(uint32_t ms);

}  // namespace vel::win
