// The change types' rules: pure functions of one row. A run reads a type's
// options from its page once and binds them into the rule; the driver then
// asks the rule for every selected row, in ascending order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/facade.h"

namespace vel::rename {

// What a rule makes of one row.
struct RowName {
    std::string name;
    std::string notice;  // said to the user before the row is renamed; "" for nothing
};

// From the row's old name (its 原名称), its 类型 text and its position in the
// run (from 0) to its new name. No window, no file, no state of its own.
using Rule = std::function<RowName(const std::string& oldName, const std::string& type, int32_t position)>;

// A change type that renames nothing acts on each selected row's entry
// instead. Like a rule, it is read from its page once per run; the driver
// still owns the loop, the question, the progress and the summary.
struct RowAction {
    std::string title;     // the type's name, heading the summary of an apply
    std::string plan;      // what an apply sets on every row; "" for nothing
    std::string refusal;   // why the page cannot be used as it stands; "" when it can
    // Acts on the entry at the full path (apply only). Returns what could not
    // be done on it, "" when everything was.
    std::function<std::string(const std::string& path)> act;
};

// 替换字符: every occurrence of `find`, left to right, without overlap, is
// replaced by `with`; a match never starts or ends inside a double-byte
// character. An empty `find` leaves the name as it is.
struct ReplaceOptions {
    std::string find;
    std::string with;
};
std::string replaceName(const ReplaceOptions& options, const std::string& oldName);
Rule readReplace(const Form& main);

}  // namespace vel::rename
