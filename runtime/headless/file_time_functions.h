#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "image/contract.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"

namespace vel::headless {

// kernel32's CreateFileA, GetFileTime, SystemTimeToFileTime, SetFileTime
// and CloseHandle over MemoryFiles, as the program calls them to set file
// times, with Windows' rules where the program can tell: only OPEN_EXISTING;
// a read-only file does not open for writing; a folder opens only with
// backup semantics; a zero FILETIME (or none) keeps that time; SYSTEMTIME
// fields out of range are refused. Times are kept to the second. Addresses
// cross as 32-bit words, so a test using it is built without PIE.
class FileTimeFunctions {
public:
    explicit FileTimeFunctions(MemoryFiles& files) : files_(files) {}
    // Serves the image's declared functions of those five names.
    void serve(Runtime& rt, const ProgramImage& image);
    int32_t openHandles() const { return static_cast<int32_t>(open_.size()); }
    // Every call served, in order, with its argument words.
    struct Call {
        std::string name;
        std::vector<uint32_t> args;
        std::string path;  // CreateFileA's, read at the call
    };
    const std::vector<Call>& calls() const { return calls_; }

private:
    void bind(Runtime& rt, uint32_t fn, const std::string& name, uint32_t argc,
              std::function<uint32_t(const uint32_t*)> f);
    uint32_t createFile(const uint32_t* args);
    uint32_t getTimes(const uint32_t* args);
    uint32_t setTimes(const uint32_t* args);
    MemoryFiles& files_;
    std::map<uint32_t, std::string> open_;  // handle -> path
    uint32_t nextHandle_ = 0x100;
    std::vector<Call> calls_;
};

}  // namespace vel::headless
