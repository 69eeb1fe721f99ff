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

RenameResult changeCase(const std::string& folder, const std::string& from, const std::string& to) {
    const std::string between = temporaryName(folder, from, [](uint64_t) { return false; });
    if (between.empty()) return RenameOutcome::NoTemporaryName;
    if (uint32_t error = rt::renameFile(folder + from, folder + between)) return systemOutcome(error);
    if (uint32_t error = rt::renameFile(folder + between, folder + to)) {
        rt::renameFile(folder + between, folder + from);
        return systemOutcome(error);
    }
    return rt::storedName(folder + to) == to ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

}  // namespace

RenameResult systemOutcome(uint32_t error) {
    switch (error) {
        case 0: return RenameOutcome::Renamed;
        case kSysAlreadyExists:
        case kSysFileExists: return RenameOutcome::Taken;
        case kSysFileNotFound:
        case kSysPathNotFound: return RenameOutcome::Gone;
        case kSysAccessDenied: return RenameOutcome::Denied;
        case kSysSharingViolation:
        case kSysLockViolation: return RenameOutcome::InUse;
        case kSysNameTooLong:
        case kSysPathTooLong: return RenameOutcome::TooLong;
        default: return {RenameOutcome::Failed, error};
    }
}

std::string reasonText(const RenameResult& result) {
    switch (result.outcome) {
        case RenameOutcome::Taken: return "已存在";
        case RenameOutcome::Duplicate: return "重名";
        case RenameOutcome::Refused: return "名称不合法";
        case RenameOutcome::Unspellable: return "名称含GBK无法显示的字符";
        case RenameOutcome::Gone: return "找不到文件";
        case RenameOutcome::Denied: return "拒绝访问";
        case RenameOutcome::InUse: return "文件正在使用";
        case RenameOutcome::TooLong: return "路径太长";
        case RenameOutcome::Failed: return result.error ? "错误 " + std::to_string(result.error) : "改名失败";
        case RenameOutcome::SplitsCharacter: return "会拆开汉字";
        case RenameOutcome::NoTemporaryName: return "没有空闲的临时名";
        case RenameOutcome::Unrecorded: return "无法记录";
        case RenameOutcome::Renamed:
        case RenameOutcome::Unchanged: break;
    }
    return "";
}

std::string missText(const std::string& from, const std::string& to, const RenameResult& result) {
    return from + " → " + to + " " + reasonText(result);
}

std::string temporaryName(const std::string& folder, const std::string& name,
                          const std::function<bool(uint64_t key)>& reserved) {
    for (int n = 1; n <= kTemporaryTries; ++n) {
        std::string c = candidate(folder, name, n);
        if (!reserved(names::keyHash(c)) && !rt::fileExists(folder + c)) return c;
    }
    return "";
}

RenameOutcome checkNames(const std::string& from, const std::string& to) {
    if (names::isPlainName(from) && names::isPlainName(to)) return RenameOutcome::Renamed;
    return names::spellsEveryCharacter(from) ? RenameOutcome::Refused : RenameOutcome::Unspellable;
}

RenameResult renameHop(const std::string& folder, const std::string& from, const std::string& to) {
    if (RenameOutcome check = checkNames(from, to); check != RenameOutcome::Renamed) return check;
    return systemOutcome(rt::renameFile(folder + from, folder + to));
}

RenameResult renameEntry(const std::string& folder, const std::string& from, const std::string& to) {
    if (RenameOutcome check = checkNames(from, to); check != RenameOutcome::Renamed) return check;
    if (from == to) return RenameOutcome::Unchanged;
    if (names::nameKey(from) == names::nameKey(to)) return changeCase(folder, from, to);
    return renameHop(folder, from, to);
}

}  // namespace vel
