// The rename record: the folder and the (old, new) pairs of the last apply,
// kept beside the program; undo renames each pair back.
#include "rename/record.h"

#include <algorithm>
#include <unordered_map>

#include "image/datetime.h"
#include "image/program.h"
#include "rename/journal.h"
#include "rename/progress.h"
#include "rename/tally.h"
#include "text/names.h"

namespace vel::record {

namespace {

// Reversals announced in one write of the undo's journal.
constexpr size_t kUndoBatch = 256;

}  // namespace

std::string recordPath() { return rt::runFolder() + "\\更名记录.dat"; }

namespace {

// "\r\n文件夹: D:\music\\r\n将撤消 2 个更名."
std::string whatUndoDoes(const Record& r) {
    return "\r\n文件夹: " + r.folder + "\r\n将撤消 " + std::to_string(r.pairs.size()) + " 个更名.";
}

// Asked before the renames: a record another start of the program left, or
// one whose folder is not the one shown.
bool confirmed(const Record& r, const std::string& source, bool thisStart, const std::string& shownFolder) {
    if (!thisStart)
        return rt::ask("确定要撤消" + dateTimeText(rt::fileTime(source)) + "所做的更名吗?" + whatUndoDoes(r));
    if (names::nameKey(r.folder) != names::nameKey(shownFolder))
        return rt::ask("确定要撤消另一个文件夹中的更名吗?" + whatUndoDoes(r));
    return true;
}

bool changesCaseOnly(const std::pair<std::string, std::string>& pair) {
    return pair.first != pair.second && names::nameKey(pair.first) == names::nameKey(pair.second);
}

// Renames every pair back, last first, a batch at a time, each batch in the
// journal before it is tried. A change of case goes back through a temporary
// name of its own, announced like any rename. Returns the pairs to keep for
// another undo, in record order: those that could not go back, and those that
// wait for them (the first half of a rename through a temporary name whose
// second half stayed).
class Undoer {
public:
    // The pairs from `firstAnnounced` on were only announced by a run that
    // did not finish: each may never have happened.
    Undoer(const Record& r, size_t firstAnnounced, RunJournal& journal)
        : r_(r),
          firstAnnounced_(firstAnnounced),
          journal_(journal),
          keep_(r.pairs.size()),
          waiting_(r.pairs.size(), false) {
        for (const auto& pair : r.pairs) reserved_.insert(names::keyHash(pair.first));
    }

    void run(RunProgress& progress) {
        int32_t done = 0;
        for (size_t end = r_.pairs.size(); end > 0;) {
            size_t start = end;
            if (!announce(end, start)) {
                // Nothing more is tried: what is left stays to undo.
                for (size_t i = 0; i < end; ++i) keep_[i] = r_.pairs[i];
                return;
            }
            for (size_t i = end; i-- > start;) {
                renameBack(i);
                progress.step(++done);
            }
            end = start;
        }
    }

    // The pairs to keep, and where the announced ones among them begin.
    Record kept(size_t& firstAnnounced) const {
        Record out{r_.folder, {}};
        firstAnnounced = SIZE_MAX;
        for (size_t i = 0; i < keep_.size(); ++i) {
            if (keep_[i].first.empty()) continue;
            if (i >= firstAnnounced_ && firstAnnounced == SIZE_MAX) firstAnnounced = out.pairs.size();
            out.pairs.push_back(keep_[i]);
        }
        return out;
    }
    const RunTally& tally() const { return tally_; }

private:
    // Announces the reversals from `end` down, a batch of them, and moves
    // `start` to where the batch begins. The batch stops before a reversal
    // whose file another one of it brings: that one is announced once the
    // file is there, since undoing it while the file is not would move
    // whatever holds its name. One whose file a kept pair was to bring is not
    // tried at all: it stays in the record.
    bool announce(size_t end, size_t& start) {
        std::vector<Hop> hops;
        names::NameSet brought;  // names a reversal of this batch brings a file to
        for (start = end; start > 0 && end - start < kUndoBatch; --start) {
            const size_t i = start - 1;
            const auto& [oldName, newName] = r_.pairs[i];
            const uint64_t source = names::keyHash(newName);
            if (brought.contains(source)) break;
            brought.insert(names::keyHash(oldName));
            if (awaited_.contains(source)) {
                waiting_[i] = true;
                continue;
            }
            if (!changesCaseOnly(r_.pairs[i])) {
                hops.emplace_back(newName, oldName);
                continue;
            }
            std::string between =
                temporaryName(r_.folder, newName, [this](uint64_t key) { return reserved_.contains(key); });
            if (between.empty()) continue;
            reserved_.insert(names::keyHash(between));
            hops.emplace_back(newName, between);
            hops.emplace_back(between, oldName);
            aside_[i] = std::move(between);
        }
        return journal_.intend(hops);
    }

