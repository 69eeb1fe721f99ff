/*
 * Keeps a whole file tree in one map. Each key is the folded form of a path, and each value pairs
 * the stored spelling of the path with its Entry. put stamps every new entry with a rising serial
 * number, and both search and list sort by that number, so enumeration follows creation order.
 * Most methods trim separators before folding, so the same path spelled in either case finds one
 * entry. Open files and searches work from this map: an open file reaches its entry again by path
 * on every call, while a search copies its results when it is made.
 */
#include <algorithm>

#include "runtime/headless/gbk_path.h"
#include "runtime/headless/memory_files.h"

namespace vel::headless {

namespace {

// Attribute bits. kNormal is reported in place of an entry whose attributes are 0.
constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kFolderBit = 0x10;
constexpr uint32_t kArchive = 0x20;
constexpr uint32_t kNormal = 0x80;

// What a file or folder entry may carry; the folder bit is the kind's.
constexpr uint32_t kSettable = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x2000;

// A bare drive such as "C:". It has no entry of its own but counts as an existing folder.
bool isRoot(const std::string& path) { return path.size() == 2 && path[1] == ':'; }

// Holds a copy of its results taken when the search was made. Files created, renamed or removed
// afterwards do not change what it yields.
class MemorySearch : public FileSearch {
public:
    struct Item {
        std::string name;
        FoundEntry entry;
    };
    explicit MemorySearch(std::vector<Item> items) : items_(std::move(items)) {}
    // A null entry pointer skips the details; the name is always filled in. Once every item has
    // been handed out it keeps returning false.
    bool next(FoundEntry* entry, std::string& name) override {
        if (at_ >= items_.size()) return false;
        const Item& it = items_[at_++];
        if (entry) *entry = it.entry;
        name = it.name;
        return true;
    }

private:
    std::vector<Item> items_;
    size_t at_ = 0;
};

}  // namespace

// Roots always exist. Any other path needs an entry that is a folder, so a file at that path gives
// false.
bool MemoryFiles::folderExists(const std::string& path) const {
    std::string p = gbk::trimSeparators(path);
    if (isRoot(p)) return true;
    auto it = entries_.find(gbk::foldKey(p));
    return it != entries_.end() && it->second.second.folder;
}

// Overwrites any entry under the same folded key, and that entry gets a fresh order number. The
// first entry put receives order 1. All three times are set to the modification time.
void MemoryFiles::put(const std::string& path, Entry e) {
    e.order = ++serial_;
    e.created = e.accessed = e.modified;
    entries_[gbk::foldKey(path)] = {path, e};
}

// Creates the parent folders first, recursively, so parents get lower order numbers than their
// children. The recursion stops at a root or at a folder that already exists.
void MemoryFiles::addFolder(const std::string& path, double modified) {
    std::string p = gbk::trimSeparators(path);
    if (isRoot(p) || folderExists(p)) return;
    std::string parent = gbk::parentOf(p);
    if (!parent.empty()) addFolder(parent, modified);
    Entry e;
    e.folder = true;
    e.modified = modified;
    e.attributes = kFolderBit;
    put(p, e);
}

// Missing parent folders take the file's modification time. The path is used as given, without
// trimming.
void MemoryFiles::addFile(const std::string& path, const std::string& data, double modified) {
    std::string parent = gbk::parentOf(path);
    if (!parent.empty()) addFolder(parent, modified);
    Entry e;
    e.data = data;
    e.modified = modified;
    e.attributes = kArchive;
    put(path, e);
}

// True for a file as well as for a folder.
bool MemoryFiles::exists(const std::string& path) {
    std::string p = gbk::trimSeparators(path);
    return isRoot(p) || entries_.count(gbk::foldKey(p)) != 0;
}

// The checks run in a fixed order: the source must exist, the new name must be valid, and the
// target's folder must exist. Only then are the keys compared. A case-only rename changes just
// this entry's stored spelling; for a folder, the entries under it keep their old spelling.
bool MemoryFiles::rename(const std::string& from, const std::string& to) {
    std::string f = gbk::trimSeparators(from), t = gbk::trimSeparators(to);
    auto src = entries_.find(gbk::foldKey(f));
    if (src == entries_.end()) return refused(kSysFileNotFound);
    if (!gbk::validName(gbk::nameOf(t))) return refused(kSysInvalidName);
    if (!folderExists(gbk::parentOf(t))) return refused(kSysPathNotFound);
    std::string fromKey = src->first, toKey = gbk::foldKey(t);
    if (toKey == fromKey) {  // a change of case only: same entry
        src->second.first = t;
        return succeeded();
    }
    if (entries_.count(toKey)) return refused(kSysAlreadyExists);
    // A folder cannot move into itself.
    if (src->second.second.folder && toKey.compare(0, fromKey.size() + 1, fromKey + "\\") == 0)
        return refused(kSysAccessDenied);
    // The entry and, for a folder, everything under it move; each keeps its
    // place in the enumeration order.
    std::vector<std::pair<std::string, std::pair<std::string, Entry>>> moved;
    // Matching entries are erased during the walk and inserted only after it, so the insertions
    // cannot disturb the iteration. For example, moving "C:\A" to "C:\B" makes "C:\A\x.txt" into
    // "C:\B\x.txt". Each moved entry keeps its order number, so it keeps its place in enumeration.
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::string& key = it->first;
        if (key == fromKey || key.compare(0, fromKey.size() + 1, fromKey + "\\") == 0) {
            std::string rest = it->second.first.substr(f.size());
            moved.push_back({toKey + key.substr(fromKey.size()), {t + rest, it->second.second}});
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& m : moved) entries_[m.first] = m.second;
    return succeeded();
}

// The path is not trimmed. Folders are never removed here, and neither are read-only files.
bool MemoryFiles::remove(const std::string& path) {
    auto it = entries_.find(gbk::foldKey(path));
    if (it == entries_.end()) return refused(kSysFileNotFound);
    if (it->second.second.folder || (it->second.second.attributes & kReadOnly)) return refused(kSysAccessDenied);
    entries_.erase(it);
    return succeeded();
}

bool MemoryFiles::read(const std::string& path, std::string& data) {
    auto it = entries_.find(gbk::foldKey(path));
    // A missing path and a folder both give false.
    if (it == entries_.end() || it->second.second.folder) return false;
    data = it->second.second.data;
    return true;
}

// data is cleared first, so the caller sees it empty on every failure. A file exactly limit bytes
// long still counts as Done.
ReadResult MemoryFiles::readUpTo(const std::string& path, size_t limit, std::string& data) {
    data.clear();
    auto it = entries_.find(gbk::foldKey(path));
    if (it == entries_.end() || it->second.second.folder) return ReadResult::Failed;
    if (it->second.second.data.size() > limit) return ReadResult::TooLarge;
    data = it->second.second.data;
    return ReadResult::Done;
}

namespace {

// Holds only a path and a reference to the file set, and looks its entry up again on each call.
// After the file is removed or renamed, append and flush fail.
class MemoryOpenFile : public OpenFile {
public:
    MemoryOpenFile(MemoryFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
    bool append(std::string_view data) override { return files_.appendTo(path_, data); }
    bool flush() override { return files_.flush(path_); }

private:
    MemoryFiles& files_;
    std::string path_;
};

}  // namespace

// For a fresh open, or a missing file, write(path, "") creates or empties the file, which applies
// write's name, folder and read-only checks; a fresh open of a read-only file therefore fails. An
// existing file opened without fresh keeps its content, but a folder or a read-only file is
// refused.
std::unique_ptr<OpenFile> MemoryFiles::open(const std::string& path, bool fresh) {
    auto it = entries_.find(gbk::foldKey(path));
    if (it == entries_.end() || fresh) {
        if (!write(path, "")) return nullptr;
    } else if (it->second.second.folder || (it->second.second.attributes & kReadOnly)) {
        return nullptr;
    }
    return std::make_unique<MemoryOpenFile>(*this, path);
}

// Read-only is not checked here; open has already refused such files. Every append marks the
// content as unflushed.
bool MemoryFiles::appendTo(const std::string& path, std::string_view data) {
    auto it = entries_.find(gbk::foldKey(path));
    if (it == entries_.end() || it->second.second.folder) return false;
    Entry& e = it->second.second;
    e.data.append(data);
    e.modified = e.accessed = now_;
    e.flushed = false;
    return true;
}

bool MemoryFiles::flush(const std::string& path) {
    auto it = entries_.find(gbk::foldKey(path));
    if (it == entries_.end() || it->second.second.folder) return false;
    it->second.second.flushed = true;
    return true;
}

bool MemoryFiles::flushed(const std::string& path) const {
    auto it = entries_.find(gbk::foldKey(path));
    return it != entries_.end() && it->second.second.flushed;
}

// An existing file keeps its order number and its creation time. Only its content, its
// modification and access times, and its flushed flag change. A new file gets the archive
// attribute and all three times set to now_.
bool MemoryFiles::write(const std::string& path, std::string_view data) {
    if (!gbk::validName(gbk::nameOf(path))) return refused(kSysInvalidName);
    if (!folderExists(gbk::parentOf(path))) return refused(kSysPathNotFound);
    auto it = entries_.find(gbk::foldKey(path));
    if (it != entries_.end()) {
        Entry& e = it->second.second;
        if (e.folder || (e.attributes & kReadOnly)) return refused(kSysAccessDenied);
        e.data = data;
        e.modified = e.accessed = now_;
        e.flushed = false;
        return succeeded();
    }
    Entry e;
    e.data = data;
    e.modified = now_;
    e.attributes = kArchive;
    put(path, e);
    return succeeded();
}

// The same-key case returns success before the name and folder checks, and changes nothing, not
// even the stored case. The moved file takes the given spelling of to and keeps its own times and
// attributes.
bool MemoryFiles::replace(const std::string& from, const std::string& to) {
    auto src = entries_.find(gbk::foldKey(from));
    if (src == entries_.end()) return refused(kSysFileNotFound);
    if (src->second.second.folder) return refused(kSysAccessDenied);
    std::string toKey = gbk::foldKey(to);
    if (toKey == src->first) return succeeded();
    if (!gbk::validName(gbk::nameOf(to))) return refused(kSysInvalidName);
    if (!folderExists(gbk::parentOf(to))) return refused(kSysPathNotFound);
    auto dst = entries_.find(toKey);
    Entry moved = src->second.second;
    if (dst != entries_.end()) {
        if (dst->second.second.folder || (dst->second.second.attributes & kReadOnly)) return refused(kSysAccessDenied);
        // The order number is copied, not the data. This keeps every order number distinct,
        // because the source entry is erased.
        moved.order = dst->second.second.order;  // it takes the replaced file's place
    }
    entries_.erase(src);
    entries_[toKey] = {to, moved};
    return succeeded();
}

// Gives 0 for a missing path, and also for a root, since a root has no entry.
double MemoryFiles::modified(const std::string& path) {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    return it == entries_.end() ? 0 : it->second.second.modified;
}

bool MemoryFiles::times(const std::string& path, Times& out) const {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    if (it == entries_.end()) return false;
    const Entry& e = it->second.second;
    out = {e.created, e.accessed, e.modified};
    return true;
}

// The written time is stored as the modification time, the same time that modified() reports.
bool MemoryFiles::setTimes(const std::string& path, const Times& t) {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    if (it == entries_.end()) return false;
    Entry& e = it->second.second;
    e.created = t.created;
    e.accessed = t.accessed;
    e.modified = t.written;
    return true;
}

// Gives -1 for a missing path and 0 for a folder.
int32_t MemoryFiles::size(const std::string& path) {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    if (it == entries_.end()) return -1;
    return it->second.second.folder ? 0 : static_cast<int32_t>(it->second.second.data.size());
}

int32_t MemoryFiles::attributes(const std::string& path) {
    std::string p = gbk::trimSeparators(path);
    if (isRoot(p)) return kFolderBit;
    auto it = entries_.find(gbk::foldKey(p));
    if (it == entries_.end()) return -1;
    uint32_t a = it->second.second.attributes;
    // For example, after setAttributes(path, 0) on a file, this reports 0x80.
    return static_cast<int32_t>(a ? a : kNormal);
}

bool MemoryFiles::setAttributes(const std::string& path, uint32_t attributes) {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    if (it == entries_.end()) return refused(kSysFileNotFound);
    Entry& e = it->second.second;
    // Bits outside kSettable are dropped, and the folder bit follows the entry's kind. For
    // example, 0x11 on a file stores 0x1, and 0 on a folder stores 0x10.
    e.attributes = (attributes & kSettable) | (e.folder ? kFolderBit : 0);
    return succeeded();
}

std::unique_ptr<FileSearch> MemoryFiles::search(const std::string& pattern, uint32_t filter) {
    // The pattern is split into a folder and a wildcard, so "C:\Dir\*.txt" searches "C:\Dir" for
    // "*.txt". Files are included for any filter other than exactly kFindFolders. Folders are
    // included whenever that bit is set.
    std::string folder = gbk::parentOf(pattern), wild = gbk::nameOf(pattern);
    std::vector<std::pair<uint64_t, MemorySearch::Item>> found;
    bool folders = (filter & kFindFolders) != 0;
    bool files = filter != kFindFolders;
    if (folderExists(folder)) {
        std::string prefix = gbk::foldKey(folder) + "\\";
        for (const auto& [key, value] : entries_) {
            const Entry& e = value.second;
            // Direct children only; a trail byte may be 0x5C, so the depth
            // comes from walking characters.
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            // The stored path's parent must be exactly the prefix without its separator. Entries
            // deeper down fail this length test.
            if (gbk::parentOf(value.first).size() + 1 != prefix.size()) continue;
            if (e.folder ? !folders : !files) continue;
            std::string name = gbk::nameOf(value.first);
            if (!gbk::matchWildcard(wild, name)) continue;
            FoundEntry fe{e.folder ? 0 : static_cast<int32_t>(e.data.size()), e.modified,
                          e.attributes ? e.attributes : kNormal};
            found.push_back({e.order, {name, fe}});
        }
    }
    // Order numbers are unique, so this sort gives plain creation order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MemorySearch::Item> items;
    // "." and ".." are added only when folders are wanted and only if the wildcard matches them.
    // They carry the folder's own modification time, which is 0 for a root.
    if (folders && folderExists(folder)) {
        double t = modified(folder);
        for (const char* dot : {".", ".."})
            if (gbk::matchWildcard(wild, dot)) items.push_back({dot, FoundEntry{0, t, kFolderBit}});
    }
    for (auto& f : found) items.push_back(std::move(f.second));
    return std::make_unique<MemorySearch>(std::move(items));
}

// Gives only the last component, in its stored case, or an empty string for a missing path.
std::string MemoryFiles::storedName(const std::string& path) {
    auto it = entries_.find(gbk::foldKey(gbk::trimSeparators(path)));
    return it == entries_.end() ? "" : gbk::nameOf(it->second.first);
}

// Lists files and folders alike, taking only direct children, sorted by order number.
std::vector<std::string> MemoryFiles::list(const std::string& folder) const {
    std::string prefix = gbk::foldKey(gbk::trimSeparators(folder)) + "\\";
    std::vector<std::pair<uint64_t, std::string>> found;
    for (const auto& [key, value] : entries_) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        if (gbk::parentOf(value.first).size() + 1 != prefix.size()) continue;  // deeper down
        found.push_back({value.second.order, value.first});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(f.second);
    return paths;
}

}  // namespace vel::headless
