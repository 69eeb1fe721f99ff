/*
 * Tallies the results of one run's rows and turns the tally into its status-bar summary for
 * preview, apply or undo. add counts every outcome, keeps Failed results apart by system code in
 * the order first seen, and stores the text of the first row that missed. The three summaries
 * share details, which adds the unchanged rows, then the misses by reason in kMisses order, then
 * that first miss.
 */
#include "rename/tally.h"

#include <algorithm>

namespace vel {

namespace {

// The outcomes a row can miss by, in the order the summaries list them.
constexpr RenameOutcome kMisses[] = {
    RenameOutcome::Taken,       RenameOutcome::Duplicate,       RenameOutcome::Refused,
    RenameOutcome::Unspellable, RenameOutcome::SplitsCharacter, RenameOutcome::Gone,
    RenameOutcome::Denied,      RenameOutcome::InUse,           RenameOutcome::TooLong,
    RenameOutcome::Failed,      RenameOutcome::NoTemporaryName, RenameOutcome::Unrecorded,
};

// ", 名称不变 2 个, 未改名 3 个(已存在 2, 错误 1234 1): a.txt → b.txt 已存在"
std::string details(const RunTally& tally, const char* missedLabel) {
    std::string s;
    if (int32_t n = tally.count(RenameOutcome::Unchanged)) s += ", 名称不变 " + std::to_string(n) + " 个";
    // Unchanged is not in kMisses, so a run whose rows were all renamed or unchanged ends here,
    // with no breakdown.
    if (tally.missed() == 0) return s;
    s += std::string(", ") + missedLabel + " " + std::to_string(tally.missed()) + " 个(";
    bool first = true;
    auto part = [&](const RenameResult& r, int32_t n) {
        s += (first ? "" : ", ") + reasonText(r) + " " + std::to_string(n);
        first = false;
    };
    for (RenameOutcome o : kMisses) {
        if (o == RenameOutcome::Failed) {
            // Each system code gets its own entry: code 1234 twice gives "错误 1234 2", code 0 once
            // gives "改名失败 1".
            for (const auto& [code, n] : tally.failures()) part({o, code}, n);
        } else if (int32_t n = tally.count(o)) {
            part(o, n);
        }
    }
    return s + "): " + tally.firstMiss();
}

}  // namespace

void RunTally::add(const RenameResult& result, const std::string& from, const std::string& to) {
    ++counts_[static_cast<int>(result.outcome)];
    if (result == RenameOutcome::Renamed || result == RenameOutcome::Unchanged) return;
    if (result == RenameOutcome::Failed) {
        auto same = [&result](const std::pair<uint32_t, int32_t>& f) { return f.first == result.error; };
        auto it = std::find_if(failures_.begin(), failures_.end(), same);
        // A code not seen before joins the end with 0, so codes keep the order they were first
        // seen in.
        if (it == failures_.end()) it = failures_.insert(failures_.end(), {result.error, 0});
        ++it->second;
    }
    // Only the first miss of the run is kept, whatever its outcome.
    if (firstMiss_.empty()) firstMiss_ = missText(from, to, result);
}

int32_t RunTally::missed() const {
    int32_t n = 0;
    for (RenameOutcome o : kMisses) n += count(o);
    return n;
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
    // A kept count of 0 adds nothing.
    if (kept) s += "; 更名记录中保留 " + std::to_string(kept) + " 个, 可再次撤消";
    if (!recordKept) s += "; 更名记录无法更新";
    return s;
}

}  // namespace vel
