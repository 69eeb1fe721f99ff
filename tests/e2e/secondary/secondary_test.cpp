// The import and write-to-author windows of vellorin.exe as a user meets
// them: a real name list through the open dialog, the cancelled dialog that
// closes its window by itself, and the feedback mail sent to the loopback
// servers that tests/wine/mail/run.sh starts (VELLORIN_SMTP points there).
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.h"

namespace vel::e2e {
namespace {

const wchar_t kTitle[] = L"Vellorin文件批量更名 V1.0.1";
const wchar_t kImportTitle[] = L"导入文件名列表";
const wchar_t kMailTitle[] = L"给作者写信";
// The import window's word on how to rename by the names, below their count.
const wchar_t kHowTo[] = L"确定后选替换字符, 查找框留空, 效果预览或应用改名即按此改名";

std::string gbk(const std::wstring& s) {
    int n = WideCharToMultiByte(936, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(936, 0, s.c_str(), static_cast<int>(s.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::wstring portOf(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? fromUtf8(value) : L"";
}

// Starts the program with VELLORIN_SMTP set to `server` (none when empty).
class SecondaryTest : public ::testing::Test {
protected:
    void start(const std::wstring& server) {
        std::wstring exe = windowsPath(environment(L"VEL_E2E_PROGRAM"));
        std::wstring core = windowsPath(environment(L"VEL_E2E_CORELIB"));
        ASSERT_FALSE(exe.empty() || core.empty()) << "VEL_E2E_PROGRAM and VEL_E2E_CORELIB name the program";
        ASSERT_TRUE(CopyFileW(exe.c_str(), (folder_.path() + L"\\vellorin.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(core.c_str(), (folder_.path() + L"\\corelib.lbr").c_str(), FALSE));
        SetEnvironmentVariableW(L"VELLORIN_SMTP", server.empty() ? nullptr : server.c_str());
        program_ = std::make_unique<Program>(folder_.path() + L"\\vellorin.exe", folder_.path());
        SetEnvironmentVariableW(L"VELLORIN_SMTP", nullptr);
        ASSERT_TRUE(program_->running()) << "CreateProcess error " << program_->startError();
        main_ = program_->waitWindow(kTitle, 30000);
        ASSERT_NE(main_, nullptr) << "no main window";
    }

    void TearDown() override {
        if (program_ && program_->running() && main_ && chooseMenu(main_, L"退出")) program_->waitExit();
        program_.reset();
        if (!fixture_.empty()) removeTree(fixture_);
    }

    // A folder of three files, listed in the main window.
    void listFixture() {
        fixture_ = L"C:\\vel-e2e\\" + fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        removeTree(fixture_);
        ASSERT_TRUE(makeFolders(fixture_));
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) ASSERT_TRUE(writeFile(fixture_ + L"\\" + name, "x"));
        ASSERT_TRUE(selectTreePath(findAt(main_, L"SysTreeView32", 0, 0), fixture_));
        ASSERT_TRUE(waitFor([&] { return list().count() == 3; })) << list().count() << " rows";
    }

    ListView list() const { return ListView(findAt(main_, L"SysListView32", 208, 0)); }

    // Clicks "导入文件名列表" and waits for its open dialog.
    MessageBoxView openImport() {
        clickLater(findByText(main_, L"Button", L"导入文件名列表"));
        return waitMessageBox(program_->pid());
    }

    // Chooses the name list `path` in the open dialog that 导入文件名列表
    // shows; `window` gets the import window that lists it.
    void openNameList(const std::wstring& path, HWND& window) {
        MessageBoxView dialog = openImport();
        ASSERT_NE(dialog.box, nullptr) << "no open dialog";
        // The file name box of the open dialog (a combo box in the Explorer style).
        HWND name = GetDlgItem(dialog.box, 0x47C);
        if (!name) name = GetDlgItem(dialog.box, 0x480);
        ASSERT_NE(name, nullptr);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ASSERT_TRUE(answer(dialog, IDOK));
        window = program_->waitWindow(kImportTitle);
        ASSERT_NE(window, nullptr);
    }

    // Imports a name list of `text` (GBK) through the open dialog and "确定".
    void importNames(const std::wstring& text) {
        std::wstring names = folder_.path() + L"\\新名称.txt";
        ASSERT_TRUE(writeFile(names, gbk(text)));
        HWND window = nullptr;
        ASSERT_NO_FATAL_FAILURE(openNameList(names, window));
        ASSERT_TRUE(click(findByText(window, L"Button", L"确定")));
        ASSERT_TRUE(program_->waitWindowGone(window));
    }

    HWND button(const wchar_t* caption) const { return findByText(main_, L"Button", caption); }
    std::wstring info() const { return statusText(findClass(main_, L"msctls_statusbar32"), 2); }

    // Clicks the header of `column` and waits for the rows to stand as `rows`.
    void sortBy(int column, const std::vector<std::wstring>& rows) {
        ASSERT_TRUE(list().clickHeader(column));
        ASSERT_TRUE(waitFor([&] { return list().column(0) == rows; })) << testing::PrintToString(list().column(0));
    }

    TempFolder folder_{L"vel-e2e-secondary"};
    std::wstring fixture_;
    std::unique_ptr<Program> program_;
    HWND main_ = nullptr;
};

using ImportTest = SecondaryTest;

TEST_F(ImportTest, NameListFillsTheNewNameColumnByPosition) {
    ASSERT_NO_FATAL_FAILURE(start(L""));
    ASSERT_NO_FATAL_FAILURE(listFixture());
    std::wstring names = folder_.path() + L"\\新名称.txt";
    ASSERT_TRUE(writeFile(names, gbk(L"甲.txt\r\n\r\n乙.txt\r\n多余.txt\r\n")));

    HWND window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNameList(names, window));
    ListView shown(findClass(window, L"SysListView32"));
    EXPECT_TRUE(waitFor([&] { return shown.count() == 3; })) << shown.count();
    EXPECT_EQ(shown.column(0), (std::vector<std::wstring>{L"甲.txt", L"乙.txt", L"多余.txt"}));
    EXPECT_NE(findByText(window, L"", std::wstring(L"列表中新文件名数目：4\r\n") + kHowTo), nullptr);
    EXPECT_TRUE(screenshot(window, L"import"));

    ASSERT_TRUE(click(findByText(window, L"Button", L"确定")));
    EXPECT_TRUE(program_->waitWindowGone(window));
    EXPECT_EQ(list().column(1), (std::vector<std::wstring>{L"甲.txt", L"", L"乙.txt"}));
    EXPECT_EQ(folderNames(fixture_), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
}

// Imported into a list sorted down, then shown sorted up: the names stay
// with their files, and 应用改名 with an empty find box renames each file to
// the name beside it; undo restores the folder.
TEST_F(ImportTest, ImportedNamesRenameASortedListAndUndo) {
    ASSERT_NO_FATAL_FAILURE(start(L""));
    ASSERT_NO_FATAL_FAILURE(listFixture());
    ASSERT_NO_FATAL_FAILURE(sortBy(0, {L"a.txt", L"b.txt", L"c.txt"}));
    ASSERT_NO_FATAL_FAILURE(sortBy(0, {L"c.txt", L"b.txt", L"a.txt"}));
    ASSERT_NO_FATAL_FAILURE(importNames(L"甲.txt\r\n\r\n乙.txt\r\n"));
    ASSERT_NO_FATAL_FAILURE(sortBy(0, {L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_EQ(list().column(1), (std::vector<std::wstring>{L"乙.txt", L"", L"甲.txt"}));

    ASSERT_TRUE(click(button(L"全选")));
    clickLater(button(L"应用改名"));
    MessageBoxView box = waitMessageBox(program_->pid());
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.text, L"确定要按导入的文件名改名吗?强烈建议改名前预览.");
    ASSERT_TRUE(answer(box, IDYES));
    EXPECT_TRUE(waitFor([&] {
        return folderNames(fixture_) == std::vector<std::wstring>{L"b.txt", L"乙.txt", L"甲.txt"};
    })) << testing::PrintToString(folderNames(fixture_));
    EXPECT_TRUE(waitFor([&] { return info() == L"按导入的文件名改名: 成功 2 个, 名称不变 1 个"; }))
        << testing::PrintToString(info());
    EXPECT_EQ(list().column(1), (std::vector<std::wstring>{L"", L"", L""})) << "listed again: no imported names";

    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] {
        return folderNames(fixture_) == std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"};
    })) << testing::PrintToString(folderNames(fixture_));
}

// The rows the names were bound to are gone after a relisting: a preview
// with an empty find box then changes nothing.
TEST_F(ImportTest, ARelistingDropsTheImportedNames) {
    ASSERT_NO_FATAL_FAILURE(start(L""));
    ASSERT_NO_FATAL_FAILURE(listFixture());
    ASSERT_NO_FATAL_FAILURE(importNames(L"甲.txt\r\n乙.txt\r\n"));
    ASSERT_EQ(list().column(1), (std::vector<std::wstring>{L"甲.txt", L"乙.txt", L""}));
    ASSERT_TRUE(chooseMenu(main_, L"刷新"));
    EXPECT_TRUE(waitFor([&] {
        return list().column(1) == std::vector<std::wstring>{L"", L"", L""};
    })) << testing::PrintToString(list().column(1));
    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_TRUE(click(button(L"效果预览")));
    EXPECT_EQ(info(), L"预览: 将改名 0 个, 名称不变 3 个");
    EXPECT_EQ(list().column(1), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
}

// The import window ignored Enter and Esc, and its focus started on the
// window itself.
TEST_F(ImportTest, EnterTakesTheNamesAndEscCancels) {
    ASSERT_NO_FATAL_FAILURE(start(L""));
    ASSERT_NO_FATAL_FAILURE(listFixture());
    std::wstring names = folder_.path() + L"\\新名称.txt";
    ASSERT_TRUE(writeFile(names, gbk(L"甲.txt\r\n乙.txt\r\n")));
    struct Case {
        WORD key;
        std::vector<std::wstring> newNames;
    } cases[] = {{VK_ESCAPE, {L"", L"", L""}}, {VK_RETURN, {L"甲.txt", L"乙.txt", L""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HWND window = nullptr;
        ASSERT_NO_FATAL_FAILURE(openNameList(names, window));
        ASSERT_TRUE(waitFor([&] { return ListView(findClass(window, L"SysListView32")).count() == 2; }));
        HWND ok = findByText(window, L"Button", L"确定");
        EXPECT_TRUE(waitFor([&] { return focusOf(window) == ok; })) << "the focus starts on 确定";
        ASSERT_TRUE(pressKeys(window, {c.key}));
        EXPECT_TRUE(program_->waitWindowGone(window));
        EXPECT_EQ(list().column(1), c.newNames);
    }
}

TEST_F(ImportTest, CancelledDialogClosesTheWindowByItself) {
    ASSERT_NO_FATAL_FAILURE(start(L""));
    ASSERT_NO_FATAL_FAILURE(listFixture());
    MessageBoxView dialog = openImport();
    ASSERT_NE(dialog.box, nullptr) << "no open dialog";
    ASSERT_TRUE(answer(dialog, IDCANCEL));
    EXPECT_TRUE(waitFor([&] { return program_->window(kImportTitle) == nullptr && IsWindowEnabled(main_); }))
        << "the import window should go by itself";
    EXPECT_EQ(list().column(1), (std::vector<std::wstring>{L"", L"", L""}));
    EXPECT_TRUE(program_->running());
}

class MailTest : public SecondaryTest {
protected:
    void openMail(const char* portVariable) {
        ASSERT_NO_FATAL_FAILURE(start(L"127.0.0.1:" + portOf(portVariable)));
        ASSERT_TRUE(chooseMenu(main_, L"给作者写信"));
        window_ = program_->waitWindow(kMailTitle);
        ASSERT_NE(window_, nullptr);
        subject_ = findAt(window_, L"Edit", 75, 11);
        body_ = findAt(window_, L"Edit", 75, 40);
        contact_ = findAt(window_, L"Edit", 94, 266);
        status_ = findAt(window_, L"Static", 288, 297);
        send_ = findByText(window_, L"Button", L"发信");
        ASSERT_TRUE(subject_ && body_ && contact_ && status_ && send_);
    }

    // Clicks "发信" and waits until the status label says something other
    // than "正在发送...". The window answers while it sends, so a read of
    // the label (its length, then its text) can straddle the change: only
    // two reads that agree count.
    std::wstring sendAndWait() {
        clickLater(send_);
        std::wstring said;
        waitFor(
            [&] {
                said = text(status_);
                return !said.empty() && said != L"正在发送..." && said == text(status_);
            },
            60000);
        return said;
    }

    HWND window_ = nullptr, subject_ = nullptr, body_ = nullptr, contact_ = nullptr, status_ = nullptr, send_ = nullptr;
};

TEST_F(MailTest, EmptyBodyAndEmptyContactAreAskedAbout) {
    ASSERT_NO_FATAL_FAILURE(openMail("VEL_SMTP_PORT"));
    ASSERT_TRUE(setText(body_, L"   "));
    clickLater(send_);
    MessageBoxView box = waitMessageBox(program_->pid());
    EXPECT_EQ(box.text, L"正文内容不能为空");
    ASSERT_TRUE(answer(box, IDOK));

    ASSERT_TRUE(setText(body_, L"正文"));
    ASSERT_TRUE(waitFor([&] { return messageBox(program_->pid()).box == nullptr; }));
    clickLater(send_);
    box = waitMessageBox(program_->pid());
    EXPECT_EQ(box.text, L"您不想留下联系地址吗?选择是继续发信,选择否返回输入联系方式");
    ASSERT_TRUE(answer(box, IDNO));
    ASSERT_TRUE(waitFor([&] { return messageBox(program_->pid()).box == nullptr; }));
    EXPECT_EQ(text(status_), L"");
}

// Enter in the body starts a new line; Esc closes the window, as it did.
TEST_F(MailTest, EnterInTheBodyIsANewLineAndEscCloses) {
    ASSERT_NO_FATAL_FAILURE(openMail("VEL_SMTP_PORT"));
    postClick(body_, POINT{5, 5});
    ASSERT_TRUE(waitFor([&] { return focusOf(window_) == body_; }));
    struct Step {
        WORD key;
        const wchar_t* body;
    } steps[] = {{'A', L"a"}, {VK_RETURN, L"a\r\n"}, {'B', L"a\r\nb"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(pressKeys(window_, {s.key}));
        EXPECT_TRUE(waitFor([&] { return text(body_) == s.body; })) << testing::PrintToString(text(body_));
    }
    EXPECT_TRUE(IsWindow(window_));
    ASSERT_TRUE(pressKeys(window_, {VK_ESCAPE}));
    EXPECT_TRUE(program_->waitWindowGone(window_));
}

TEST_F(MailTest, MailArrivesAndTheLabelSaysSo) {
    ASSERT_NO_FATAL_FAILURE(openMail("VEL_SMTP_PORT"));
    ASSERT_TRUE(setText(subject_, L"关于批量更名"));
    ASSERT_TRUE(setText(body_, L"很好用,谢谢!"));
    ASSERT_TRUE(setText(contact_, L"me@example.org"));
    EXPECT_EQ(sendAndWait(), L"发送成功!");
    std::wstring kept = windowsPath(environment(L"VEL_MAIL_DIR")) + L"\\1.";
    EXPECT_EQ(readFile(kept + L"subject"), gbk(L"关于批量更名"));
    EXPECT_EQ(readFile(kept + L"body"), gbk(L"很好用,谢谢!\r\n\r\n发信人地址:me@example.org"));
}

TEST_F(MailTest, RefusedMailShowsItsReasonOnAClickOfTheLabel) {
    ASSERT_NO_FATAL_FAILURE(openMail("VEL_SMTP_REFUSING_PORT"));
    ASSERT_TRUE(setText(body_, L"正文"));
    ASSERT_TRUE(setText(contact_, L"me@example.org"));
    EXPECT_EQ(sendAndWait(), L"发送失败!点击查看失败原因.");
    PostMessageW(status_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(status_, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MessageBoxView box = waitMessageBox(program_->pid());
    EXPECT_EQ(box.caption, L"错误信息");
    EXPECT_EQ(box.text, L"指定发信人(MAIL FROM)失败: 554 5.7.1 no mail today");
    ASSERT_TRUE(answer(box, IDOK));
}

TEST_F(MailTest, ClosedPortSaysTheServerCouldNotBeReached) {
    ASSERT_NO_FATAL_FAILURE(openMail("VEL_SMTP_CLOSED_PORT"));
    ASSERT_TRUE(setText(body_, L"正文"));
    ASSERT_TRUE(setText(contact_, L"me@example.org"));
    EXPECT_EQ(sendAndWait(), L"连接发信服务器失败,请稍候再试.");
}

}  // namespace
}  // namespace vel::e2e
