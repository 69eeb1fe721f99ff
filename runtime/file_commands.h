// The core commands that the Files interface serves, and the folder
// enumeration of the auxiliary service: one dispatch for both runtimes, so
// that the headless one answers the program exactly as corelib.lbr does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "image/value.h"
#include "runtime/files.h"

namespace vel {

// True when `command` is a file command (kCmdFileExists, kCmdRenameFile,
// kCmdDeleteFile, kCmdReadFile, kCmdWriteFile, kCmdReplaceFile, kCmdFileTime,
// kCmdFileSize, kCmdSetAttributes, kCmdGetAttributes, kCmdStoredName); its result is then in
// `result`, texts and byte arrays made with `allocate`.
bool fileCommand(Files& files, uint32_t command, uint32_t argc, const Value* args, Allocator allocate, Value& result);

// The open searches, each named by the program's search-state word.
class FileSearches {
public:
    // kAuxFind: (pattern|omitted, filter, state*, entry*|omitted) -> the next
    // name, "" when there are no more. An exhausted search is ended at once,
    // whether or not the program ends it.
    Value find(Files& files, uint32_t argc, const Value* args, Allocator allocate);
    // kAuxEndFind: (state*). Zeroes the state.
    void end(int32_t* state);
    void clear() { open_.clear(); }

private:
    std::map<int32_t, std::unique_ptr<FileSearch>> open_;
    int32_t next_ = 1;
};

}  // namespace vel
