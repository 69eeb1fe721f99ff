// 替换字符: replace every occurrence of 编辑框1's text by 编辑框2's.
#include "text/gbk.h"
#include "rename/rules.h"

namespace vel::rename {

std::string replaceName(const ReplaceOptions& options, const std::string& oldName) {
    return gbk::replaceAll(oldName, options.find, options.with);
}

Rule readReplace(const Form& main, const std::string&) {
    ReplaceOptions options{main.text("编辑框1"), main.text("编辑框2")};
    return [options](const std::string& oldName, const std::string&, int32_t) {
        return RowName{replaceName(options, oldName), {}};
    };
}

}  // namespace vel::rename
