// The three small modal windows: about, write to the author, and the import
// of a new-name list. Each showing builds them afresh from these rows.
#include "image/program.h"
#include "ui/handlers.h"
#include "ui/window_builder.h"
#include "ui/window_defs.h"

namespace vel::ui {

namespace {

// Control serials per window, so identifiers stay unique across the program.
constexpr uint32_t kAboutControls = 101;
constexpr uint32_t kMailControls = 201;
constexpr uint32_t kImportControls = 301;
constexpr uint32_t kNoMenus = 0;

const char* const kImportColumns[] = {""};
const int32_t kImportColumnWidths[] = {150};

const WindowDef& describeAbout(WindowBuilder& b) {
    // The banner is drawn by the picture box itself; no picture is stored.
    b.control("图片框1", kPictureBox, {32, 8, 310, 139}, nullptr);
    b.control("标签1", kLabel, {82, 152, 184, 24}, nullptr, "Vellorin文件批量更名 V1.0.1");
    // Opens its target by itself; no handler.
    b.control("超级链接框1", kHyperlink, {74, 176, 192, 24}, nullptr, "Vellorin软件工作室").target(kForumAddress);
    b.control("按钮1", kButton, {129, 208, 80, 32}, nullptr, "确定").on(kEvClicked, on::aboutOkClicked);
    return b.finish();
}

const WindowDef& describeMail(WindowBuilder& b) {
    b.control("标签1", kLabel, {24, 16, 48, 56}, nullptr, "标题:\r\n\r\n正文:").style(kWrap);
    b.control("编辑框1", kEditBox, {75, 11, 453, 20}, nullptr);
    b.control("编辑框2", kEditBox, {75, 40, 453, 208}, nullptr).style(kMultiLine);
    b.control("标签2", kLabel, {21, 264, 67, 24}, nullptr, "发信人地址:");
    b.control("编辑框3", kEditBox, {94, 266, 434, 20}, nullptr);
    b.control("按钮1", kButton, {96, 296, 80, 28}, nullptr, "发信").on(kEvClicked, on::sendMailClicked);
    b.control("按钮2", kButton, {192, 296, 80, 28}, nullptr, "退出").on(kEvClicked, on::mailExitClicked);
    b.control("标签3", kLabel, {288, 297, 240, 24}, nullptr).on(kEvMouseDown, on::mailStatusPressed);
    return b.finish();
}

const WindowDef& describeImport(WindowBuilder& b) {
    b.onWindow(kEvCreated, on::importCreated);
    b.control(importwin::kNameList, kReportList, {8, 16, 200, 188}, nullptr)
        .items(kImportColumns, 1)
        .widths(kImportColumnWidths);
    // Room for the count and, below it, how to rename by the names.
    b.control(importwin::kCountLabel, kLabel, {8, 208, 200, 52}, nullptr).style(kWrap);
    b.control("按钮1", kButton, {216, 152, 80, 32}, nullptr, "确定").on(kEvClicked, on::importOkClicked);
    b.control("按钮2", kButton, {216, 192, 80, 32}, nullptr, "取消").on(kEvClicked, on::importCancelClicked);
    // Stopped until the created handler gives up and needs the window closed.
    b.control(importwin::kCloseTimer, kTimer, {232, 56, 26, 26}, nullptr)
        .hidden()
        .initial(0)
        .on(kEvChanged, on::importTimerElapsed);
    b.control(importwin::kFileDialog, kFileDialog, {336, 8, 26, 26}, nullptr).hidden();
    return b.finish();
}

}  // namespace

const WindowDef& aboutWindow() {
    static WindowBuilder b(2, "关于", {50, 50, 380, 283}, kAboutControls, kNoMenus);
    static const WindowDef& def = describeAbout(b);
    return def;
}

const WindowDef& mailWindow() {
    static WindowBuilder b(3, "给作者写信", {50, 50, 560, 364}, kMailControls, kNoMenus);
    static const WindowDef& def = describeMail(b);
    return def;
}

const WindowDef& importWindow() {
    static WindowBuilder b(4, "导入文件名列表", {50, 50, 307, 293}, kImportControls, kNoMenus);
    static const WindowDef& def = describeImport(b);
    return def;
}

}  // namespace vel::ui
