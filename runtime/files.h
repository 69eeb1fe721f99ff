// File services behind the core commands and the folder enumeration. The
// Win32 runtime uses Win32Files (runtime/win); tests use MemoryFiles or, under
// Wine, the Win32 one. Paths are GBK with "\" separators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/contract.h"

namespace vel {

class FileSearch {
public:
    virtual ~FileSearch() = default;
    // The next entry, its name into `name` (whose room is reused); false
    // when there are no more.
    virtual bool next(FoundEntry* entry, std::string& name) = 0;
};

// A file open for writing at its end.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual bool append(std::string_view data) = 0;  // all of it, in one write
    virtual bool flush() = 0;                        // to the disk itself
};

enum class ReadResult { Done, Failed, TooLarge };

class Files {
public:
    virtual ~Files() = default;
    // The system's error code of the last rename, remove, write, replace or
    // setAttributes: 0 when it succeeded (kCmdLastFileError).
    uint32_t lastError() const { return error_; }
    virtual bool exists(const std::string& path) = 0;
    // Never replaces an existing target.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool read(const std::string& path, std::string& data) = 0;
    // The whole file when it holds at most `limit` bytes; nothing is read of
    // a larger one (TooLarge).
    virtual ReadResult readUpTo(const std::string& path, size_t limit, std::string& data) = 0;
    virtual bool write(const std::string& path, std::string_view data) = 0;
    // Moves `from` over `to`, replacing it in one step.
    virtual bool replace(const std::string& from, const std::string& to) = 0;
    // Local date-time of the last modification, 0 on failure.
    virtual double modified(const std::string& path) = 0;
    virtual int32_t size(const std::string& path) = 0;        // -1 on failure
    virtual int32_t attributes(const std::string& path) = 0;  // -1 on failure
    virtual bool setAttributes(const std::string& path, uint32_t attributes) = 0;
    // A search over `pattern` (folder + wildcard name): kFindFiles yields files
    // only, kFindFolders sub-folders only, "." and ".." included, kFindAll both.
    virtual std::unique_ptr<FileSearch> search(const std::string& pattern, uint32_t filter) = 0;
    // The entry's name in the case the disk keeps it, "" when there is none.
    virtual std::string storedName(const std::string& path) = 0;
    // Opens `path` for writing at its end, creating it when missing; `fresh`
    // empties it first. Null on failure.
    virtual std::unique_ptr<OpenFile> open(const std::string& path, bool fresh) = 0;

protected:
    // What a command that can fail ends with: true with no error kept, or
    // false with the system's code kept (never 0: a failure stays one).
    bool succeeded() {
        error_ = 0;
        return true;
    }
    bool refused(uint32_t error) {
        error_ = error != 0 ? error : UINT32_MAX;
        return false;
    }

private:
    uint32_t error_ = 0;
};

}  // namespace vel
