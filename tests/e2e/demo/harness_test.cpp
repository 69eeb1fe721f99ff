// The harness against a window program of its own (demo_app.cpp), whose
// every action shows in its status bar: what the harness reads and does
// across the process boundary is what a user would see and do.
#include <gtest/gtest.h>

#include "harness.h"

namespace vel::e2e {
namespace {

// Each test starts the demo program named by VEL_E2E_DEMO, with a fresh temporary folder as its
// working folder, in SetUp. SetUp then waits for the main window and finds the list and the status
// bar. Each test drives the demo only through harness calls and checks the outcome in the demo's
// controls, its status bar parts or its exit code. Destroying program_ ends the demo after each
// test.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // windowsPath turns a slash-rooted path into a Z: drive path.
        std::wstring exe = windowsPath(environment(L"VEL_E2E_DEMO"));
        ASSERT_FALSE(exe.empty()) << "VEL_E2E_DEMO names the demo program";
        program_ = std::make_unique<Program>(exe, folder_.path());
        ASSERT_TRUE(program_->running()) << "CreateProcess error " << program_->startError();
        main_ = program_->waitWindow(L"E2E演示窗口", 30000);
        ASSERT_NE(main_, nullptr);
        // The list view is the one whose top-left corner is at 0,0 in the main window's client
        // area.
        list_ = findAt(main_, L"SysListView32", 0, 0);
        status_ = findClass(main_, L"msctls_statusbar32");
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(status_, nullptr);
    }

    // Declared before program_, so it is destroyed after it: the demo is ended before its working
    // folder is removed.
    TempFolder folder_{L"vel-e2e-demo"};
    std::unique_ptr<Program> program_;
    HWND main_ = nullptr, list_ = nullptr, status_ = nullptr;
};

TEST_F(DemoTest, FindsControlsByPlaceCaptionAndNeighbour) {
    HWND preview = findByText(main_, L"Button", L"预览");
    ASSERT_NE(preview, nullptr);
    RECT r = rectIn(preview, main_);
    EXPECT_EQ(r.left, 310);
    EXPECT_EQ(r.top, 40);
    // 2 pixels off on each axis still finds the button; 20 pixels to the right finds nothing.
    EXPECT_EQ(findAt(main_, L"Button", 312, 38), preview) << "within the tolerance";
    EXPECT_EQ(findAt(main_, L"Button", 330, 40), nullptr) << "beyond the tolerance";
    // The edit lies 30 pixels above the button: 40 - 30 = 10.
    EXPECT_EQ(findNear(main_, preview, L"Edit", 0, -30), findAt(main_, L"Edit", 310, 10));
    EXPECT_NE(findAt(main_, L"Edit", 310, 10), nullptr);
    EXPECT_EQ(findByText(main_, L"Static", L"预览"), nullptr) << "the class must match too";
}

TEST_F(DemoTest, MenuExitEndsWithTheProgramsExitCode) {
    EXPECT_FALSE(chooseMenu(main_, L"没有这项"));
    std::vector<std::wstring> menu = menuCaptions(main_);
    EXPECT_NE(std::find(menu.begin(), menu.end(), L"编辑>更多>全选"), menu.end()) << "submenus are walked";
    // The raw caption "退出(&X)\tAlt+F4" must reduce to "退出" for this to match.
    ASSERT_TRUE(chooseMenu(main_, L"退出")) << "the shortcut and the mnemonic are not part of the caption";
    ASSERT_TRUE(program_->waitExit());
    // The demo's exit code for this item.
    EXPECT_EQ(program_->exitCode(), 7u);
}

TEST_F(DemoTest, ReadsAndSelectsListRowsAcrossProcesses) {
    ListView list(list_);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.column(0), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"乗.txt", L"c.log"}));
    EXPECT_EQ(list.rowOf(L"乗.txt"), 2);
    EXPECT_EQ(list.rowOf(L"none"), -1);
    ASSERT_TRUE(list.select(0));
    ASSERT_TRUE(list.select(2));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.selectedCount(), 2);
    // Selecting across processes still sends LVN_ITEMCHANGED to the demo, which rewrites part 1.
    EXPECT_EQ(statusText(status_, 1), L"被选择数:2") << "the owner was told of the change";
    ASSERT_TRUE(list.select(0, false));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));

    ASSERT_TRUE(chooseMenu(main_, L"全选"));
    // chooseMenu posts the command, so the selection is polled until the demo has run it.
    EXPECT_TRUE(waitFor([&] { return list.selectedCount() == 4; }));
}

