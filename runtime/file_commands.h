// The core commands that the Files interface serves, and the folder
// enumeration of the auxiliary service: one dispatch for both runtimes, so
// that the headless one answers the program exactly as corelib.lbr does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "image/value.h"
#include "runtime/args.h"
#include "runtime/files.h"

namespace vel {

// True when `command` is a file command (kCmdFileExists, kCmdRenameFile,
// kCmdDeleteFile, kCmdReadFile, kCmdWriteFile, kCmdReplaceFile, kCmdFileTime,
// kCmdFileSize, kCmdSetAttributes, kCmdGetAttributes, kCmdStoredName,
// kCmdLastFileError, kCmdReadFileUpTo); its result is then in
// `result`, texts and byte arrays made with `allocate`.
bool fileCommand(Files& files, uint32_t command, const Args& a, Allocator allocate, Value& result);

// The files the program keeps open (kCmdOpenFile, kCmdAppendFile,
// kCmdFlushFile, kCmdCloseFile), each named by a number from 1 up.
class OpenFiles {
public:
    // True when `command` is one of those four; its result is then in `result`.
    bool command(Files& files, uint32_t command, const Args& a, Value& result);
    void clear() { open_.clear(); }  // the end of the program closes them all

private:
    std::map<int32_t, std::unique_ptr<OpenFile>> open_;
    int32_t next_ = 1;
};

// The open searches, each named by the program's search-state word.
class FileSearches {
public:
    // kAuxFind: (pattern|omitted, filter, state*, entry*|omitted) -> the next
    // name, "" when there are no more. An exhausted search is ended at once,
    // whether or not the program ends it.
    Value find(Files& files, const Args& a, Allocator allocate);
    // kAuxFindMany: the same arguments but the entry -> a byte array of the
    // next entries (image/value.h), empty when there are no more.
    Value findMany(Files& files, const Args& a, Allocator allocate);
    // kAuxEndFind: (state*). Zeroes the state.
    void end(int32_t* state);
    void clear() { open_.clear(); }

private:
    // The search a call goes on with: a new one when given a pattern (the
    // state's earlier one ended), else the state's open one; null if none.
    FileSearch* searchFor(Files& files, const Args& a, int32_t* state);

    std::map<int32_t, std::unique_ptr<FileSearch>> open_;
    int32_t next_ = 1;
    std::string name_, block_;  // reused from call to call
};

}  // namespace vel
