#include "rename/rename_entry.h"

#include "image/facade.h"
#include "text/gbk.h"
#include "text/names.h"

namespace vel {

namespace {

// A folder full of earlier temporary names, or a path that names no folder
// at all (where every candidate seems to exist), ends the search here.
constexpr int kTemporaryTries = 100;
// A name of at most this many bytes keeps every character behind the
// prefix: even if all of them are double-byte, which a file system counting
// UTF-8 stores in three bytes each, the whole stays below 255.
constexpr size_t kWholeNameBytes = 160;
// The longest path the file functions take, without its terminating NUL.
// A GBK byte is never less than a UTF-16 unit, so bytes err on the safe side.
constexpr size_t kMaxPathBytes = 259;

RenameOutcome whyNot(const std::string& folder, const std::string& from, const std::string& to) {
    if (!rt::fileExists(folder + from)) return RenameOutcome::Gone;
    if (rt::fileExists(folder + to)) return RenameOutcome::Taken;
    return RenameOutcome::Failed;
}

// "~vel3~" + name, or, for a long name, the prefix in place of as many of
// its leading characters: each of them takes at least as much room as a
// byte of the prefix, in any encoding.
std::string candidate(const std::string& folder, const std::string& name, int n) {
    const std::string prefix = "~vel" + std::to_string(n) + "~";
    if (name.size() <= kWholeNameBytes && folder.size() + prefix.size() + name.size() <= kMaxPathBytes)
        return prefix + name;
    size_t pos = 0;
    for (size_t dropped = 0; dropped < prefix.size() && pos < name.size(); ++dropped) pos += gbk::charLength(name, pos);
    return prefix + name.substr(pos);
}

RenameOutcome changeCase(const std::string& folder, const std::string& from, const std::string& to) {
    const std::string between = temporaryName(folder, from, [](uint64_t) { return false; });
    if (between.empty()) return RenameOutcome::NoTemporaryName;
    if (!rt::renameFile(folder + from, folder + between)) return whyNot(folder, from, to);
    if (!rt::renameFile(folder + between, folder + to)) {
        rt::renameFile(folder + between, folder + from);
        return RenameOutcome::Failed;
    }
    return rt::storedName(folder + to) == to ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

}  // namespace

std::string temporaryName(const std::string& folder, const std::string& name,
                          const std::function<bool(uint64_t key)>& reserved) {
    for (int n = 1; n <= kTemporaryTries; ++n) {
        std::string c = candidate(folder, name, n);
        if (!reserved(names::keyHash(c)) && !rt::fileExists(folder + c)) return c;
    }
    return "";
}

RenameOutcome renameHop(const std::string& folder, const std::string& from, const std::string& to) {
    if (!names::isPlainName(from) || !names::isPlainName(to)) return RenameOutcome::Refused;
    if (rt::renameFile(folder + from, folder + to)) return RenameOutcome::Renamed;
    return whyNot(folder, from, to);
}

RenameOutcome renameEntry(const std::string& folder, const std::string& from, const std::string& to) {
    if (!names::isPlainName(from) || !names::isPlainName(to)) return RenameOutcome::Refused;
    if (from == to) return RenameOutcome::Unchanged;
    if (names::nameKey(from) == names::nameKey(to)) return changeCase(folder, from, to);
    return renameHop(folder, from, to);
}

}  // namespace vel
