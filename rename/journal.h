// The record of a run kept as the run goes, so that a run killed halfway
// (a crash, a power cut, the task manager) can still be undone: every rename
// is in the journal before it is tried. Apply and undo both keep one.
//
// The journal (更名记录.journal beside the record) is itself a record: the
// folder line, the renames known to have happened (an undo's record), then
// kAnnouncedLine and a line for each rename announced, in order. While it is
// there it stands for the last run, whatever the record holds. Undoing it
// last line first gives back every rename that happened; an announced rename
// that never happened finds its name still in place, or nothing under its new
// name, and renames nothing. That holds as long as no rename out of a name
// that another rename of the run fills is announced before that one has
// happened: the run announces such a rename on its own, once its file is
// there. The record keeps its finished form: the renames that happened.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "image/facade.h"
#include "rename/rename_entry.h"

namespace vel::record {

using Hop = std::pair<std::string, std::string>;  // (from, to), bare names

std::string journalPath();  // run folder + "\更名记录.journal"

class RunJournal {
public:
    // Starts the journal of an apply in `folder` (ends in "\"). False when it
    // cannot be written: the run must then not rename anything.
    bool begin(const std::string& folder);
    // Starts the journal of an undo of `undone`: it holds the record's pairs
    // from the start, so that a run killed halfway leaves them all to undo.
    // Those from `firstAnnounced` on were only announced by a run that did
    // not finish, and stay so.
    bool beginUndo(const RenameRecord& undone, size_t firstAnnounced);
    // Written before any of `hops` is tried, in the order they will be tried;
    // temporary names included; one write, no flush. False when it could not
    // be written: try none of them.
    bool intend(const std::vector<Hop>& hops);
    // The apply is over: `made` holds the hops that happened, in order. It
    // becomes the record, on the disk itself, and the journal goes; when
    // nothing happened, the record before stays. False when this run cannot
    // be undone. A journal the record could not replace stays, and undo reads
    // it as the record.
    bool finish(const RenameRecord& made);
    // The undo is over: `kept` holds the pairs still to undo, in record order
    // (those from `firstAnnounced` on only announced); they become the
    // record, or no record is left when there are none. False when the record
    // could not be brought up to date; the journal then stays, and the next
    // undo works from it.
    bool finishUndo(const RenameRecord& kept, size_t firstAnnounced);

private:
    rt::AppendFile file_;
};

// A journal that a run left behind (killed before it finished) becomes the
// record, its time kept; one that announced no rename is dropped, and so is
// a scratch record a write killed halfway left. Runs before every apply and
// undo.
void recoverJournal();

// True when `bytes` are the record this start of the program last wrote.
bool writtenThisStart(const std::string& bytes);
void forgetWritten();

// Clears the read-only bit, so that the file can be replaced or deleted.
void makeWritable(const std::string& path);

}  // namespace vel::record
