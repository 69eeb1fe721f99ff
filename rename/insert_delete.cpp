// 插入/删除: a text inserted at a byte position, or bytes deleted from one.
#include <algorithm>

#include "rename/rules.h"
#include "text/gbk.h"

namespace vel::rename {

namespace {

// Whether a character of `name` starts at byte `at` (the end counts).
bool startsCharacter(const std::string& name, size_t at) {
    size_t pos = 0;
    while (pos < at) pos += gbk::charLength(name, pos);
    return pos == at;
}

}  // namespace

RowName insertDeleteName(const InsertDeleteOptions& options, const std::string& oldName) {
    const int64_t length = static_cast<int64_t>(oldName.size());
    if (options.insert) {
        int64_t at = std::clamp<int64_t>(options.position, 1, length + 1) - 1;
        RowName made{oldName.substr(0, at) + options.text + oldName.substr(at), {}};
        made.splitsCharacter = !options.text.empty() && !startsCharacter(oldName, static_cast<size_t>(at));
        return made;
    }
    // Bytes position .. position + count - 1, those of them that exist.
    int64_t first = std::max<int64_t>(options.position, 1);
    int64_t last = std::min<int64_t>(static_cast<int64_t>(options.position) + options.count - 1, length);
    if (options.count < 1 || first > last) return RowName{oldName, {}};
    RowName made{oldName.substr(0, first - 1) + oldName.substr(last), {}};
    made.splitsCharacter = !startsCharacter(oldName, static_cast<size_t>(first - 1)) ||
                           !startsCharacter(oldName, static_cast<size_t>(last));
    return made;
}

Rule readInsertDelete(const Form& main, const std::string&) {
    InsertDeleteOptions options;
    options.insert = main.checked("单选框15");
    if (options.insert) {
        options.position = boxNumber(main.text("编辑框7"));
        options.text = main.text("编辑框9");
    } else {
        options.position = boxNumber(main.text("编辑框8"));
        options.count = boxNumber(main.text("编辑框10"));
    }
    return [options](const std::string& oldName, const std::string&, int32_t) {
        return insertDeleteName(options, oldName);
    };
}

}  // namespace vel::rename
