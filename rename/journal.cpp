// The journal of a run, and the writes that make a record last: every file
// the record lives in is written whole beside it, flushed to the disk and
// moved over it, so that neither a kill nor a power cut leaves a cut record.
#include "rename/journal.h"

#include <algorithm>
#include <functional>

#include "rename/record.h"

namespace vel::record {

namespace {

constexpr uint32_t kNormalAttributes = 0x80;

// What this start of the program last wrote as the record: a record that
// reads back the same is this start's, and undo need not ask about it.
struct Written {
    bool any = false;
    size_t size = 0;
    size_t hash = 0;
};
Written g_written;

void noteWritten(const std::string& text) { g_written = Written{true, text.size(), std::hash<std::string>{}(text)}; }

std::string scratchPath() { return recordPath() + ".tmp"; }

// `text` replaces the file at `path` in one step, and is on the disk itself
// by then.
bool writeDurably(const std::string& path, const std::string& text) {
    const std::string scratch = scratchPath();
    makeWritable(scratch);  // a scratch file left read-only would block every write
    rt::AppendFile file;
    bool written = file.open(scratch, true) && file.append(text) && file.flush();
    file.close();
    makeWritable(path);
    if (written && rt::replaceFile(scratch, path)) return true;
    rt::deleteFile(scratch);
    return false;
}

// Deletes the file when it is there; true when it is not there afterwards.
bool removeFile(const std::string& path) {
    if (!rt::fileExists(path)) return true;
    makeWritable(path);
    return rt::deleteFile(path);
}

}  // namespace

std::string journalPath() { return rt::runFolder() + "\\更名记录.journal"; }

void makeWritable(const std::string& path) { rt::setAttributes(path, kNormalAttributes); }

bool writtenThisStart(const std::string& bytes) {
    return g_written.any && bytes.size() == g_written.size && std::hash<std::string>{}(bytes) == g_written.hash;
}

void forgetWritten() { g_written = Written{}; }

void recoverJournal() {
    removeFile(scratchPath());  // what a write killed halfway left
    const std::string journal = journalPath();
    if (!rt::fileExists(journal)) return;
    std::string bytes;
    // A journal too large to read announced renames: it is kept all the same.
    if (rt::readFileUpTo(journal, kMostRecordBytes, bytes) && parse(bytes).pairs.empty()) {
        removeFile(journal);  // the run renamed nothing: the record before still holds
        return;
    }
    makeWritable(journal);
    makeWritable(recordPath());
    // A move keeps the journal's time, which the undo question shows.
    rt::replaceFile(journal, recordPath());
}

bool RunJournal::begin(const std::string& folder) {
    recoverJournal();
    // A journal that could not become the record must not be lost either.
    if (rt::fileExists(journalPath())) return false;
    // Every rename it holds is only announced.
    return file_.open(journalPath(), true) && file_.append(format(Record{folder, {}}, 0));
}

bool RunJournal::beginUndo(const RenameRecord& undone, size_t firstAnnounced) {
    // The undo's renames follow as announced ones, whatever came before.
    const size_t announced = std::min(firstAnnounced, undone.pairs.size());
    return writeDurably(journalPath(), format(undone, announced)) && file_.open(journalPath(), false);
}

bool RunJournal::intend(const std::vector<Hop>& hops) {
    if (!file_.isOpen()) return false;
    // The pair lines of a record: format() without its folder line.
    std::string lines = format(Record{"", hops});
    return file_.append(lines.substr(2));
}

bool RunJournal::finish(const RenameRecord& made) {
    if (!file_.isOpen()) return false;
    if (made.pairs.empty()) {
        file_.close();
        removeFile(journalPath());
        return true;
    }
    // Whole on the disk before the record: should the power fail before the
    // journal is gone for good, the journal that comes back is complete.
    bool journalKept = file_.flush();
    file_.close();
    const std::string text = format(made);
    if (!writeDurably(recordPath(), text)) return journalKept;
    noteWritten(text);
    removeFile(journalPath());
    return true;
}

bool RunJournal::finishUndo(const RenameRecord& kept, size_t firstAnnounced) {
    if (!file_.isOpen()) return false;
    file_.flush();
    file_.close();
    bool done;
    if (kept.pairs.empty()) {
        // The record first: a journal left alone undoes to the same folder.
        done = removeFile(recordPath());
        forgetWritten();
    } else {
        const std::string text = format(kept, firstAnnounced < kept.pairs.size() ? firstAnnounced : SIZE_MAX);
        done = writeDurably(recordPath(), text);
        if (done) noteWritten(text);
    }
    if (done) removeFile(journalPath());
    return done;
}

}  // namespace vel::record
