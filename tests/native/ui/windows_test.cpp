// The four window definitions against the program's layout tables, and the
// main window's state once its created handler has run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/native/ui/ui_fixture.h"

namespace vel::ui::test {
namespace {

// One expected control: its name, its kind, the name of its container and its caption.
struct Expected {
    const char* name;
    uint32_t kind;
    const char* container;  // "" the client area
    const char* caption;
};

// Maps the container id to that control's name, with "" for the client area (id 0). An id that
// matches no control gives a marker that fails any comparison.
std::string containerName(const WindowDef& w, const ControlDef& c) {
    if (c.container == 0) return "";
    for (int i = 0; i < w.controlCount; ++i)
        if (w.controls[i].id == c.container) return w.controls[i].name;
    return "<unknown container>";
}

// Counts every control that is not a menu item, so the control tables leave menus to
// MenuBarItemsInOrder.
int controlCount(const WindowDef& w) {
    int n = 0;
    for (int i = 0; i < w.controlCount; ++i) n += w.controls[i].kind != kMenuItem;
    return n;
}

// Checks each expected row by name, then compares counts, so a control the definition has but the
// table lacks also fails.
void expectControls(const WindowDef& w, const std::vector<Expected>& rows) {
    for (const Expected& e : rows) {
        const ControlDef* c = findControl(w, e.name);
        // ASSERT returns only from this helper, so the calling test goes on to its other checks.
        ASSERT_NE(c, nullptr) << w.caption << ": missing " << e.name;
        EXPECT_EQ(c->kind, e.kind) << e.name;
        EXPECT_EQ(containerName(w, *c), e.container) << e.name;
        // A null caption is compared as "".
        EXPECT_STREQ(c->caption ? c->caption : "", e.caption) << e.name;
    }
    EXPECT_EQ(controlCount(w), static_cast<int>(rows.size())) << w.caption << " has controls the table lacks";
}

// Copies itemCount strings, giving an empty vector when a control stores none.
std::vector<std::string> itemsOf(const ControlDef& c) {
    return std::vector<std::string>(c.items, c.items + c.itemCount);
}

// Lookups go by name, so row order does not matter. Containers nest from 高级选择夹1 to the group boxes
// and, inside 分组框6, to 外形框1.
const std::vector<Expected> kMainControls = {
    {"目录树1", kDirTree, "", ""},
    {"超级列表框1", kReportList, "", ""},
    {"标签1", kLabel, "", "更改类型:"},
    {"单选框1", kRadio, "", "替换字符"},
    {"单选框2", kRadio, "", "大小写修改"},
    {"单选框3", kRadio, "", "属性修改"},
    {"单选框4", kRadio, "", "批量序号"},
    {"单选框5", kRadio, "", "插入/删除"},
    {"单选框14", kRadio, "", "mp3更名"},
    {"标签2", kLabel, "", "过虑显示"},
    {"组合框1", kComboBox, "", ""},
    {"高级选择夹1", kTabBox, "", ""},
    {"按钮3", kButton, "", "效果预览"},
    {"按钮4", kButton, "", "应用改名"},
    {"按钮5", kButton, "", "刷新列表"},
    {"按钮6", kButton, "", "撤消更名"},
    {"超文本浏览框1", kWebBrowser, "", ""},
    {"按钮1", kButton, "", "全选"},
    {"按钮2", kButton, "", "全不选"},
    {"按钮7", kButton, "", "反选"},
    {"状态条1", kStatusBar, "", ""},
    {"分组框4", kGroupBox, "高级选择夹1", ""},
    {"标签3", kLabel, "分组框4", ""},
    {"编辑框1", kEditBox, "分组框4", ""},
    {"标签4", kLabel, "分组框4", "替换为"},
    {"编辑框2", kEditBox, "分组框4", ""},
    {"标签14", kLabel, "分组框4", "替换字符为空则删除"},
    {"按钮8", kButton, "分组框4", "导入文件名列表"},
    {"分组框1", kGroupBox, "高级选择夹1", ""},
    {"分组框2", kGroupBox, "分组框1", "主文件名部分"},
    {"单选框6", kRadio, "分组框2", "大小写不变"},
    {"单选框7", kRadio, "分组框2", "全部大写"},
    {"单选框8", kRadio, "分组框2", "全部小写"},
    {"单选框13", kRadio, "分组框2", "首字母大写"},
    {"分组框5", kGroupBox, "分组框1", "后缀名部分"},
    {"单选框9", kRadio, "分组框5", "大小写不变"},
    {"单选框10", kRadio, "分组框5", "全部大写"},
    {"单选框11", kRadio, "分组框5", "全部小写"},
    {"单选框12", kRadio, "分组框5", "新后缀名"},
    {"组合框2", kComboBox, "分组框5", ""},
    {"分组框6", kGroupBox, "高级选择夹1", ""},
    {"选择框1", kCheckBox, "分组框6", "设置属性"},
    {"外形框1", kShapeBox, "分组框6", ""},
    {"选择框2", kCheckBox, "外形框1", "只读"},
    {"选择框3", kCheckBox, "外形框1", "隐藏"},
    {"选择框4", kCheckBox, "外形框1", "存档"},
    {"选择框5", kCheckBox, "外形框1", "系统"},
    {"选择框6", kCheckBox, "分组框6", "设置修改时间"},
    {"日期框1", kDatePicker, "分组框6", ""},
    {"编辑框3", kEditBox, "分组框6", "12:00:00"},
    {"选择框7", kCheckBox, "分组框6", "设置创建时间"},
    {"日期框2", kDatePicker, "分组框6", ""},
    {"编辑框", kEditBox, "分组框6", "12:00:00"},
    {"分组框7", kGroupBox, "高级选择夹1", ""},
    {"标签5", kLabel, "分组框7", "序号类型:"},
    {"组合框3", kComboBox, "分组框7", ""},
    {"标签6", kLabel, "分组框7", "增量"},
    {"编辑框5", kEditBox, "分组框7", "1"},
    {"标签7", kLabel, "分组框7", "序号样式"},
    {"组合框4", kComboBox, "分组框7", ""},
    {"标签8", kLabel, "分组框7", "主文件名"},
    {"编辑框6", kEditBox, "分组框7", ""},
    {"标签9", kLabel, "分组框7", "1.txt,2.txt,3.txt,4.txt,5.txt,6.txt,7.txt......"},
    {"标签16", kLabel, "分组框7", ""},
    {"分组框8", kGroupBox, "高级选择夹1", ""},
    {"单选框15", kRadio, "分组框8", "插入    插入位置"},
    {"编辑框7", kEditBox, "分组框8", ""},
    {"标签10", kLabel, "分组框8", "插入字符"},
    {"编辑框9", kEditBox, "分组框8", ""},
    {"单选框16", kRadio, "分组框8", "删除    删除位置"},
    {"编辑框8", kEditBox, "分组框8", ""},
    {"标签11", kLabel, "分组框8", "删除个数"},
    {"编辑框10", kEditBox, "分组框8", ""},
    {"标签12", kLabel, "分组框8",
     "注意:一个汉字为两个字符,比如要在\"我们\"中间插入字符,插入位\r\n置为3,如果插入位置为2将会出错."},
    {"分组框3", kGroupBox, "高级选择夹1", ""},
    {"标签17", kLabel, "分组框3",
     "网上下载的mp3经常都是些数字命名的,不方便管理.难道要听了歌才知道是什么吗?本功能可以自动给mp3命名."},
    {"标签13", kLabel, "分组框3", "命名规则"},
    {"组合框5", kComboBox, "分组框3", ""},
    {"选择框8", kCheckBox, "分组框3", "去除空格"},
    {"标签15", kLabel, "分组框3", "提示:双击mp3文件试听"},
};

TEST(WindowDefinitions, MainWindowControlsKindsContainersAndCaptions) {
    const WindowDef& w = mainWindow();
    EXPECT_STREQ(w.caption, "Vellorin文件批量更名 V1.0.1");
    // Left, top, width and height are compared as one vector, so a mismatch prints all four.
    EXPECT_EQ((std::vector<int32_t>{w.left, w.top, w.width, w.height}), (std::vector<int32_t>{50, 50, 800, 600}));
    expectControls(w, kMainControls);
}

TEST(WindowDefinitions, MainWindowGeometryOfRepresentativeControls) {
    struct Row {
        const char* name;
        int32_t left, top, width, height;
    };
    const Row rows[] = {
        {"目录树1", 0, 0, 208, 352},    {"超级列表框1", 208, 0, 586, 352}, {"单选框14", 536, 360, 80, 24},
        {"组合框1", 686, 357, 100, 20}, {"高级选择夹1", 0, 385, 800, 95},  {"超文本浏览框1", 432, 488, 100, 28},
        {"状态条1", 0, 527, 794, 20},   {"分组框3", 0, 0, 800, 96},        {"编辑框1", 63, 43, 129, 20},
        {"单选框13", 229, 24, 80, 24},  {"组合框2", 328, 24, 104, 20},     {"选择框5", 82, 32, 46, 24},
        {"日期框2", 632, 17, 144, 24},  {"编辑框", 632, 49, 144, 20},      {"组合框4", 361, 18, 175, 20},
        {"标签12", 425, 25, 352, 48},   {"组合框5", 240, 43, 152, 20},     {"标签15", 560, 36, 208, 24},
    };
    for (const Row& r : rows) {
        const ControlDef* c = findControl(mainWindow(), r.name);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ((std::vector<int32_t>{c->left, c->top, c->width, c->height}),
                  (std::vector<int32_t>{r.left, r.top, r.width, r.height}))
            << r.name;
    }
}

TEST(WindowDefinitions, TabPagesHoldOneGroupBoxEachInRadioOrder) {
    const char* const groups[] = {"分组框4", "分组框1", "分组框6", "分组框7", "分组框8", "分组框3"};
    const ControlDef* tab = findControl(mainWindow(), "高级选择夹1");
    ASSERT_NE(tab, nullptr);
    // The tab box stores six items, all empty strings.
    EXPECT_EQ(std::vector<std::string>(6, ""), itemsOf(*tab)) << "six pages without captions";
    for (int page = 0; page < 6; ++page) {
        const ControlDef* g = findControl(mainWindow(), groups[page]);
        ASSERT_NE(g, nullptr) << groups[page];
        // Each group sits directly on the tab, and its page is its index in groups: 分组框4 is page 0
        // for 单选框1, and 分组框3 is page 5 for 单选框14.
        EXPECT_EQ(g->container, tab->id) << groups[page];
        EXPECT_EQ(g->page, page) << groups[page];
    }
    int onTab = 0;
    // Counts every control whose container is the tab. Six means nothing but the six groups sits
    // on a page directly.
    for (int i = 0; i < mainWindow().controlCount; ++i) onTab += mainWindow().controls[i].container == tab->id;
    EXPECT_EQ(onTab, 6);
}

TEST(WindowDefinitions, MainWindowItemsColumnsAndParts) {
    struct Row {
        const char* name;
        std::vector<std::string> items;
        std::vector<int32_t> widths;  // empty: none stored
    };
    const Row rows[] = {
        {"组合框1",
         {"文件文件夹", "所有文件", "*.txt", "*.jpg", "*.mp3", "*.htm", "*.rm", "*.rmvb", "*.avi", "*.wmv"},
         {}},
        {"组合框2", {"gif", "jpg", "bmp", "txt", "rar", "zip", "exe", "mp3", "wmv", "lnk", "shs"}, {}},
        {"组合框3", {"123"}, {}},
        {"组合框4", {}, {}},
        {"组合框5", {"标题", "歌手-标题", "标题-歌手"}, {}},
        {"超级列表框1", {"原名称", "新名称", "类型", "大小", "修改时间"}, {160, 120, 60, 60, 150}},
        {"状态条1", {"总文件数", "选中文件数", "信息"}, {100, 100, -1}},
    };
    for (const Row& r : rows) {
        const ControlDef* c = findControl(mainWindow(), r.name);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(itemsOf(*c), r.items) << r.name;
        // A row with no widths skips the width check.
        if (!r.widths.empty()) {
            ASSERT_NE(c->widths, nullptr) << r.name;
            // widths has one entry per item. The status bar's last part stores -1.
            EXPECT_EQ(std::vector<int32_t>(c->widths, c->widths + c->itemCount), r.widths) << r.name;
        }
    }
}

// Stored flags, fonts and states; the created handler sets the rest.
TEST(WindowDefinitions, MainWindowStoredStates) {
    struct Row {
        const char* name;
        bool visible, disabled, fixedList, wrap, simSun;
        int32_t initial;  // drop-down item, or 1 for a box stored checked
        uint32_t backColour;
    };
    const uint32_t D = kDefaultColour;
    const Row rows[] = {
        {"目录树1", true, false, false, false, true, 0, D},
        {"高级选择夹1", true, false, false, false, true, 0, D},
        {"超文本浏览框1", false, false, false, false, false, 0, D},
        {"组合框1", true, false, false, false, false, -1, D},
        {"组合框2", true, false, false, false, false, 0, D},
        {"组合框3", true, false, true, false, false, 0, D},
        {"组合框4", true, false, false, false, false, -1, D},
        {"组合框5", true, false, true, false, false, 0, D},
        {"选择框1", true, false, false, false, false, 0, D},
        {"选择框8", true, false, false, false, false, 0, D},
        {"日期框1", true, true, false, false, false, 0, D},
        {"编辑框3", true, true, false, false, false, 0, D},
        {"日期框2", true, true, false, false, false, 0, D},
        {"编辑框", true, true, false, false, false, 0, D},
        {"编辑框7", true, false, false, false, false, 0, kWhite},
        {"编辑框9", true, false, false, false, false, 0, kWhite},
        {"编辑框8", true, true, false, false, false, 0, D},
        {"编辑框10", true, true, false, false, false, 0, D},
        {"标签12", true, false, false, true, false, 0, D},
        {"标签17", true, false, false, true, false, 0, D},
        {"单选框1", true, false, false, false, false, 1, D},
        {"单选框15", true, false, false, false, false, 1, D},
    };
    for (const Row& r : rows) {
        const ControlDef* c = findControl(mainWindow(), r.name);
        ASSERT_NE(c, nullptr) << r.name;
        // Each flag is compared as a bool, so only whether it is present matters.
        EXPECT_EQ((c->flags & kVisible) != 0, r.visible) << r.name;
        EXPECT_EQ((c->flags & kDisabled) != 0, r.disabled) << r.name;
        EXPECT_EQ((c->flags & kFixedList) != 0, r.fixedList) << r.name;
        EXPECT_EQ((c->flags & kWrap) != 0, r.wrap) << r.name;
        EXPECT_EQ(c->initial, r.initial) << r.name;
        EXPECT_EQ(c->backColour, r.backColour) << r.name;
        // ASSERT before font is dereferenced: controls without a stored font must have a null
        // font.
        ASSERT_EQ(c->font != nullptr, r.simSun) << r.name;
        if (r.simSun) {
            EXPECT_STREQ(c->font->face, "宋体") << r.name;
            // Height, weight and charset are compared together.
            EXPECT_EQ((std::vector<int32_t>{c->font->height, c->font->weight, c->font->charset}),
                      (std::vector<int32_t>{-12, 400, 134}))
                << r.name;
        }
    }
}

TEST(WindowDefinitions, MenuBarItemsInOrder) {
    struct Row {
        const char* caption;
        int32_t level;
        const char* shortcut;  // "" none
    };
    const Row rows[] = {
        {"文件(&F)", 0, ""},   {"预览效果", 1, ""}, {"应用改名", 1, ""},
        {"退出", 1, ""},       {"编辑(&E)", 0, ""}, {"刷新", 1, "F5"},
        {"-", 1, ""},          {"全选", 1, ""},     {"全不选", 1, ""},
        {"反选", 1, ""},       {"-", 1, ""},        {"重命名", 1, ""},
        {"打开", 1, ""},       {"帮助(&H)", 0, ""}, {"与作者QQ聊天", 1, ""},
        {"给作者写信", 1, ""}, {"访问官网", 1, ""}, {"访问官方论坛", 1, ""},
        {"关于", 1, ""},
    };
    // Menu items are collected in definition order, which the rows must follow one by one.
    std::vector<const ControlDef*> menus;
    for (int i = 0; i < mainWindow().controlCount; ++i)
        if (mainWindow().controls[i].kind == kMenuItem) menus.push_back(&mainWindow().controls[i]);
    ASSERT_EQ(menus.size(), std::size(rows));
    for (size_t i = 0; i < menus.size(); ++i) {
        const ControlDef& m = *menus[i];
        const Row& r = rows[i];
        EXPECT_STREQ(m.caption, r.caption) << "menu row " << i;
        // For a menu item, initial holds its level: 0 for a bar menu and 1 for an item under it.
        EXPECT_EQ(m.initial, r.level) << r.caption;
        // The separator flag is set exactly for the "-" captions.
        EXPECT_EQ((m.flags & kSeparator) != 0, std::string(r.caption) == "-") << "menu row " << i;
        // target holds the shortcut text for menu items and is null when there is none. Only 刷新
        // has one, F5.
        EXPECT_STREQ(m.target ? m.target : "", r.shortcut) << r.caption;
        // Every menu id carries kMenuIdBase in its high 16 bits.
        EXPECT_EQ(m.id & 0xFFFF0000u, kMenuIdBase) << r.caption;
        // Bar menus and separators do nothing when chosen; every command does.
        EXPECT_EQ(m.eventCount, (r.level == 1 && std::string(r.caption) != "-") ? 1 : 0) << r.caption;
    }
}

TEST(WindowDefinitions, SecondaryWindows) {
    struct Window {
        const WindowDef& def;
        const char* caption;
        int32_t width, height;
        std::vector<Expected> controls;
    };
    const Window windows[] = {
        {aboutWindow(),
         "关于",
         380,
         283,
         {{"图片框1", kPictureBox, "", ""},
          {"标签1", kLabel, "", "Vellorin文件批量更名 V1.0.1"},
          {"超级链接框1", kHyperlink, "", "Vellorin软件工作室"},
          {"按钮1", kButton, "", "确定"}}},
        {mailWindow(),
         "给作者写信",
         560,
         364,
         {{"标签1", kLabel, "", "标题:\r\n\r\n正文:"},
          {"编辑框1", kEditBox, "", ""},
          {"编辑框2", kEditBox, "", ""},
          {"标签2", kLabel, "", "发信人地址:"},
          {"编辑框3", kEditBox, "", ""},
          {"按钮1", kButton, "", "发信"},
          {"按钮2", kButton, "", "退出"},
          {"标签3", kLabel, "", ""}}},
        {importWindow(),
         "导入文件名列表",
         307,
         293,
         {{"超级列表框1", kReportList, "", ""},
          {"标签1", kLabel, "", ""},
          {"按钮1", kButton, "", "确定"},
          {"按钮2", kButton, "", "取消"},
          {"时钟1", kTimer, "", ""},
          {"通用对话框1", kFileDialog, "", ""}}},
    };
    for (const Window& w : windows) {
        EXPECT_STREQ(w.def.caption, w.caption);
        // All three windows are placed at 50,50, and only the size differs.
        EXPECT_EQ((std::vector<int32_t>{w.def.left, w.def.top, w.def.width, w.def.height}),
                  (std::vector<int32_t>{50, 50, w.width, w.height}))
            << w.caption;
        expectControls(w.def, w.controls);
    }

    struct Geometry {
        const WindowDef& def;
        const char* name;
        int32_t left, top, width, height;
    };
    const Geometry places[] = {
        {aboutWindow(), "图片框1", 32, 8, 310, 139},     {aboutWindow(), "超级链接框1", 74, 176, 192, 24},
        {aboutWindow(), "按钮1", 129, 208, 80, 32},      {mailWindow(), "标签1", 24, 16, 48, 56},
        {mailWindow(), "编辑框2", 75, 40, 453, 208},     {mailWindow(), "编辑框3", 94, 266, 434, 20},
        {mailWindow(), "标签3", 288, 297, 240, 24},      {importWindow(), "超级列表框1", 8, 16, 200, 188},
        {importWindow(), "按钮2", 216, 192, 80, 32},     {importWindow(), "时钟1", 232, 56, 26, 26},
        {importWindow(), "通用对话框1", 336, 8, 26, 26},
    };
    for (const Geometry& g : places) {
        const ControlDef* c = findControl(g.def, g.name);
        ASSERT_NE(c, nullptr) << g.def.caption << ":" << g.name;
        EXPECT_EQ((std::vector<int32_t>{c->left, c->top, c->width, c->height}),
                  (std::vector<int32_t>{g.left, g.top, g.width, g.height}))
            << g.def.caption << ":" << g.name;
    }

    const ControlDef* body = findControl(mailWindow(), "编辑框2");
    // The mail body must carry the multi-line flag, and the mail window's first label must wrap.
    EXPECT_NE(body->flags & kMultiLine, 0u) << "the mail body is multi-line";
    EXPECT_NE(findControl(mailWindow(), "标签1")->flags & kWrap, 0u);
    const ControlDef* timer = findControl(importWindow(), "时钟1");
    // The timer is stored hidden and with initial 0, and the file dialog is stored hidden too.
    EXPECT_EQ(timer->flags & kVisible, 0u);
    EXPECT_EQ(timer->initial, 0) << "the timer is stored stopped";
    EXPECT_EQ(findControl(importWindow(), "通用对话框1")->flags & kVisible, 0u);
    const ControlDef* names = findControl(importWindow(), "超级列表框1");
    // The import list stores one column with an empty caption, and that column is 150 wide.
    EXPECT_EQ(itemsOf(*names), std::vector<std::string>{""});
    EXPECT_EQ(names->widths[0], 150);
}

TEST(WindowDefinitions, IdentifiersAndNames) {
    const WindowDef* all[] = {&mainWindow(), &aboutWindow(), &mailWindow(), &importWindow()};
    std::set<uint32_t> ids;
    // serial runs from 1 to 4 and indexes all[serial - 1], so the main window is serial 1.
    for (int serial = 1; serial <= 4; ++serial) {
        const WindowDef& w = *all[serial - 1];
        EXPECT_EQ(w.id, kWindowIdBase + serial) << w.caption;
        // Each window's formId is that base plus its serial.
        EXPECT_EQ(w.formId, 0x19010000u + serial) << w.caption;
        std::set<std::string> names;
        for (int i = 0; i < w.controlCount; ++i) {
            const ControlDef& c = w.controls[i];
            EXPECT_TRUE(names.insert(c.name).second) << w.caption << ": name repeated: " << c.name;
            // ids is shared across the four windows, so control ids must be unique in the whole
            // program, not just in their window.
            EXPECT_TRUE(ids.insert(c.id).second) << w.caption << ": id repeated: " << c.name;
            // Menu ids use kMenuIdBase and every other control uses kControlIdBase, both checked
            // in the high 16 bits.
            uint32_t base = c.kind == kMenuItem ? kMenuIdBase : kControlIdBase;
            EXPECT_EQ(c.id & 0xFFFF0000u, base) << w.caption << ":" << c.name;
        }
    }
    // The image hands them to the runtime in this order.
    const ProgramImage& image = programImage();
    ASSERT_EQ(image.windowCount, 4u);
    // Compares addresses, so the image must point at these same definitions.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.windows[i], all[i]) << "window " << i;
}

// Which events each control handles; anything not listed has no handler.
TEST(WindowDefinitions, EventBindings) {
    struct Row {
        const WindowDef& def;
        const char* name;  // null: the window itself
        std::set<int32_t> events;
    };
    const std::set<int32_t> clicked = {kEvClicked};
    const std::set<int32_t> timeBox = {kEvKeyDown, kEvFocus, kEvMouseUp, kEvRightDown};
    const Row rows[] = {
        {mainWindow(), nullptr, {kEvCreated}},
        {mainWindow(), "目录树1", {kEvChanged}},
        {mainWindow(),
         "超级列表框1",
         {kEvSelectionChanged, kEvRightClicked, kEvEditFinished, kEvColumnClicked, kEvDoubleClick}},
        {mainWindow(), "组合框1", {kEvChanged}},
        {mainWindow(), "单选框1", clicked},
        {mainWindow(), "单选框2", clicked},
        {mainWindow(), "单选框3", clicked},
        {mainWindow(), "单选框4", clicked},
        {mainWindow(), "单选框5", clicked},
        {mainWindow(), "单选框14", clicked},
        {mainWindow(), "单选框15", clicked},
        {mainWindow(), "单选框16", clicked},
        {mainWindow(), "选择框1", clicked},
        {mainWindow(), "选择框6", clicked},
        {mainWindow(), "选择框7", clicked},
        {mainWindow(), "编辑框3", timeBox},
        {mainWindow(), "编辑框", timeBox},
        {mainWindow(), "组合框3", {kEvChanged}},
        {mainWindow(), "组合框4", {kEvChanged}},
        {mainWindow(), "编辑框5", {kEvChanged}},
        {mainWindow(), "编辑框6", {kEvChanged}},
        {mainWindow(), "按钮1", clicked},
        {mainWindow(), "按钮2", clicked},
        {mainWindow(), "按钮3", clicked},
        {mainWindow(), "按钮4", clicked},
        {mainWindow(), "按钮5", clicked},
        {mainWindow(), "按钮6", clicked},
        {mainWindow(), "按钮7", clicked},
        {mainWindow(), "按钮8", clicked},
        {aboutWindow(), "按钮1", clicked},
        {mailWindow(), "按钮1", clicked},
        {mailWindow(), "按钮2", clicked},
        {mailWindow(), "标签3", {kEvMouseDown}},
        {importWindow(), nullptr, {kEvCreated}},
        {importWindow(), "按钮1", clicked},
        {importWindow(), "按钮2", clicked},
        {importWindow(), "时钟1", {kEvChanged}},
    };
    // Collects the events of n bindings into a set and expects every handler to be non-null. A
    // repeated event collapses into one entry.
    auto eventsOf = [](const EventBinding* b, int32_t n) {
        std::set<int32_t> s;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_NE(b[i].handler, nullptr);
            s.insert(b[i].event);
        }
        return s;
    };
    for (const Row& r : rows) {
        const char* where = r.name ? r.name : "(window)";
        // A row without a name checks the window's own bindings.
        if (!r.name) {
            EXPECT_EQ(eventsOf(r.def.events, r.def.eventCount), r.events) << r.def.caption << ":" << where;
            continue;
        }
        const ControlDef* c = findControl(r.def, r.name);
        ASSERT_NE(c, nullptr) << r.def.caption << ":" << where;
        EXPECT_EQ(eventsOf(c->events, c->eventCount), r.events) << r.def.caption << ":" << where;
    }
    // Checks the other direction: any non-menu control with at least one binding must have a row
    // above.
    const WindowDef* all[] = {&mainWindow(), &aboutWindow(), &mailWindow(), &importWindow()};
    for (const WindowDef* w : all) {
        for (int i = 0; i < w->controlCount; ++i) {
            const ControlDef& c = w->controls[i];
            // Menu items are skipped, because MenuBarItemsInOrder counts their bindings.
            if (c.kind == kMenuItem || c.eventCount == 0) continue;
            bool listed = false;
            for (const Row& r : rows) listed |= &r.def == w && r.name && std::string(r.name) == c.name;
            EXPECT_TRUE(listed) << w->caption << ":" << c.name << " has a handler it should not";
        }
    }
    // The about and mail windows have no window-level handlers, and the import window's created
    // handler is in the rows.
    EXPECT_EQ(aboutWindow().eventCount, 0);
    EXPECT_EQ(mailWindow().eventCount, 0);
}

// ---- the main window once the created handler has run ---------------------

TEST(StartUp, MainWindowStateAfterCreatedHandler) {
    Program p;
    // ASSERT stops the test when start-up itself fails, because every state below depends on it.
    ASSERT_EQ(p.run(), 0);
    EXPECT_TRUE(p.rt.errors().empty());
    EXPECT_TRUE(p.rt.shown().empty()) << "start-up shows no message";
    EXPECT_TRUE(p.rt.modalsShown().empty());
    // The created handler makes the window visible.
    EXPECT_TRUE(p.rt.window(kMain).visible) << "the created handler shows the window";
    EXPECT_EQ(p.main("高级选择夹1").page, 0);
    EXPECT_EQ(p.main("高级选择夹1").displayMode, 1);

    struct Check {
        const char* name;
        bool checked;
    };
    // Start-up states of the radios and check boxes. 单选框1, 6, 9 and 15 lead their groups, and
    // 选择框1, 2 and 8 are checked.
    const Check checks[] = {
        {"单选框1", true},   {"单选框2", false},  {"单选框3", false},  {"单选框4", false},  {"单选框5", false},
        {"单选框14", false}, {"单选框6", true},   {"单选框7", false},  {"单选框8", false},  {"单选框13", false},
        {"单选框9", true},   {"单选框10", false}, {"单选框11", false}, {"单选框12", false}, {"单选框15", true},
        {"单选框16", false}, {"选择框1", true},   {"选择框2", true},   {"选择框3", false},  {"选择框4", false},
        {"选择框5", false},  {"选择框6", false},  {"选择框7", false},  {"选择框8", true},
    };
    for (const Check& c : checks) EXPECT_EQ(p.main(c.name).checked, c.checked) << c.name;

    struct Item {
        const char* name;
        int32_t item;
        const char* text;
    };
    // 组合框1 starts on item 1 and the others on item 0. 组合框4 stores no items and is left out.
    const Item items[] = {
        {"组合框1", 1, "所有文件"}, {"组合框2", 0, "gif"}, {"组合框3", 0, "123"}, {"组合框5", 0, "标题"}};
    for (const Item& i : items) {
        EXPECT_EQ(p.main(i.name).currentItem, i.item) << i.name;
        EXPECT_EQ(p.main(i.name).text, i.text) << i.name;
    }

    struct Enabled {
        const char* name;
        bool disabled;
    };
    const Enabled states[] = {
        {"日期框1", true},  {"编辑框3", true},  {"日期框2", true},  {"编辑框", true},   {"编辑框8", true},
        {"编辑框10", true}, {"编辑框7", false}, {"编辑框9", false}, {"选择框2", false}, {"选择框5", false},
    };
    // Covers the time boxes, the delete pair and two of the attribute boxes.
    for (const Enabled& s : states) EXPECT_EQ(p.main(s.name).disabled, s.disabled) << s.name;

    EXPECT_EQ(p.main("编辑框3").text, "12:00:00");
    EXPECT_EQ(p.main("编辑框").text, "12:00:00");
    EXPECT_EQ(p.main("编辑框5").text, "1");
    EXPECT_EQ(p.main("状态条1").parts, (std::vector<std::string>{"总文件数", "选中文件数", "信息"}));
    // The list's items are its column captions, as stored.
    EXPECT_EQ(p.main("超级列表框1").items, (std::vector<std::string>{"原名称", "新名称", "类型", "大小", "修改时间"}));
    // The list stays empty until the tree reports a folder.
    EXPECT_TRUE(p.main("超级列表框1").rows().empty()) << "no folder is listed before the tree reports one";
    EXPECT_FALSE(p.main("超文本浏览框1").visible);
}

}  // namespace
}  // namespace vel::ui::test
