#include "rename/rename_entry.h"

#include "image/facade.h"
#include "text/names.h"

namespace vel {

namespace {

// A name beside `name` that no entry has.
std::string freeName(const std::string& folder, const std::string& name) {
    for (int n = 1;; ++n) {
        std::string candidate = "~vel" + std::to_string(n) + "~" + name;
        if (!rt::fileExists(folder + candidate)) return candidate;
    }
}

RenameResult changeCase(const std::string& folder, const std::string& from, const std::string& to) {
    const std::string between = freeName(folder, from);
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
        case RenameOutcome::Gone: return "找不到文件";
        case RenameOutcome::Denied: return "拒绝访问";
        case RenameOutcome::InUse: return "文件正在使用";
        case RenameOutcome::TooLong: return "路径太长";
        case RenameOutcome::Failed: return result.error ? "错误 " + std::to_string(result.error) : "改名失败";
        case RenameOutcome::Renamed:
        case RenameOutcome::Unchanged: break;
    }
    return "";
}

std::string missText(const std::string& from, const std::string& to, const RenameResult& result) {
    return from + " → " + to + " " + reasonText(result);
}

RenameResult renameEntry(const std::string& folder, const std::string& from, const std::string& to) {
    if (!names::isPlainName(from) || !names::isPlainName(to)) return RenameOutcome::Refused;
    if (from == to) return RenameOutcome::Unchanged;
    if (names::nameKey(from) == names::nameKey(to)) return changeCase(folder, from, to);
    return systemOutcome(rt::renameFile(folder + from, folder + to));
}

}  // namespace vel
