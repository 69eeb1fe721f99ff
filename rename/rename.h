// The rename driver behind preview and apply: it reads the chosen change
// type's options once, asks its rule for every selected row in ascending
// order, renames each row through the name check (apply) or plays the
// renames through (preview), and says in the status bar what happened.
// No window code: everything goes through the facade.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rename/rename_entry.h"
#include "rename/rules.h"
#include "text/names.h"

namespace vel::rename {

// A change type as the driver runs it: a naming type has a rule, read from
// its page once per run; a type that renames nothing has a row action.
// A type with neither changes nothing.
struct ChangeType {
    const char* radio;
    Rule (*read)(const Form& main, const std::string& folder);  // the listed folder
    bool readsType;                                             // the rule looks at the row's 类型 text
    RowAction (*readAction)(const Form& main) = nullptr;
};

// What a run needs from the rest of the program.
struct RunContext {
    // The change types in the order their radios are tested: the first one
    // checked runs.
    std::vector<ChangeType> types;
    std::string folder;  // the listed folder, ending in "\"
    // The keys of every entry of the folder, listed or not.
    std::function<const names::NameSet&()> folderNames;
    std::function<void()> relist;  // list the folder again
};

// Shows every new name in 新名称 and what an apply would do; renames nothing
// and leaves the record as it was. For a type that renames nothing it only
// says what an apply would set, and touches no file.
void preview(const RunContext& context);
// Asks first; renames, lists the folder again, selects the same positions
// again and keeps the record of the renames that happened.
void apply(const RunContext& context);

}  // namespace vel::rename
