/*
 * Fills the one table of change types and finds the chosen one. Only the 属性修改 row has an action
 * and no rule, and only the mp3 row sets a list filter and a double-click handler. chosenType
 * scans the rows in table order and returns the first whose radio is checked, or null.
 */
#include "rename/change_types.h"

#include "rename/attributes.h"
#include "rename/mp3_play.h"

namespace vel::rename {

const ChangeType kChangeTypes[kChangeTypeCount] = {
    {"单选框1", "替换字符", 88, "分组框4", readReplace, false, nullptr, "", nullptr, replaceFindsNothing},
    {"单选框2", "大小写修改", 176, "分组框1", readCase, false, nullptr, "", nullptr, nullptr},
    {"单选框3", "属性修改", 272, "分组框6", nullptr, false, readAttributeAction, "", nullptr, nullptr},
    {"单选框4", "批量序号", 368, "分组框7", readSequence, true, nullptr, "", nullptr, nullptr},
    {"单选框5", "插入/删除", 448, "分组框8", readInsertDelete, false, nullptr, "", nullptr, nullptr},
    {"单选框14", "mp3更名", 536, "分组框3", readMp3, false, nullptr, "*.mp3", mp3::playCurrentRow, nullptr},
};

const ChangeType* chosenType(const Form& main) {
    for (const ChangeType& type : kChangeTypes)
        if (main.checked(type.radio)) return &type;
    return nullptr;
}

}  // namespace vel::rename
