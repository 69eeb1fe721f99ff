// The MP3 library of corelib.lbr: ID3 tags read from real files with the
// portable parser, and playback through MCI.
#pragma once

#include <cstdint>
#include <string>

#include "image/contract.h"
#include "runtime/id3/id3.h"

namespace vel::win {

// kMp3ReadV1, kMp3ReadV2 and kMp3Play.
Value mp3Command(uint32_t command, uint32_t argc, const Value* args);

// The version 1 tag from the file's last 128 bytes, the version 2 tag from
// its first bytes (no more than the tag's length, capped). False, with every
// field empty, when the file cannot be read or has no such tag.
bool readV1File(const std::string& path, id3::V1Record& record);
bool readV2File(const std::string& path, id3::V2Record& record);

// Closes the playback before it, opens the file as MPEG audio and plays it
// once without waiting. False when the file cannot be opened or played (not
// audio, no sound device); nothing is left open then.
bool playFile(const std::string& path);
void stopPlaying();

}  // namespace vel::win
