// The main window as data: every control, its place, caption or items,
// container and stored state, then the menu bar, with their handlers.
#include "filelist/filelist.h"
#include "image/program.h"
#include "rename/attributes.h"
#include "rename/change_types.h"
#include "ui/handlers.h"
#include "ui/window_builder.h"
#include "ui/window_defs.h"

namespace vel::ui {

namespace {

// Shared by the folder tree and the page box; both take it by address, so it must outlive the
// window definition, which a namespace-scope constant does.
const FontDef kSimSun12 = {"宋体", -12, 400, 134};

// Each column pairs by position with the width below it. widths() gets no count, so keep both
// arrays the same length when adding a column.
const char* const kFileColumns[] = {"原名称", "新名称", "类型", "大小", "修改时间"};
const int32_t kFileColumnWidths[] = {160, 120, 60, 60, 150};
const char* const kStatusParts[] = {"总文件数", "选中文件数", "信息"};
const int32_t kStatusPartWidths[] = {100, 100, -1};
// The created handler and changeTypeClicked find their item by exact string comparison
// (filterItem), so filelist::kAllFiles and every change type's non-empty filter must appear here
// verbatim; a missing one makes filterItem return -1.
const char* const kFilters[] = {filelist::kFilesAndFolders,
                                filelist::kAllFiles,
                                "*.txt",
                                "*.jpg",
                                "*.mp3",
                                "*.htm",
                                "*.rm",
                                "*.rmvb",
                                "*.avi",
                                "*.wmv"};
// The pages carry no captions: only the change-type radios switch them.
const char* const kPageCaptions[] = {"", "", "", "", "", ""};
// Items of 组合框2, the new-extension box beside the 新后缀名 radio; item 0 is stored and set again by
// the created handler.
const char* const kExtensions[] = {"gif", "jpg", "bmp", "txt", "rar", "zip", "exe", "mp3", "wmv", "lnk", "shs"};
// A single sequence type; choosing it runs refillSequenceStyles, which fills 组合框4 at run time.
const char* const kSequenceTypes[] = {"123"};
const char* const kMp3Rules[] = {"标题", "歌手-标题", "标题-歌手"};

// Takes the array by reference, so N is deduced at compile time and passing a decayed pointer
// fails to compile rather than miscounting.
template <typename T, int N>
constexpr int32_t countOf(T (&)[N]) {
    return N;
}

// Declares every control, then the menu bar, in one pass; a child names its container by string,
// and mainRoutine raises kErrUnknownName for any container the window does not define. Runs once,
// from the static in mainWindow.
const WindowDef& describe(WindowBuilder& b) {
    b.onWindow(kEvCreated, on::mainCreated);

    // A change of folder lists it again through the filter box's current text.
    b.control(mainwin::kFolderTree, kDirTree, {0, 0, 208, 352}, nullptr)
        .font(&kSimSun12)
        .on(kEvChanged, on::folderChanged);
    // The edit-finished handler's return decides whether the edited title stays: false keeps the
    // old one.
    b.control(mainwin::kFileList, kReportList, {208, 0, 586, 352}, nullptr)
        .items(kFileColumns, countOf(kFileColumns))
        .widths(kFileColumnWidths)
        .on(kEvSelectionChanged, on::listSelectionChanged)
        .on(kEvRightClicked, on::listRightClicked)
        .on(kEvEditFinished, on::listEditFinished)
        .on(kEvColumnClicked, on::listColumnClicked)
        .on(kEvDoubleClick, on::listDoubleClicked);
    b.control("标签1", kLabel, {16, 360, 80, 24}, nullptr, "更改类型:");
    // The change types' radios in a row, as their table places them; the
    // first is stored checked.
    for (const rename::ChangeType& type : rename::kChangeTypes) {
        // One radio per change-type entry, all on the same row at the left the table gives; every
        // one shares changeTypeClicked, which asks chosenType which is checked.
        WindowBuilder::Row radio = b.control(type.radio, kRadio, {type.radioLeft, 360, 80, 24}, nullptr, type.caption);
        radio.on(kEvClicked, on::changeTypeClicked);
        // Compares addresses with the array's start, so only the first entry is stored checked;
        // mainCreated checks the same radio again.
        if (&type == rename::kChangeTypes) radio.initial(1);
    }
    b.control("标签2", kLabel, {624, 354, 56, 24}, nullptr, "过虑显示");
    // No item stored: the created handler picks "所有文件".
    b.control(mainwin::kFilterBox, kComboBox, {686, 357, 100, 20}, nullptr)
        .items(kFilters, countOf(kFilters))
        .on(kEvChanged, on::filterChosen);
    // Six pages, matched by the six group boxes below through page(n); changeTypeClicked switches
    // to the page of the box a change type names, so each type's page must be one of them.
    b.control(mainwin::kPages, kTabBox, {0, 385, 800, 95}, nullptr)
        .items(kPageCaptions, countOf(kPageCaptions))
        .font(&kSimSun12);
    // The File menu's preview and apply entries share these two handlers.
    b.control("按钮3", kButton, {32, 488, 80, 32}, nullptr, "效果预览").on(kEvClicked, on::previewClicked);
    b.control("按钮4", kButton, {136, 488, 80, 32}, nullptr, "应用改名").on(kEvClicked, on::applyClicked);
    b.control("按钮5", kButton, {240, 488, 80, 32}, nullptr, "刷新列表").on(kEvClicked, on::refreshClicked);
    b.control("按钮6", kButton, {344, 488, 80, 32}, nullptr, "撤消更名").on(kEvClicked, on::undoClicked);
    // Never shown: it only hands the chat link to the messaging client.
    b.control("超文本浏览框1", kWebBrowser, {432, 488, 100, 28}, nullptr).hidden();
    b.control("按钮1", kButton, {536, 496, 60, 24}, nullptr, "全选").on(kEvClicked, on::selectAllClicked);
    b.control("按钮2", kButton, {600, 496, 60, 24}, nullptr, "全不选").on(kEvClicked, on::selectNoneClicked);
    b.control("按钮7", kButton, {664, 496, 60, 24}, nullptr, "反选").on(kEvClicked, on::invertClicked);
    // Three parts: total count, selected count, and a message part.
    b.control(mainwin::kStatusBar, kStatusBar, {0, 527, 794, 20}, nullptr)
        .items(kStatusParts, countOf(kStatusParts))
        .widths(kStatusPartWidths);

    // Page 0: replace characters.
    b.control("分组框4", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(0);
    b.control("标签3", kLabel, {32, 40, 24, 24}, "分组框4");
    b.control("编辑框1", kEditBox, {63, 43, 129, 20}, "分组框4");
    b.control("标签4", kLabel, {200, 40, 40, 24}, "分组框4", "替换为");
    b.control("编辑框2", kEditBox, {240, 42, 136, 20}, "分组框4");
    b.control("标签14", kLabel, {416, 40, 112, 24}, "分组框4", "替换字符为空则删除");
    // importClicked opens the import window only when the file list has rows; otherwise it shows a
    // notice.
    b.control("按钮8", kButton, {640, 39, 96, 32}, "分组框4", "导入文件名列表").on(kEvClicked, on::importClicked);

    // Page 1: case modification, one radio group per part of the name.
    b.control("分组框1", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(1);
    b.control("分组框2", kGroupBox, {8, 24, 325, 56}, "分组框1", "主文件名部分");
    // Stored checked and checked again by mainCreated, as is 单选框9 below.
    b.control("单选框6", kRadio, {5, 24, 80, 24}, "分组框2", "大小写不变").initial(1);
    b.control("单选框7", kRadio, {85, 24, 80, 24}, "分组框2", "全部大写");
    b.control("单选框8", kRadio, {157, 24, 72, 24}, "分组框2", "全部小写");
    b.control("单选框13", kRadio, {229, 24, 80, 24}, "分组框2", "首字母大写");
    b.control("分组框5", kGroupBox, {341, 24, 448, 56}, "分组框1", "后缀名部分");
    b.control("单选框9", kRadio, {8, 24, 80, 24}, "分组框5", "大小写不变").initial(1);
    b.control("单选框10", kRadio, {96, 24, 80, 24}, "分组框5", "全部大写");
    b.control("单选框11", kRadio, {176, 24, 80, 24}, "分组框5", "全部小写");
    b.control("单选框12", kRadio, {256, 24, 72, 24}, "分组框5", "新后缀名");
    b.control("组合框2", kComboBox, {328, 24, 104, 20}, "分组框5").items(kExtensions, countOf(kExtensions)).initial(0);

    // Page 2: attributes and file times.
    b.control("分组框6", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(2);
    // Stored unchecked; the created handler checks it.
    b.control(rename::kSetBitsBox, kCheckBox, {8, 16, 72, 24}, "分组框6", "设置属性")
        .on(kEvClicked, on::setAttributesClicked);
    b.control("外形框1", kShapeBox, {80, 16, 168, 64}, "分组框6");
    b.control(rename::kReadOnlyBox, kCheckBox, {8, 8, 48, 24}, "外形框1", "只读").initial(1);
    b.control(rename::kHiddenBox, kCheckBox, {81, 8, 47, 24}, "外形框1", "隐藏");
    b.control(rename::kArchiveBox, kCheckBox, {8, 32, 48, 24}, "外形框1", "存档");
    b.control(rename::kSystemBox, kCheckBox, {82, 32, 46, 24}, "外形框1", "系统");
    b.control(rename::kModifiedSwitch, kCheckBox, {264, 16, 96, 24}, "分组框6", "设置修改时间")
        .on(kEvClicked, on::modifiedTimeClicked);
    // Both date pickers start disabled; their switch's click enables one, and followTimeSwitch
    // then sets the time box to the same state.
    b.control(rename::kModifiedDate, kDatePicker, {376, 16, 136, 24}, "分组框6").disabled();
    // Each time box instantiates the templates with its own name as the template argument, so it
    // gets its own handler set; the stored 12:00:00 is the text the masked editing starts from.
    b.control(rename::kModifiedTimeBox, kEditBox, {376, 48, 136, 20}, "分组框6", "12:00:00")
        .disabled()
        .on(kEvKeyDown, on::timeBoxKey<rename::kModifiedTimeBox>)
        .on(kEvFocus, on::timeBoxFocus<rename::kModifiedTimeBox>)
        .on(kEvMouseUp, on::timeBoxMouseUp<rename::kModifiedTimeBox>)
        .on(kEvRightDown, on::timeBoxRightDown<rename::kModifiedTimeBox>);
    b.control(rename::kCreatedSwitch, kCheckBox, {536, 16, 96, 24}, "分组框6", "设置创建时间")
        .on(kEvClicked, on::createdTimeClicked);
    b.control(rename::kCreatedDate, kDatePicker, {632, 17, 144, 24}, "分组框6").disabled();
    b.control(rename::kCreatedTimeBox, kEditBox, {632, 49, 144, 20}, "分组框6", "12:00:00")
        .disabled()
        .on(kEvKeyDown, on::timeBoxKey<rename::kCreatedTimeBox>)
        .on(kEvFocus, on::timeBoxFocus<rename::kCreatedTimeBox>)
        .on(kEvMouseUp, on::timeBoxMouseUp<rename::kCreatedTimeBox>)
        .on(kEvRightDown, on::timeBoxRightDown<rename::kCreatedTimeBox>);

    // Page 3: batch sequence numbers.
    b.control("分组框7", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(3);
    b.control("标签5", kLabel, {8, 16, 64, 24}, "分组框7", "序号类型:");
    // A fixed list, so the type can only be one of kSequenceTypes; a change refills the style box.
    b.control("组合框3", kComboBox, {80, 18, 100, 20}, "分组框7")
        .style(kFixedList)
        .items(kSequenceTypes, countOf(kSequenceTypes))
        .initial(0)
        .on(kEvChanged, on::sequenceTypeChosen);
    b.control("标签6", kLabel, {192, 17, 40, 24}, "分组框7", "增量");
    // The increment and the main name box (编辑框6) both rewrite the example through
    // showSequenceExample; the style box uses the padded variant.
    b.control("编辑框5", kEditBox, {232, 18, 32, 20}, "分组框7", "1").on(kEvChanged, on::sequenceInputChanged);
    b.control("标签7", kLabel, {296, 17, 64, 24}, "分组框7", "序号样式");
    // Filled at run time from the sequence type.
    b.control("组合框4", kComboBox, {361, 18, 175, 20}, "分组框7").on(kEvChanged, on::sequenceStyleChosen);
    b.control("标签8", kLabel, {8, 54, 64, 24}, "分组框7", "主文件名");
    b.control("编辑框6", kEditBox, {80, 56, 100, 20}, "分组框7").on(kEvChanged, on::sequenceInputChanged);
    b.control("标签9", kLabel, {208, 48, 568, 24}, "分组框7", "1.txt,2.txt,3.txt,4.txt,5.txt,6.txt,7.txt......");
    b.control("标签16", kLabel, {560, 15, 208, 24}, "分组框7");

    // Page 4: insert or delete; the boxes of the unchosen action are disabled.
    b.control("分组框8", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(4);
    // Insert is the stored choice, so 编辑框7 and 编辑框9 are stored white and 编辑框8 and 编辑框10 disabled,
    // the same state insertChosen produces.
    b.control("单选框15", kRadio, {9, 21, 128, 24}, "分组框8", "插入    插入位置")
        .initial(1)
        .on(kEvClicked, on::insertChosen);
    b.control("编辑框7", kEditBox, {153, 23, 80, 20}, "分组框8").backColour(kWhite);
    b.control("标签10", kLabel, {257, 21, 80, 24}, "分组框8", "插入字符");
    b.control("编辑框9", kEditBox, {337, 23, 80, 20}, "分组框8").backColour(kWhite);
    b.control("单选框16", kRadio, {9, 52, 120, 24}, "分组框8", "删除    删除位置").on(kEvClicked, on::deleteChosen);
    b.control("编辑框8", kEditBox, {153, 54, 80, 20}, "分组框8").disabled();
    b.control("标签11", kLabel, {257, 52, 80, 24}, "分组框8", "删除个数");
    b.control("编辑框10", kEditBox, {337, 54, 80, 20}, "分组框8").disabled();
    b.control("标签12", kLabel, {425, 25, 352, 48}, "分组框8",
              "注意:一个汉字为两个字符,比如要在\"我们\"中间插入字符,插入位\r\n置为3,如果插入位置为2将会出错.")
        .style(kWrap);

    // Page 5: MP3 naming.
    b.control("分组框3", kGroupBox, {0, 0, 800, 96}, mainwin::kPages).page(5);
    b.control("标签17", kLabel, {16, 15, 136, 72}, "分组框3",
              "网上下载的mp3经常都是些数字命名的,不方便管理.难道要听了歌才知道是什么吗?本功能可以自动给mp3命名.")
        .style(kWrap);
    b.control("标签13", kLabel, {184, 41, 56, 24}, "分组框3", "命名规则");
    b.control("组合框5", kComboBox, {240, 43, 152, 20}, "分组框3")
        .style(kFixedList)
        .items(kMp3Rules, countOf(kMp3Rules))
        .initial(0);
    // Stored unchecked; the created handler checks it.
    b.control("选择框8", kCheckBox, {432, 40, 80, 24}, "分组框3", "去除空格");
    b.control("标签15", kLabel, {560, 36, 208, 24}, "分组框3", "提示:双击mp3文件试听");

    // The menu bar. "编辑(&E)" doubles as the file list's context menu.
    b.menu("menuFile", "文件(&F)", 0);
    b.menu("menuPreview", "预览效果", 1).on(kEvClicked, on::previewClicked);
    b.menu("menuApply", "应用改名", 1).on(kEvClicked, on::applyClicked);
    b.menu("menuExit", "退出", 1).on(kEvClicked, on::exitChosen);
    // listRightClicked pops this menu up by looking up menuEdit by name, so renaming it breaks the
    // file list's context menu.
    b.menu("menuEdit", "编辑(&E)", 0);
    // Shares refreshClicked with the 刷新列表 button.
    b.menu("menuRefresh", "刷新", 1).target("F5").on(kEvClicked, on::refreshClicked);
    b.menu("menuSeparator1", "-", 1);
    b.menu("menuSelectAll", "全选", 1).on(kEvClicked, on::selectAllClicked);
    b.menu("menuSelectNone", "全不选", 1).on(kEvClicked, on::selectNoneClicked);
    b.menu("menuInvert", "反选", 1).on(kEvClicked, on::invertClicked);
    b.menu("menuSeparator2", "-", 1);
    // Rename and open act only on the row pointedRow returns; with none, nothing happens.
    b.menu("menuRename", "重命名", 1).on(kEvClicked, on::renameChosen);
    b.menu("menuOpen", "打开", 1).on(kEvClicked, on::openChosen);
    b.menu("menuHelp", "帮助(&H)", 0);
    // chatChosen navigates the hidden 超文本浏览框1, so that control's name must stay as declared above.
    b.menu("menuChat", "与作者QQ聊天", 1).on(kEvClicked, on::chatChosen);
    b.menu("menuMail", "给作者写信", 1).on(kEvClicked, on::mailChosen);
    b.menu("menuSite", "访问官网", 1).on(kEvClicked, on::siteChosen);
    b.menu("menuForum", "访问官方论坛", 1).on(kEvClicked, on::forumChosen);
    b.menu("menuAbout", "关于", 1).on(kEvClicked, on::aboutChosen);
    return b.finish();
}

}  // namespace

// The function-local statics build the definition on the first call only; programImage and
// mainRoutine both call it and get the same definition.
const WindowDef& mainWindow() {
    // Window number 1; the secondary windows take 2 to 4 and start their control serials at 101,
    // 201 and 301, while this one starts controls and menus at 1.
    static WindowBuilder b(1, "Vellorin文件批量更名 V1.0.1", {50, 50, 800, 600}, 1, 1);
    static const WindowDef& def = describe(b);
    return def;
}

}  // namespace vel::ui
