// The main window's handlers and the small ones of the secondary windows:
// switching pages and input boxes, links, menus, and handing the real work
// to the file list, rename and record modules.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "filelist/filelist.h"
#include "filelist/name_import.h"
#include "image/program.h"
#include "mail/feedback.h"
#include "rename/attributes.h"
#include "rename/change_types.h"
#include "rename/record.h"
#include "rename/rename.h"
#include "rename/sequence_page.h"
#include "ui/handlers.h"

namespace vel::ui {

extern const char kSiteAddress[] = "www.vellorin.example";
extern const char kForumAddress[] = "http://bbs.vellorin.example/";
extern const char kChatAddress[] = "http://wpa.vellorin-im.example/msgrd?V=1&Uin=318604257";

namespace {

// The filter box's item that reads `filter`, as the window defines its items.
int32_t filterItem(const Form& main, const char* filter) {
    const ControlDef& box = main.definition(mainwin::kFilterBox);
    for (int32_t i = 0; i < box.itemCount; ++i)
        if (std::strcmp(box.items[i], filter) == 0) return i;
    return -1;
}

ReportList fileList() { return ReportList(mainForm().ctl(mainwin::kFileList)); }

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

// Lists the folder again after a run or an undo. Folder rows it renamed are
// sub-folders of the tree's node.
void relist() {
    filelist::refreshTree();
    filelist::refresh();
}

// What a preview or apply needs: the listing, and the record kept as the run
// goes: every rename in the journal before it is tried, the record in its
// finished form once the run is over.
rename::RunContext runContext() {
    auto journal = std::make_shared<record::RunJournal>();
    return {filelist::currentFolder(),
            filelist::folderNames,
            relist,
            [journal](const RenameRecord& made) { return journal->finish(made); },
            [journal](const std::string& folder) { return journal->begin(folder); },
            [journal](const std::vector<record::Hop>& hops) { return journal->intend(hops); },
            filelist::importedName};
}

// The skin is optional: without Skin.dll the call is simply not made.
void loadSkin() {
    std::string path = rt::runFolder() + "\\skins\\corona.ssk";
    rt::callExternal(kLoadSkin, {addressWord(path.c_str()), 0});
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
    f.setDisplayMode(mainwin::kPages, 1);
    loadSkin();
    f.setVisible(nullptr, true);
    f.setCurrentItem(mainwin::kFilterBox, filterItem(f, filelist::kAllFiles));
    f.setPage(mainwin::kPages, 0);
    f.setCurrentItem("组合框2", 0);
    f.setCurrentItem("组合框3", 0);
    rename::refillSequenceStyles(f);
    f.setCurrentItem("组合框4", 0);
    for (const char* name : {rename::kSetBitsBox, rename::kChangeTypes[0].radio, rename::kReadOnlyBox, "单选框6",
                             "单选框9", "单选框15", "选择框8"})
        f.setChecked(name, true);
    return true;
}

bool folderChanged(const EventArgs&) {
    filelist::listFolder(mainForm().comboText(mainwin::kFilterBox));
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

bool listColumnClicked(const EventArgs& args) {
    if (args.count >= 1) filelist::sortByColumn(args.v[0]);
    return true;
}

bool listDoubleClicked(const EventArgs&) {
    const rename::ChangeType* type = rename::chosenType(mainForm());
    if (type && type->rowDoubleClicked) type->rowDoubleClicked(filelist::currentFolder());
    return true;
}

bool filterChosen(const EventArgs&) {
    filelist::refresh();
    return true;
}

bool changeTypeClicked(const EventArgs&) {
    Form f = mainForm();
    const rename::ChangeType* type = rename::chosenType(f);
    if (!type) return true;
    f.setPage(mainwin::kPages, f.definition(type->page).page);
    if (!*type->filter) return true;
    f.setCurrentItem(mainwin::kFilterBox, filterItem(f, type->filter));
    filelist::refresh();
    return true;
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
    for (const char* name : {rename::kReadOnlyBox, rename::kHiddenBox, rename::kArchiveBox, rename::kSystemBox})
        f.setDisabled(name, !f.disabled(name));
    return true;
}

bool modifiedTimeClicked(const EventArgs&) {
    followTimeSwitch(rename::kModifiedSwitch, rename::kModifiedDate, rename::kModifiedTimeBox);
    return true;
}

bool createdTimeClicked(const EventArgs&) {
    followTimeSwitch(rename::kCreatedSwitch, rename::kCreatedDate, rename::kCreatedTimeBox);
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
    record::undo(filelist::currentFolder(), relist);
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
