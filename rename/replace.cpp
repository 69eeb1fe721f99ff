// 替换字符: replace every occurrence of 编辑框1's text by 编辑框2's.
#include "image/gbk.h"
#include "image/program.h"
#include "rename/rename.h"

namespace vel::rename {

std::string replaceAll(const std::string& name, const std::string& find, const std::string& with) {
    return gbk::replaceAll(name, find, with);
}

void replaceCharacters(const std::vector<int32_t>& rows) {
    Form main = mainForm();
    // Nothing can change the boxes during a run: read them once.
    const std::string find = main.text("编辑框1");
    const std::string with = main.text("编辑框2");
    ReportList list(main.ctl("超级列表框1"));
    for (int32_t row : rows) {
        std::string oldName = list.cell(row, 0);
        rowRenameStep(row, oldName, replaceAll(oldName, find, with));
    }
}

}  // namespace vel::rename
