#include "rename/tally.h"

namespace vel {

namespace {

// The outcomes a row can miss by, in the order the summaries list them.
constexpr RenameOutcome kMisses[] = {RenameOutcome::Taken, RenameOutcome::Duplicate, RenameOutcome::Refused,
                                     RenameOutcome::Gone, RenameOutcome::Failed};

// ", 名称不变 2 个, 未改名 3 个(已存在 2, 重名 1): a.txt → b.txt 已存在"
std::string details(const RunTally& tally, const char* missedLabel) {
    std::string s;
    if (int32_t n = tally.count(RenameOutcome::Unchanged)) s += ", 名称不变 " + std::to_string(n) + " 个";
    if (tally.missed() == 0) return s;
    s += std::string(", ") + missedLabel + " " + std::to_string(tally.missed()) + " 个(";
    bool first = true;
    for (RenameOutcome o : kMisses) {
        if (int32_t n = tally.count(o)) {
            s += std::string(first ? "" : ", ") + reasonText(o) + " " + std::to_string(n);
            first = false;
        }
    }
    return s + "): " + tally.firstMiss();
}

}  // namespace

void RunTally::add(RenameOutcome outcome, const std::string& from, const std::string& to) {
    ++counts_[static_cast<int>(outcome)];
    if (firstMiss_.empty() && outcome != RenameOutcome::Renamed && outcome != RenameOutcome::Unchanged)
        firstMiss_ = from + " → " + to + " " + reasonText(outcome);
}

int32_t RunTally::missed() const {
    int32_t n = 0;
    for (RenameOutcome o : kMisses) n += count(o);
    return n;
}

const char* reasonText(RenameOutcome outcome) {
    switch (outcome) {
        case RenameOutcome::Taken: return "已存在";
        case RenameOutcome::Duplicate: return "重名";
        case RenameOutcome::Refused: return "名称不合法";
        case RenameOutcome::Gone: return "原文件不存在";
        case RenameOutcome::Failed: return "改名失败";
        case RenameOutcome::Renamed:
        case RenameOutcome::Unchanged: break;
    }
    return "";
}

std::string previewSummary(const RunTally& tally) {
    return "预览: 将改名 " + std::to_string(tally.count(RenameOutcome::Renamed)) + " 个" + details(tally, "不能改名");
}

std::string applySummary(const RunTally& tally, bool recordKept) {
    std::string s =
        "改名: 成功 " + std::to_string(tally.count(RenameOutcome::Renamed)) + " 个" + details(tally, "未改名");
    if (!recordKept) s += "; 更名记录无法写入, 本次改名不能撤消";
    return s;
}

std::string undoSummary(const RunTally& tally, int32_t kept, bool recordKept) {
    std::string s =
        "撤消: 恢复 " + std::to_string(tally.count(RenameOutcome::Renamed)) + " 个" + details(tally, "未恢复");
    if (kept) s += "; 更名记录中保留 " + std::to_string(kept) + " 个, 可再次撤消";
    if (!recordKept) s += "; 更名记录无法更新";
    return s;
}

bool RenameSimulation::exists(uint64_t key) const {
    return added_.contains(key) || (folder_.contains(key) && !removed_.contains(key));
}

RenameOutcome RenameSimulation::step(const std::string& from, const std::string& to) {
    if (!names::isPlainName(from) || !names::isPlainName(to)) return RenameOutcome::Refused;
    if (from == to) return RenameOutcome::Unchanged;
    uint64_t fromKey = names::keyHash(from), toKey = names::keyHash(to);
    if (!exists(fromKey)) return RenameOutcome::Gone;
    // A change of case alone; the keys themselves are built only when the digests agree.
    if (fromKey == toKey && names::nameKey(from) == names::nameKey(to)) return RenameOutcome::Renamed;
    // Only the run's own renames put a key among the added ones.
    if (exists(toKey)) return added_.contains(toKey) ? RenameOutcome::Duplicate : RenameOutcome::Taken;
    if (!added_.erase(fromKey)) removed_.insert(fromKey);
    added_.insert(toKey);
    return RenameOutcome::Renamed;
}

}  // namespace vel
