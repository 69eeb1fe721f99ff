// 替换字符: replace every occurrence of 编辑框1's text by 编辑框2's.
#include "rename/rules.h"
#include "text/gbk.h"

namespace vel::rename {

std::string replaceName(const ReplaceOptions& options, const std::string& oldName) {
    return gbk::replaceAll(oldName, options.find, options.with);
}

// Only an empty box counts: a box holding just spaces still finds them.
bool replaceFindsNothing(const Form& main) { return main.text("编辑框1").empty(); }

Rule importedNamesRule(const std::vector<int32_t>& rows, const ImportedName& imported) {
    return [rows, imported](const std::string& oldName, const std::string&, int32_t position) {
        std::optional<std::string> name;
        // A position outside `rows`, or a row with nothing imported, falls back to the old name.
        if (position >= 0 && static_cast<size_t>(position) < rows.size()) name = imported(rows[position]);
        return RowName{name ? *name : oldName, {}};
    };
}

Rule readReplace(const Form& main, const std::string&) {
    // Both boxes are read once here and copied into the rule, so later edits to the page do not
    // change the run.
    ReplaceOptions options{main.text("编辑框1"), main.text("编辑框2")};
    return [options](const std::string& oldName, const std::string&, int32_t) {
        return RowName{replaceName(options, oldName), {}};
    };
}

}  // namespace vel::rename
