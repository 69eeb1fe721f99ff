// The rename record: the folder and the (old, new) pairs of the last driver
// run, kept beside the program; undo renames each pair back once.
#include "rename/record.h"

#include <algorithm>

#include "filelist/filelist.h"
#include "image/program.h"
#include "rename/journal.h"
#include "rename/progress.h"
#include "rename/tally.h"
#include "text/gbk.h"
#include "text/names.h"

namespace vel::record {

namespace {

const char kLineEnd[] = "\r\n";
// Reversals announced in one write of the undo's journal.
constexpr size_t kUndoBatch = 256;

bool hasControl(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20) return true;
    }
    return false;
}

std::string escape(const std::string& name) { return gbk::replaceAll(name, "=", ":="); }

// Splits a pair line at its one unescaped "=", undoing ":=" on both sides.
bool splitPair(const std::string& line, std::string& oldName, std::string& newName) {
    std::string piece[2];
    int part = 0;
    for (size_t pos = 0; pos < line.size();) {
        size_t n = gbk::charLength(line, pos);
        if (n == 1 && line[pos] == ':' && pos + 1 < line.size() && line[pos + 1] == '=') {
            piece[part] += '=';
            pos += 2;
            continue;
        }
        if (n == 1 && line[pos] == '=') {
            if (++part > 1) return false;
        } else {
            piece[part].append(line, pos, n);
        }
        pos += n;
    }
    if (part != 1) return false;
    oldName = piece[0];
    newName = piece[1];
    return true;
}

// Where the last character starts; npos for the empty text.
size_t lastCharacter(const std::string& s) {
    size_t last = std::string::npos;
    for (size_t pos = 0; pos < s.size(); pos += gbk::charLength(s, pos)) last = pos;
    return last;
}

// The last character is a single-byte "\", not the trail byte of 運 (DF 5C).
bool endsInSeparator(const std::string& folder) {
    size_t last = lastCharacter(folder);
    return last != std::string::npos && last + 1 == folder.size() && folder[last] == '\\';
}

}  // namespace

std::string recordPath() { return rt::runFolder() + "\\更名记录.dat"; }

std::string format(const Record& r) {
    std::string text = r.folder + kLineEnd;
    for (const auto& [oldName, newName] : r.pairs) {
        if (hasControl(oldName) || hasControl(newName)) continue;
        text += escape(oldName) + "=" + escape(newName) + kLineEnd;
    }
    return text;
}

Record parse(const std::string& bytes) {
    Record r;
    // CR and LF are never the trail of a character, so the lines split by
    // bytes: a name cut in half by a byte-wise edit cannot swallow the next.
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find(kLineEnd, pos);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    if (lines.empty()) return r;
    // A NUL would cut the path where it reaches the system, and the renames
    // would land in another folder.
    if (hasControl(lines[0])) return r;
    r.folder = lines[0];
    // Joined as a plain prefix, "C:\dir" + "x" would name "C:\dirx".
    if (!endsInSeparator(r.folder)) return r;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string oldName, newName;
        if (!splitPair(lines[i], oldName, newName)) continue;
        if (!names::isPlainName(oldName) || !names::isPlainName(newName)) continue;
        r.pairs.emplace_back(std::move(oldName), std::move(newName));
    }
    return r;
}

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
