// The rename record: the folder and the (old, new) pairs of the last apply,
// kept beside the program; undo renames each pair back once.
#include "rename/record.h"

#include <algorithm>

#include "filelist/filelist.h"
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
bool confirmed(const Record& r, const std::string& source, bool thisStart) {
    if (!thisStart)
        return rt::ask("确定要撤消" + filelist::timeStampText(rt::fileTime(source)) + "所做的更名吗?" +
                       whatUndoDoes(r));
    if (names::nameKey(r.folder) != names::nameKey(filelist::currentFolder()))
        return rt::ask("确定要撤消另一个文件夹中的更名吗?" + whatUndoDoes(r));
    return true;
}

void showListAgain() {
    // Folder rows renamed back are sub-folders of the tree's node.
    filelist::refreshTree();
    filelist::refresh();
}

// Renames every pair back, last first, a batch at a time, each batch in the
// journal before it is tried. Returns the pairs to keep for another undo,
// in record order: those that could not go back, and those that wait for
// them (a rename through a temporary name whose second half stayed).
std::vector<std::pair<std::string, std::string>> renameBack(const Record& r, RunJournal& journal, RunTally& tally) {
    const auto& pairs = r.pairs;
    std::vector<bool> keep(pairs.size(), false);
    names::NameSet awaited;  // names a kept pair would have given back
    RunProgress progress(StatusBar(mainForm().ctl("状态条1")), "正在撤消 ", static_cast<int32_t>(pairs.size()));
    int32_t done = 0;
    for (size_t end = pairs.size(); end > 0;) {
        const size_t start = end > kUndoBatch ? end - kUndoBatch : 0;
        std::vector<Hop> hops;
        for (size_t i = end; i-- > start;) hops.emplace_back(pairs[i].second, pairs[i].first);
        if (!journal.intend(hops)) {
            // Nothing more is tried: what is left stays to undo.
            std::fill(keep.begin(), keep.begin() + static_cast<std::ptrdiff_t>(end), true);
            break;
        }
        for (size_t i = end; i-- > start;) {
            const auto& [oldName, newName] = pairs[i];
            RenameOutcome outcome = renameEntry(r.folder, newName, oldName);
            tally.add(outcome, newName, oldName);
            // Nothing under the new name, and no kept pair would have put
            // anything there: there is nothing left to give back.
            bool nothingThere = outcome == RenameOutcome::Gone && !awaited.contains(names::keyHash(newName));
            if (outcome != RenameOutcome::Renamed && outcome != RenameOutcome::Unchanged && !nothingThere) {
                keep[i] = true;
                awaited.insert(names::keyHash(oldName));
            }
            progress.step(++done);
        }
        end = start;
    }
    std::vector<std::pair<std::string, std::string>> kept;
    for (size_t i = 0; i < pairs.size(); ++i)
        if (keep[i]) kept.push_back(pairs[i]);
    return kept;
}

}  // namespace

void undo() {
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
    Record r = parse(bytes);
    if (!confirmed(r, source, writtenThisStart(bytes))) return;

    StatusBar status(mainForm().ctl("状态条1"));
    RunTally tally;
    if (r.pairs.empty()) {
        // Nothing to rename back: the record goes all the same.
        makeWritable(recordPath());
        rt::deleteFile(recordPath());
        makeWritable(journalPath());
        rt::deleteFile(journalPath());
        forgetWritten();
        showListAgain();
        status.setText(kInfoPart, undoSummary(tally, 0, true));
        return;
    }
    RunJournal journal;
    if (!journal.beginUndo(r)) {
        rt::refuse("更名记录无法写入, 没有撤消.");
        return;
    }
    Record kept{r.folder, renameBack(r, journal, tally)};
    bool recorded = journal.finishUndo(kept);
    showListAgain();
    status.setText(kInfoPart, undoSummary(tally, static_cast<int32_t>(kept.pairs.size()), recorded));
}

void reset() { forgetWritten(); }

}  // namespace vel::record
