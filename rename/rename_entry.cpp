#include "rename/rename_entry.h"

#include "image/facade.h"
#include "text/names.h"

namespace vel {

namespace {

RenameOutcome whyNot(const std::string& folder, const std::string& from, const std::string& to) {
    if (!rt::fileExists(folder + from)) return RenameOutcome::Gone;
    if (rt::fileExists(folder + to)) return RenameOutcome::Taken;
    return RenameOutcome::Failed;
}

// A name beside `name` that no entry has.
std::string freeName(const std::string& folder, const std::string& name) {
    for (int n = 1;; ++n) {
        std::string candidate = "~vel" + std::to_string(n) + "~" + name;
        if (!rt::fileExists(folder + candidate)) return candidate;
    }
}

RenameOutcome changeCase(const std::string& folder, const std::string& from, const std::string& to) {
    const std::string between = freeName(folder, from);
    if (!rt::renameFile(folder + from, folder + between)) return whyNot(folder, from, to);
    if (!rt::renameFile(folder + between, folder + to)) {
        rt::renameFile(folder + between, folder + from);
        return RenameOutcome::Failed;
    }
    return rt::storedName(folder + to) == to ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

}  // namespace

RenameOutcome renameEntry(const std::string& folder, const std::string& from, const std::string& to) {
    if (!names::isPlainName(from) || !names::isPlainName(to)) return RenameOutcome::Refused;
    if (from == to) return RenameOutcome::Unchanged;
    if (names::nameKey(from) == names::nameKey(to)) return changeCase(folder, from, to);
    if (rt::renameFile(folder + from, folder + to)) return RenameOutcome::Renamed;
    return whyNot(folder, from, to);
}

}  // namespace vel
