// The rename driver behind preview and apply: it reads the chosen change
// type's options once, asks its rule for every selected row in ascending
// order, works out the order of the renames (rename/order.h), makes them
// (apply) or says what they will do (preview), and says in the status bar
// what happened.
// No window code: everything goes through the facade.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rename/change_types.h"
#include "rename/journal.h"
#include "rename/rename_entry.h"
#include "rename/rules.h"
#include "text/names.h"

namespace vel::rename {

// What a run needs from the rest of the program. The change type it runs is
// the chosen one of the table (change_types.h).
struct RunContext {
    std::string folder;  // the listed folder, ending in "\"
    // The keys of every entry of the folder, listed or not.
    std::function<const names::NameSet&()> folderNames;
    std::function<void()> relist;  // list the folder again
    // Keeps the record of an apply: the renames it made, in order, temporary
    // names included; false when it could not be written. With a journal,
    // this finishes it, and is called whenever the journal was begun (no
    // renames made: the record before stays); without one, only when there
    // is something to keep.
    std::function<bool(const RenameRecord&)> keepRecord;
    // The apply's journal, when there is one: begun in the folder before the
    // first rename (false: rename nothing), then told each batch of renames
    // before any of them is tried (false: try none of them, nor any later).
    std::function<bool(const std::string& folder)> beginJournal;
    std::function<bool(const std::vector<record::Hop>& hops)> intend;
    // The name imported for the entry of a list row, while 新名称 shows it.
    ImportedName importedName;
};

// When the chosen type takes the imported names (change_types.h) and a
// selected row has one, a run renames the selected rows to their imported
// names, the others keeping theirs; its question and summary say so.
//
// Shows every new name in 新名称 and what an apply would do; renames nothing
// and leaves the record as it was. For a type that renames nothing it only
// says what an apply would set, and touches no file.
void preview(const RunContext& context);
// Asks first; renames in the order that lets shifts, swaps and rotations
// through (see rename/order.h), lists the folder again, selects the same
// positions again and keeps the record of the renames that happened.
void apply(const RunContext& context);

}  // namespace vel::rename
