// The change types, one row each: the radio on the main window that chooses
// it, the page its options are on, how a run reads it, and what choosing it
// does to the file list. The window's bindings, the page switch and the
// rename driver all read this table; no other place lists the types.
#pragma once

#include <cstdint>
#include <string>

#include "image/facade.h"
#include "rename/rules.h"

namespace vel::rename {

struct ChangeType {
    // The radio: its name, its caption and its place in the row of radios.
    const char* radio;
    const char* caption;
    int32_t radioLeft;
    // The group box on the tab box 高级选择夹1 that holds its options; the
    // window's definition says which page of the tab box that is.
    const char* page;
    // A naming type: its rule, read from its page once per run, given the
    // listed folder; and whether the rule looks at the row's 类型 text.
    Rule (*read)(const Form& main, const std::string& folder);
    bool readsType;
    // A type that renames nothing acts on each row instead.
    RowAction (*readAction)(const Form& main);
    // The list filter choosing it sets ("" none); leaving the type later keeps it.
    const char* filter;
    // What a double click on a row does while it is chosen, given the listed
    // folder; null for nothing.
    void (*rowDoubleClicked)(const std::string& folder);
    // Whether a run of it as the page stands takes the names imported into
    // 新名称 (rules.h); null for never.
    bool (*takesImportedNames)(const Form& main);
};

// In the order their radios are tested: the first one checked runs. The
// first is the one chosen at start.
inline constexpr int kChangeTypeCount = 6;
extern const ChangeType kChangeTypes[kChangeTypeCount];

// The type whose radio is checked; null when none is.
const ChangeType* chosenType(const Form& main);

}  // namespace vel::rename