TEST_F(DemoTest, TypesClicksAndSeesTheFocus) {
    HWND edit = findAt(main_, L"Edit", 310, 10);
    ASSERT_TRUE(setText(edit, L"新名字"));
    EXPECT_EQ(text(edit), L"新名字");
    ListView list(list_);
    list.select(1);
    ASSERT_TRUE(click(findByText(main_, L"Button", L"预览")));
    // Only row 1 was selected, so only row 1 gets the edit's text.
    EXPECT_EQ(list.column(1), (std::vector<std::wstring>{L"", L"新名字", L"", L""}));
    EXPECT_EQ(focusOf(main_), list_);
}

TEST_F(DemoTest, AnswersQuestionBoxes) {
    struct Case {
        int button;
        const wchar_t* shown;
    } cases[] = {{IDNO, L"否"}, {IDYES, L"是"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Posted, so this returns while the demo is still inside MessageBoxW.
        clickLater(findByText(main_, L"Button", L"确认"));
        MessageBoxView box = waitMessageBox(program_->pid());
        ASSERT_NE(box.box, nullptr);
        EXPECT_EQ(box.caption, L"问题");
        EXPECT_EQ(box.text, L"继续吗?");
        // A Yes/No box has no control with the id IDOK, so answer finds nothing to click.
        EXPECT_FALSE(answer(box, IDOK)) << "a Yes/No box has no OK";
        ASSERT_TRUE(answer(box, c.button));
        EXPECT_TRUE(program_->waitWindowGone(box.box));
        EXPECT_TRUE(waitFor([&] { return statusText(status_, 2) == c.shown; })) << statusText(status_, 2);
    }
}

TEST_F(DemoTest, ModalWindowDisablesItsOwnerUntilClosed) {
    ASSERT_TRUE(chooseMenu(main_, L"关于"));
    HWND about = program_->waitWindow(L"关于");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(waitFor([&] { return !IsWindowEnabled(main_); }));
    HWND ok = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ok = findByText(about, L"Button", L"确定")) != nullptr; }));
    ASSERT_TRUE(click(ok));
    EXPECT_TRUE(program_->waitWindowGone(about));
    EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(main_) != 0; }));
}

TEST_F(DemoTest, RadiosComboAndStatusParts) {
    HWND one = findByText(main_, L"Button", L"页一"), two = findByText(main_, L"Button", L"页二");
    HWND labelOne = findByText(main_, L"Static", L"第一页"), labelTwo = findByText(main_, L"Static", L"第二页");
    EXPECT_TRUE(checked(one));
    ASSERT_TRUE(click(two));
    EXPECT_TRUE(checked(two));
    EXPECT_FALSE(checked(one));
    EXPECT_TRUE(IsWindowVisible(labelTwo));
    EXPECT_FALSE(IsWindowVisible(labelOne));

    HWND combo = findAt(main_, L"ComboBox", 310, 72);
    EXPECT_EQ(text(combo), L"甲");
    ASSERT_TRUE(chooseComboItem(combo, L"*.txt"));
    EXPECT_EQ(statusText(status_, 2), L"选了*.txt");
    EXPECT_EQ(text(combo), L"*.txt");
    // "丙" is not among the items, so the combo box reports no match.
    EXPECT_FALSE(chooseComboItem(combo, L"丙"));

    std::vector<int> parts = statusParts(status_);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], 100);
    EXPECT_EQ(parts[1], 200);
    EXPECT_EQ(statusText(status_, 0), L"零");
}

TEST_F(DemoTest, SelectsATreePathThroughItemsFilledOnExpansion) {
    HWND tree = findAt(main_, L"SysTreeView32", 0, 210);
    ASSERT_NE(tree, nullptr);
    // "C:" matches the root "本地磁盘 (C:)" through its "(C:)"; "vel" and "其他" only exist once their
    // parents have been expanded.
    ASSERT_TRUE(selectTreePath(tree, L"C:\\vel\\其他"));
    EXPECT_EQ(treeSelectionText(tree), L"其他");
    EXPECT_EQ(statusText(status_, 0), L"本地磁盘 (C:)\\vel\\其他") << "the owner was told of the selection";
    EXPECT_FALSE(selectTreePath(tree, L"C:\\vel\\missing"));
    // No root item matches "D:".
    EXPECT_FALSE(selectTreePath(tree, L"D:\\vel"));
}

// True without any picture when VEL_E2E_SCREENSHOTS is not set.
TEST_F(DemoTest, ScreenshotIsAnswered) { EXPECT_TRUE(screenshot(main_, L"demo")); }

}  // namespace
}  // namespace vel::e2e