    void renameBack(size_t i) {
        const auto& [oldName, newName] = r_.pairs[i];
        if (waiting_[i]) {
            keep_[i] = r_.pairs[i];
            awaited_.insert(names::keyHash(oldName));
            return;
        }
        RenameResult outcome = RenameOutcome::Unchanged;
        std::string stuck = newName;  // where the file is when it did not go back
        if (oldName == newName) {
        } else if (!changesCaseOnly(r_.pairs[i])) {
            outcome = renameHop(r_.folder, newName, oldName);
        } else if (aside_.count(i) == 0) {
            outcome = RenameOutcome::NoTemporaryName;
        } else {
            const std::string& between = aside_[i];
            outcome = renameHop(r_.folder, newName, between);
            if (outcome == RenameOutcome::Renamed) {
                outcome = renameHop(r_.folder, between, oldName);
                // Back to the name it had, announced like any rename; else
                // it stays under the temporary name, and the record says so.
                if (outcome != RenameOutcome::Renamed &&
                    !(journal_.intend({{between, newName}}) &&
                      renameHop(r_.folder, between, newName) == RenameOutcome::Renamed))
                    stuck = between;
            }
        }
        const bool announced = i >= firstAnnounced_;
        // Nothing under the new name: nothing to give back. An announced
        // rename that finds its way back taken, by no file a kept pair left
        // there, most likely never happened: its old name still holds it.
        if (outcome == RenameOutcome::Gone ||
            (outcome == RenameOutcome::Taken && announced && !stranded_.contains(names::keyHash(oldName)))) {
            tally_.add(announced ? RenameResult(RenameOutcome::Unchanged) : outcome, newName, oldName);
            return;
        }
        tally_.add(outcome, newName, oldName);
        if (outcome == RenameOutcome::Renamed || outcome == RenameOutcome::Unchanged) return;
        keep_[i] = {oldName, stuck};
        awaited_.insert(names::keyHash(oldName));
        stranded_.insert(names::keyHash(stuck));
    }

    const Record& r_;
    const size_t firstAnnounced_;
    RunJournal& journal_;
    std::vector<std::pair<std::string, std::string>> keep_;  // empty names: nothing kept
    std::vector<bool> waiting_;                              // not tried: a kept pair was to bring its file
    names::NameSet awaited_;                                 // names a kept pair would have given back
    names::NameSet stranded_;                                // names a kept pair's file is left under
    names::NameSet reserved_;                                // names the undo gives, and the temporary names it picked
    std::unordered_map<size_t, std::string> aside_;          // a change of case's temporary name
    RunTally tally_;
};

void removeRecord() {
    makeWritable(recordPath());
    rt::deleteFile(recordPath());
    makeWritable(journalPath());
    rt::deleteFile(journalPath());
    forgetWritten();
}

}  // namespace

void undo(const std::string& shownFolder, const std::function<void()>& relist) {
    recoverJournal();
    // A journal that could not become the record is the record.
    const std::string source = rt::fileExists(journalPath()) ? journalPath() : recordPath();
    if (!rt::fileExists(source)) {
        rt::notice("没有可供恢复的操作.");
        return;
    }
    std::string bytes;
    if (!rt::readFileUpTo(source, kMostRecordBytes, bytes)) {
        rt::refuse("更名记录超过 64 MB, 不能读取, 没有撤消.");
        return;
    }
    size_t firstAnnounced = 0;
    Record r = parse(bytes, &firstAnnounced);
    if (!confirmed(r, source, writtenThisStart(bytes), shownFolder)) return;

    StatusBar status(mainForm().ctl(mainwin::kStatusBar));
    if (r.pairs.empty()) {
        // Nothing to rename back: the record goes all the same.
        removeRecord();
        relist();
        status.setText(mainwin::kInfoPart, undoSummary(RunTally(), 0, true));
        return;
    }
    RunJournal journal;
    if (!journal.beginUndo(r, firstAnnounced)) {
        rt::refuse("更名记录无法写入, 没有撤消.");
        return;
    }
    Undoer undoer(r, firstAnnounced, journal);
    RunProgress progress(status, "正在撤消 ", static_cast<int32_t>(r.pairs.size()));
    undoer.run(progress);
    size_t keptAnnounced = 0;
    Record kept = undoer.kept(keptAnnounced);
    bool recorded = journal.finishUndo(kept, keptAnnounced);
    relist();
    status.setText(mainwin::kInfoPart, undoSummary(undoer.tally(), static_cast<int32_t>(kept.pairs.size()), recorded));
}

void reset() { forgetWritten(); }

}  // namespace vel::record
