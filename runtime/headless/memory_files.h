#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/files.h"

namespace vel::headless {

// Files kept in memory, with Windows' rules: names compare as Windows
// compares them, through the program's own key (names::nameKey), a rename never
// replaces an existing entry and refuses names with \ / : * ? " < > |, the
// target's folder must exist, a read-only file cannot be deleted or written,
// wildcards * and ? ("*.*" also matches a name without a dot). A search yields
// entries in creation order, a folder search "." and ".." first; a renamed
// entry keeps its place. Paths are "C:\dir\name"; drive roots always exist.
class MemoryFiles : public Files {
public:
    // Test setup: missing parent folders are created too. New files carry the
    // archive attribute.
    void addFolder(const std::string& path, double modified = 0);
    void addFile(const std::string& path, const std::string& data = "", double modified = 0);
    // Modification time given to files the program writes.
    void setNow(double dateTime) { now_ = dateTime; }
    // An entry's three times, as date-times. This machine's zone is UTC, so
    // they are also the UTC instants kernel32 hands out. A new entry's three
    // times are its modification time.
    struct Times {
        double created = 0, accessed = 0, written = 0;
    };
    bool times(const std::string& path, Times& out) const;
    bool setTimes(const std::string& path, const Times& t);
    // ... plus the Files interface
    bool exists(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool read(const std::string& path, std::string& data) override;
    ReadResult readUpTo(const std::string& path, size_t limit, std::string& data) override;
    bool write(const std::string& path, std::string_view data) override;
    bool replace(const std::string& from, const std::string& to) override;
    double modified(const std::string& path) override;
    int32_t size(const std::string& path) override;
    int32_t attributes(const std::string& path) override;
    bool setAttributes(const std::string& path, uint32_t attributes) override;
    std::unique_ptr<FileSearch> search(const std::string& pattern, uint32_t filter) override;
    std::string storedName(const std::string& path) override;
    // A read-only file does not open; appends move the modification time.
    std::unique_ptr<OpenFile> open(const std::string& path, bool fresh) override;
    // True when the file's content has been flushed since it was last
    // written: what a power cut would leave of it.
    bool flushed(const std::string& path) const;
    // What its open files do.
    bool appendTo(const std::string& path, std::string_view data);
    bool flush(const std::string& path);

    struct Entry {
        bool folder = false;
        bool flushed = false;
        std::string data;
        double modified = 0;  // the last write
        double created = 0, accessed = 0;
        uint32_t attributes = 0;
        uint64_t order = 0;  // creation order: the enumeration order
    };
    // Full paths in their stored case, in creation order (for assertions).
    std::vector<std::string> list(const std::string& folder) const;

private:
    std::map<std::string, std::pair<std::string, Entry>> entries_;  // key: upper-cased path
    uint64_t serial_ = 0;
    double now_ = 0;
    void put(const std::string& path, Entry e);
    bool folderExists(const std::string& path) const;
};

}  // namespace vel::headless
