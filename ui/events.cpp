// The main window's handlers and the small ones of the secondary windows:
// switching pages and input boxes, links, menus, and handing the real work
// to the file list, rename and record modules.
#include <cstdint>
#include <string>

#include "filelist/filelist.h"
#include "fileprops/mp3_play.h"
#include "fileprops/name_import.h"
#include "image/program.h"
#include "mail/feedback.h"
#include "rename/attributes.h"
#include "rename/record.h"
#include "rename/rename.h"
#include "rename/sequence_page.h"
#include "ui/handlers.h"

namespace vel::ui {

extern const char kSiteAddress[] = "www.vellorin.example";
extern const char kForumAddress[] = "http://bbs.vellorin.example/";
extern const char kChatAddress[] = "http://wpa.vellorin-im.example/msgrd?V=1&Uin=318604257";
extern const char kModifiedTimeBox[] = "编辑框3";
extern const char kCreatedTimeBox[] = "编辑框";

namespace {

constexpr int32_t kMp3Page = 5;
constexpr int32_t kMp3Filter = 4;  // "*.mp3"
constexpr int32_t kAllFilesFilter = 1;

ReportList fileList() { return ReportList(mainForm().ctl("超级列表框1")); }

// The row the edit menu acts on: the current row, when it is selected too. A
// right click puts the current row under the pointer and selects it; a right
// click off the rows leaves none. A row that merely kept the focus is not one
// the user pointed at.
int32_t pointedRow(const ReportList& list) {
    int32_t row = list.currentRow();
    return row >= 0 && list.isSelected(row) ? row : -1;
}

// External functions take 32-bit words; on the target every address is one.
uint32_t addressWord(const char* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// What a preview or apply needs: the change types behind the radios, the
// listing and the record.
rename::RunContext runContext() {
    auto relist = [] {
        // Folder rows renamed by the run are sub-folders of the tree's node.
        filelist::refreshTree();
        filelist::refresh();
    };
    std::vector<rename::ChangeType> types = {
        {"单选框1", rename::readReplace, false},                      // 替换字符
        {"单选框2", rename::readCase, false},                         // 大小写修改
        {"单选框3", nullptr, false, fileprops::readAttributeAction},  // 属性修改
        {"单选框4", rename::readSequence, true},                      // 批量序号
        {"单选框5", rename::readInsertDelete, false},                 // 插入/删除
        {"单选框14", rename::readMp3, false},                         // mp3更名
    };
    return {std::move(types), filelist::currentFolder(), filelist::folderNames, relist};
}

// The skin is optional: without Skin.dll the call is simply not made.
void loadSkin() {
    std::string path = rt::runFolder() + "\\skins\\corona.ssk";
    rt::callExternal(kSkinFunction, {addressWord(path.c_str()), 0});
}

// Enabled boxes are white, disabled ones take the system's colour.
void enableBoxes(const char* a, const char* b, bool on) {
    Form f = mainForm();
    f.setDisabled(a, !on);
    f.setDisabled(b, !on);
}
void colourBoxes(const char* a, const char* b, uint32_t colour) {
    Form f = mainForm();
    f.setBackColour(a, colour);
    f.setBackColour(b, colour);
}

// A date box follows its check box; the time box follows the date box.
void followTimeSwitch(const char* check, const char* date, const char* time) {
    Form f = mainForm();
    f.setDisabled(date, !f.checked(check));
    f.setDisabled(time, f.disabled(date));
}

}  // namespace

namespace on {

bool mainCreated(const EventArgs&) {
    Form f = mainForm();
    f.setDisplayMode("高级选择夹1", 1);
    loadSkin();
    f.setVisible(nullptr, true);
    f.setCurrentItem("组合框1", kAllFilesFilter);
    f.setPage("高级选择夹1", 0);
    f.setCurrentItem("组合框2", 0);
    f.setCurrentItem("组合框3", 0);
    rename::refillSequenceStyles(f);
    f.setCurrentItem("组合框4", 0);
    for (const char* name : {"选择框1", "单选框1", "选择框2", "单选框6", "单选框9", "单选框15", "选择框8"})
        f.setChecked(name, true);
    return true;
}

bool folderChanged(const EventArgs&) {
    filelist::listFolder(mainForm().comboText("组合框1"));
    return true;
}

bool listSelectionChanged(const EventArgs&) {
    filelist::updateCounter();
    return true;
}

bool listRightClicked(const EventArgs&) {
    if (pointedRow(fileList()) < 0) return true;
    Form f = mainForm();
    rt::popupMenu(f.id(), f.ctl("menuEdit").id);
    return true;
}

// The row keeps its old title when the rename did not happen: a title that
// names no file on disk would make later changes act on another file.
bool listEditFinished(const EventArgs& args) { return args.count >= 1 && filelist::renameInPlace(args.v[0]); }

bool listDoubleClicked(const EventArgs&) {
    mp3::playCurrentRow();
    return true;
}

bool filterChosen(const EventArgs&) {
    filelist::refresh();
    return true;
}

void showChangeTypePage(int32_t page) {
    Form f = mainForm();
    f.setPage("高级选择夹1", page);
    if (page != kMp3Page) return;
    // Leaving the MP3 type later keeps this filter on purpose.
    f.setCurrentItem("组合框1", kMp3Filter);
    filelist::refresh();
}

bool insertChosen(const EventArgs&) {
    enableBoxes("编辑框7", "编辑框9", true);
    colourBoxes("编辑框7", "编辑框9", kWhite);
    enableBoxes("编辑框8", "编辑框10", false);
    colourBoxes("编辑框8", "编辑框10", kDefaultColour);
    return true;
}

bool deleteChosen(const EventArgs&) {
    enableBoxes("编辑框7", "编辑框9", false);
    enableBoxes("编辑框8", "编辑框10", true);
    colourBoxes("编辑框7", "编辑框9", kDefaultColour);
    colourBoxes("编辑框8", "编辑框10", kWhite);
    return true;
}

// Flips rather than copies the check state, so the boxes follow it only from
// the start-up state on.
bool setAttributesClicked(const EventArgs&) {
    Form f = mainForm();
    for (const char* name : {"选择框2", "选择框3", "选择框4", "选择框5"}) f.setDisabled(name, !f.disabled(name));
    return true;
}

bool modifiedTimeClicked(const EventArgs&) {
    followTimeSwitch("选择框6", "日期框1", "编辑框3");
    return true;
}

bool createdTimeClicked(const EventArgs&) {
    followTimeSwitch("选择框7", "日期框2", "编辑框");
    return true;
}

bool sequenceTypeChosen(const EventArgs&) {
    rename::refillSequenceStyles(mainForm());
    return true;
}

bool sequenceInputChanged(const EventArgs&) {
    rename::showSequenceExample(mainForm());
    return true;
}

bool sequenceStyleChosen(const EventArgs&) {
    rename::showPaddedSequenceExample(mainForm());
    return true;
}

bool previewClicked(const EventArgs&) {
    rename::preview(runContext());
    return true;
}

bool applyClicked(const EventArgs&) {
    rename::apply(runContext());
    return true;
}

bool refreshClicked(const EventArgs&) {
    filelist::refreshTree();
    filelist::refresh();
    return true;
}

bool undoClicked(const EventArgs&) {
    record::undo();
    return true;
}

bool selectAllClicked(const EventArgs&) {
    filelist::selectAll();
    return true;
}

bool selectNoneClicked(const EventArgs&) {
    filelist::selectNone();
    return true;
}

bool invertClicked(const EventArgs&) {
    filelist::invertSelection();
    return true;
}

bool importClicked(const EventArgs&) {
    if (fileList().rowCount() == 0)
        rt::notice("请先选择文件");
    else
        rt::showModal(form(kImportWindow).id());
    return true;
}

bool exitChosen(const EventArgs&) { rt::endProgram(0); }

// With no row pointed at there is nothing to rename or open; no file is touched.
bool renameChosen(const EventArgs&) {
    ReportList list = fileList();
    int32_t row = pointedRow(list);
    if (row >= 0) list.startEdit(row);
    return true;
}

bool openChosen(const EventArgs&) {
    ReportList list = fileList();
    int32_t row = pointedRow(list);
    if (row < 0) return true;
    std::string name = list.cell(row, 0);
    std::string reason = rt::shellOpen(filelist::currentFolder() + name);
    if (!reason.empty()) filelist::inform("无法打开" + name + ":" + reason);
    return true;
}

// Navigating the hidden browser hands the link to the messaging client.
bool chatChosen(const EventArgs&) {
    mainForm().setTextProperty("超文本浏览框1", kPropBackColour, kChatAddress);
    return true;
}

bool mailChosen(const EventArgs&) {
    rt::showModal(form(kMailWindow).id());
    return true;
}

bool siteChosen(const EventArgs&) {
    rt::openUrl(kSiteAddress);
    return true;
}

bool forumChosen(const EventArgs&) {
    rt::openUrl(kForumAddress);
    return true;
}

bool aboutChosen(const EventArgs&) {
    rt::showModal(form(kAboutWindow).id());
    return true;
}

bool aboutOkClicked(const EventArgs&) {
    rt::closeWindow(form(kAboutWindow).id());
    return true;
}

bool sendMailClicked(const EventArgs&) {
    mail::send();
    return true;
}

bool mailExitClicked(const EventArgs&) {
    rt::closeWindow(form(kMailWindow).id());
    return true;
}

bool mailStatusPressed(const EventArgs&) {
    mail::showFailure();
    return true;
}

bool importCreated(const EventArgs&) {
    nameimport::fillList();
    return true;
}

bool importOkClicked(const EventArgs&) {
    nameimport::accept();
    return true;
}

bool importCancelClicked(const EventArgs&) {
    rt::closeWindow(form(kImportWindow).id());
    return true;
}

// The import window cannot close itself from its own created event; its
// timer's first tick does it.
bool importTimerElapsed(const EventArgs&) {
    rt::closeWindow(form(kImportWindow).id());
    return true;
}

}  // namespace on
}  // namespace vel::ui
