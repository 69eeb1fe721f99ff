// The rename driver: one run behind both preview and apply.
#include "filelist/filelist.h"
#include "fileprops/record.h"
#include "image/program.h"
#include "rename/rename.h"

namespace vel::rename {

namespace {

const char kFileList[] = "超级列表框1";

// The change-type radios in the order they are tested; the first checked one
// runs. An entry without a routine does nothing.
struct ChangeTypeEntry {
    const char* radio;
    ChangeType run;
};
const ChangeTypeEntry kChangeTypes[] = {
    {"单选框1", replaceCharacters},  // 替换字符
    {"单选框2", nullptr},            // 大小写修改
    {"单选框3", nullptr},            // 属性修改
    {"单选框4", nullptr},            // 批量序号
    {"单选框5", nullptr},            // 插入/删除
    {"单选框14", nullptr},           // mp3更名
};

ReportList fileList() { return ReportList(mainForm().ctl(kFileList)); }

// The file list as the running driver found it: the row rename step runs once
// per selected row, up to 100,000 times, and need not look it up each time.
ReportList g_runList{Ctl{}};

void runChosenChangeType(const std::vector<int32_t>& rows) {
    Form main = mainForm();
    for (const ChangeTypeEntry& type : kChangeTypes) {
        if (!main.checked(type.radio)) continue;
        if (type.run) type.run(rows);
        return;
    }
}

// The list is rebuilt after an apply; the same positions are selected again,
// whatever entries now stand there.
void relistAndReselect(const std::vector<int32_t>& rows) {
    // Folder rows renamed by the run are sub-folders of the tree's node.
    filelist::refreshTree();
    filelist::refresh();
    ReportList list = fileList();
    int32_t count = list.rowCount();
    for (int32_t row : rows) {
        if (row < count) list.setSelected(row, true);
    }
    list.focus();
}

}  // namespace

void runDriver() {
    ProgramState& st = state();
    st.driverRun = true;
    g_runList = fileList();
    if (!st.previewFlag && !rt::ask("确定要改名吗?强烈建议改名前预览.")) return;

    std::vector<int32_t> rows = g_runList.selectedRows();
    if (rows.empty()) {
        st.previewFlag = false;
        rt::notice("没有选择要更名的文件.按住Shift键可以连续多选,按住Ctrl键可以间隔多选.");
        return;
    }

    runChosenChangeType(rows);
    if (!st.previewFlag) relistAndReselect(rows);
    st.previewFlag = false;
    record::write();
}

void preview() {
    state().previewFlag = true;
    runDriver();
    fileList().focus();
}

void apply() { runDriver(); }

void rowRenameStep(int32_t row, const std::string& oldName, const std::string& newName) {
    ProgramState& st = state();
    st.pendingOld.append(oldName);
    st.pendingNew.append(newName);
    if (!st.previewFlag) rt::renameFile(st.currentFolder + oldName, st.currentFolder + newName);
    g_runList.setCell(row, 1, newName);
}

}  // namespace vel::rename
