// vellorin.exe as a user meets it: each test copies the program and
// corelib.lbr into a fresh folder (so the rename record beside the program is
// the test's own), builds a fixture folder on C:, starts the program, drives
// its main window by window messages and checks what the controls show and
// what happened on disk. Every test ends the program through "退出".
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "harness.h"

#include <commctrl.h>

namespace vel::e2e {
namespace {

const wchar_t kTitle[] = L"Vellorin文件批量更名 V1.0.1";
const wchar_t kRecordName[] = L"更名记录.dat";

struct Entry {
    std::wstring name;
    std::string content;  // a folder when "/"
};

std::vector<std::wstring> sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The program's own text form of a name (code page 936).
std::string gbk(const std::wstring& s) {
    int n = WideCharToMultiByte(936, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(936, 0, s.c_str(), static_cast<int>(s.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// The system's own words for an error code, as a program of this prefix gets them.
std::wstring systemWords(DWORD code) {
    wchar_t words[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, words, 512, nullptr);
    std::wstring s = words;
    while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
    return s;
}

// While it lives, no program opens http links: the prefix's class for them
// is moved aside (HKEY_CLASSES_ROOT is the prefix's own, shared by every
// window test), and put back at the end.
class NoBrowser {
public:
    NoBrowser() {
        HKEY saved = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kSaved, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &saved, nullptr)) return;
        ok_ = RegCopyTreeW(HKEY_CLASSES_ROOT, L"http", saved) == ERROR_SUCCESS &&
              RegDeleteTreeW(HKEY_CLASSES_ROOT, L"http") == ERROR_SUCCESS;
        RegCloseKey(saved);
    }
    ~NoBrowser() {
        HKEY http = nullptr;
        if (ok_ &&
            RegCreateKeyExW(HKEY_CLASSES_ROOT, L"http", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &http, nullptr) == 0) {
            RegCopyTreeW(HKEY_CURRENT_USER, kSaved, http);
            RegCloseKey(http);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kSaved);
    }
    NoBrowser(const NoBrowser&) = delete;
    NoBrowser& operator=(const NoBrowser&) = delete;
    bool ok() const { return ok_; }

private:
    static constexpr wchar_t kSaved[] = L"Software\\vel-e2e\\http";
    bool ok_ = false;
};

// "2006-05-04 09:03:05": the shape of a time stamp text.
bool isTimeStamp(const std::wstring& s) {
    const wchar_t shape[] = L"dddd-dd-dd dd:dd:dd";
    if (s.size() != 19) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (shape[i] == L'd' ? !std::iswdigit(s[i]) : s[i] != shape[i]) return false;
    return true;
}

class VellorinTest : public ::testing::Test {
protected:
    // The fixture folder's entries, made before the program starts.
    virtual std::vector<Entry> entries() const { return {}; }

    void SetUp() override {
        std::wstring exe = windowsPath(environment(L"VEL_E2E_PROGRAM"));
        std::wstring core = windowsPath(environment(L"VEL_E2E_CORELIB"));
        ASSERT_FALSE(exe.empty() || core.empty()) << "VEL_E2E_PROGRAM and VEL_E2E_CORELIB name the program";
        ASSERT_TRUE(CopyFileW(exe.c_str(), (programFolder_.path() + L"\\vellorin.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(core.c_str(), (programFolder_.path() + L"\\corelib.lbr").c_str(), FALSE));

        // A parameterised test's name holds a "/".
        std::wstring name = fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::replace(name.begin(), name.end(), L'/', L'-');
        fixture_ = L"C:\\vel-e2e\\" + name;
        removeTree(fixture_);
        ASSERT_TRUE(makeFolders(fixture_));
        for (const Entry& e : entries()) {
            std::wstring path = fixture_ + L"\\" + e.name;
            ASSERT_TRUE(e.content == "/" ? makeFolders(path) : writeFile(path, e.content));
        }

        ASSERT_NO_FATAL_FAILURE(start());
    }

    // Starts the copied program and finds its main window's controls.
    void start() {
        program_ = std::make_unique<Program>(programFolder_.path() + L"\\vellorin.exe", programFolder_.path());
        ASSERT_TRUE(program_->running()) << "CreateProcess error " << program_->startError();
        main_ = program_->waitWindow(kTitle, 30000);
        ASSERT_NE(main_, nullptr) << "no main window";
        list_ = findAt(main_, L"SysListView32", 208, 0);
        tree_ = findAt(main_, L"SysTreeView32", 0, 0);
        filter_ = findAt(main_, L"ComboBox", 686, 357);
        status_ = findClass(main_, L"msctls_statusbar32");
        ASSERT_NE(list_, nullptr) << "file list at (208, 0)";
        ASSERT_NE(tree_, nullptr) << "folder tree at (0, 0)";
        ASSERT_NE(filter_, nullptr) << "filter at (686, 357)";
        ASSERT_NE(status_, nullptr) << "status bar";
    }

    void TearDown() override {
        if (program_ && program_->running() && main_ && chooseMenu(main_, L"退出")) program_->waitExit();
        program_.reset();  // ends it if it is still there
        removeTree(fixture_);
    }

    HWND button(const wchar_t* caption) const { return findByText(main_, L"Button", caption); }
    HWND labelled(const wchar_t* caption) const { return findByText(main_, L"", caption); }
    std::wstring part(int i) const { return statusText(status_, i); }
    ListView list() const { return ListView(list_); }
    std::vector<std::wstring> names() const { return sorted(list().column(0)); }
    std::wstring record() const { return programFolder_.path() + L"\\" + kRecordName; }

    // Types the text 替换字符 looks for and its replacement.
    void setReplacement(const std::wstring& find, const std::wstring& with) {
        HWND label = labelled(L"替换为");
        ASSERT_TRUE(setText(findNear(main_, label, L"Edit", 63 - 200, 43 - 40), find));
        ASSERT_TRUE(setText(findNear(main_, label, L"Edit", 240 - 200, 42 - 40), with));
    }

    // Clicks 应用改名 and gives `reply` to the question it asks; `asked`, when
    // given, gets the question.
    void applyAnswering(int reply = IDYES, MessageBoxView* asked = nullptr) {
        clickLater(button(L"应用改名"));
        MessageBoxView box = waitMessageBox(program_->pid());
        ASSERT_NE(box.box, nullptr);
        if (asked) *asked = box;
        ASSERT_TRUE(answer(box, reply));
    }

    // Picks the fixture folder in the tree, as a click there would, and waits
    // for its listing.
    void openFixture(int rows) {
        ASSERT_TRUE(selectTreePath(tree_, fixture_)) << "no tree path to " << testing::PrintToString(fixture_);
        std::wstring total = L"总文件数:" + std::to_wstring(rows);
        ASSERT_TRUE(waitFor([&] { return list().count() == rows && part(0) == total; }))
            << list().count() << " rows, part 0 shows " << testing::PrintToString(part(0));
    }

    // A double-click on the row as the mouse makes it: the first press makes
    // the row current, the second comes as the double-click.
    bool doubleClick(int row) const {
        POINT point = list().rowPoint(row);
        if (point.x < 0) return false;
        LPARAM at = MAKELPARAM(point.x, point.y);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            PostMessageW(list_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(list_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    }

    TempFolder programFolder_{L"vel-e2e-program"};
    std::wstring fixture_;
    std::unique_ptr<Program> program_;
    HWND main_ = nullptr, list_ = nullptr, tree_ = nullptr, filter_ = nullptr, status_ = nullptr;
};

// Captions of the change-type radios, in page order, and for each a control
// that only its page holds.
struct ChangeType {
    const wchar_t* radio;
    const wchar_t* pageControl;
};
const ChangeType kChangeTypes[] = {
    {L"替换字符", L"导入文件名列表"}, {L"大小写修改", L"主文件名部分"}, {L"属性修改", L"设置属性"},
    {L"批量序号", L"序号类型:"},      {L"插入/删除", L"插入字符"},      {L"mp3更名", L"命名规则"},
};

using StartTest = VellorinTest;

TEST_F(StartTest, MainWindowShowsItsStartState) {
    RECT r{};
    GetWindowRect(main_, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);

    for (size_t i = 0; i < std::size(kChangeTypes); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kChangeTypes[i].radio)));
        HWND radio = button(kChangeTypes[i].radio);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(checked(radio), i == 0) << "only the first change type is checked";
    }
    HWND pageZero = labelled(kChangeTypes[0].pageControl);
    ASSERT_NE(pageZero, nullptr);
    EXPECT_TRUE(IsWindowVisible(pageZero)) << "page 0 shows";
    EXPECT_EQ(text(filter_), L"所有文件");

    std::vector<std::wstring> headers;
    for (int i = 0; i < 6; ++i) headers.push_back(list().header(i));
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"原名称", L"新名称", L"类型", L"大小", L"修改时间", L""}));

    std::vector<int> parts = statusParts(status_);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], 100);
    EXPECT_EQ(parts[1], 200);
    EXPECT_EQ(part(0).rfind(L"总文件数", 0), 0u) << testing::PrintToString(part(0));
    EXPECT_EQ(part(1), L"选中文件数") << "no selection event yet";
    EXPECT_EQ(part(2), L"信息");

    EXPECT_TRUE(screenshot(main_, L"main"));
}

TEST_F(StartTest, EachChangeTypeShowsItsOwnPage) {
    std::vector<HWND> pageControls;
    for (const ChangeType& type : kChangeTypes) {
        pageControls.push_back(labelled(type.pageControl));
        ASSERT_NE(pageControls.back(), nullptr) << testing::PrintToString(std::wstring(type.pageControl));
    }
    auto showsOnly = [&](size_t page) {
        for (size_t i = 0; i < pageControls.size(); ++i)
            EXPECT_EQ(IsWindowVisible(pageControls[i]) != 0, i == page)
                << testing::PrintToString(std::wstring(kChangeTypes[i].pageControl));
    };
    for (size_t page = 0; page < std::size(kChangeTypes); ++page) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kChangeTypes[page].radio)));
        HWND radio = button(kChangeTypes[page].radio);
        ASSERT_TRUE(click(radio));
        EXPECT_TRUE(checked(radio));
        showsOnly(page);
    }
    EXPECT_EQ(text(filter_), L"*.mp3") << "choosing mp3更名 sets the filter";

    // Back to the first type: its page again, the filter stays.
    SCOPED_TRACE("替换字符 again");
    ASSERT_TRUE(click(button(kChangeTypes[0].radio)));
    showsOnly(0);
    EXPECT_EQ(text(filter_), L"*.mp3");
}

TEST_F(StartTest, AboutWindowIsModalAndItsOkClosesOnlyIt) {
    ASSERT_TRUE(chooseMenu(main_, L"关于"));
    HWND about = program_->waitWindow(L"关于");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(waitFor([&] { return !IsWindowEnabled(main_); }))
        << "the main window waits while the about window shows";
    HWND ok = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ok = findByText(about, L"Button", L"确定")) != nullptr; }));
    EXPECT_NE(findByText(about, L"", kTitle), nullptr);
    ASSERT_TRUE(click(ok));
    EXPECT_TRUE(program_->waitWindowGone(about));
    EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(main_) != 0; }));
    EXPECT_TRUE(program_->running());
    EXPECT_EQ(program_->window(kTitle), main_);
}

// The about window ignored Enter and Esc, its focus started on the window
// itself, and its link could not be reached by Tab.
TEST_F(StartTest, AboutWindowTakesEnterEscAndTabToItsLink) {
    auto openAbout = [&] {
        EXPECT_TRUE(chooseMenu(main_, L"关于"));
        return program_->waitWindow(L"关于");
    };
    for (WORD key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key);
        HWND about = openAbout();
        ASSERT_NE(about, nullptr);
        HWND ok = findByText(about, L"Button", L"确定");
        EXPECT_TRUE(waitFor([&] { return focusOf(about) == ok; })) << "the focus starts on 确定";
        ASSERT_TRUE(pressKeys(about, {key}));
        EXPECT_TRUE(program_->waitWindowGone(about));
        EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(main_) != 0; }));
    }

    // Tab reaches the link, and Enter or Space opens it as a click does: with
    // no program for http links, the box says why.
    NoBrowser none;
    ASSERT_TRUE(none.ok());
    HWND about = openAbout();
    ASSERT_NE(about, nullptr);
    HWND link = findByText(about, L"Static", L"Vellorin软件工作室");
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(waitFor([&] { return focusOf(about) == findByText(about, L"Button", L"确定"); }));
    ASSERT_TRUE(pressKeys(about, {VK_TAB}));
    ASSERT_TRUE(waitFor([&] { return focusOf(about) == link; }));
    for (WORD key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(pressKeys(about, {key}));
        MessageBoxView box = waitMessageBox(program_->pid());
        ASSERT_NE(box.box, nullptr);
        EXPECT_EQ(box.text, L"无法打开http://bbs.vellorin.example/:" + systemWords(ERROR_NO_ASSOCIATION));
        ASSERT_TRUE(answer(box, IDOK));
        ASSERT_TRUE(program_->waitWindowGone(box.box));
        EXPECT_TRUE(IsWindow(about)) << "opening the link leaves the window";
        ASSERT_TRUE(waitFor([&] { return focusOf(about) == link; }));
    }
    ASSERT_TRUE(pressKeys(about, {VK_ESCAPE}));
    EXPECT_TRUE(program_->waitWindowGone(about));
}

// With no program for http links the help menu's links did nothing at all.
TEST_F(StartTest, HelpLinkThatCannotOpenSaysWhyAndTheWindowGoesOn) {
    NoBrowser none;
    ASSERT_TRUE(none.ok());
    ASSERT_TRUE(chooseMenu(main_, L"访问官方论坛"));
    std::wstring said = L"无法打开http://bbs.vellorin.example/:" + systemWords(ERROR_NO_ASSOCIATION);
    EXPECT_TRUE(waitFor([&] { return part(2) == said; })) << testing::PrintToString(part(2));
    EXPECT_EQ(said.find(L'%'), std::wstring::npos);
    EXPECT_EQ(messageBox(program_->pid()).box, nullptr);
    ASSERT_TRUE(click(button(L"批量序号")));
    EXPECT_TRUE(checked(button(L"批量序号")));
}

TEST_F(StartTest, ExitMenuEndsTheProgramWithCodeZero) {
    ASSERT_TRUE(chooseMenu(main_, L"退出"));
    ASSERT_TRUE(program_->waitExit());
    EXPECT_EQ(program_->exitCode(), 0u);
}

// A folder of files of known sizes, one with a GBK name whose second byte is
// "\" (乗 is 81 5C), and a sub-folder.
class ListingTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"a.txt", "hello"}, {L"b.txt", ""},   {L"乗報.txt", std::string(2048, 'x')},
                {L"c.jpg", "j"},     {L"子目录", "/"}, {L"子目录\\inner.txt", "i"}};
    }
};

TEST_F(ListingTest, ListsTheChosenFolderWithTypesSizesAndTimes) {
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    ASSERT_EQ(names(), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.jpg", L"乗報.txt"}));
    struct Row {
        const wchar_t* name;
        const wchar_t* type;
        const wchar_t* size;
    } rows[] = {
        {L"a.txt", L"txt", L"5B"}, {L"b.txt", L"txt", L"0B"}, {L"乗報.txt", L"txt", L"2KB"}, {L"c.jpg", L"jpg", L"1B"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        int i = list().rowOf(row.name);
        EXPECT_EQ(list().cell(i, 1), L"");
        EXPECT_EQ(list().cell(i, 2), row.type);
        EXPECT_EQ(list().cell(i, 3), row.size);
        EXPECT_TRUE(isTimeStamp(list().cell(i, 4))) << testing::PrintToString(list().cell(i, 4));
    }
}

TEST_F(ListingTest, ChoosingAFilterListsAgain) {
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    struct Case {
        const wchar_t* filter;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"*.txt", {L"a.txt", L"b.txt", L"乗報.txt"}},
        {L"文件文件夹", {L"a.txt", L"b.txt", L"c.jpg", L"乗報.txt", L"子目录"}},
        {L"*.wmv", {}},
        {L"所有文件", {L"a.txt", L"b.txt", L"c.jpg", L"乗報.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.filter)));
        ASSERT_TRUE(chooseComboItem(filter_, c.filter));
        std::wstring total = L"总文件数:" + std::to_wstring(c.names.size());
        EXPECT_TRUE(waitFor([&] { return names() == c.names && part(0) == total; }))
            << testing::PrintToString(list().column(0)) << " " << testing::PrintToString(part(0));
    }
    // Folder rows come first, typed and without a size.
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_TRUE(waitFor([&] { return list().count() == 5; }));
    EXPECT_EQ(list().cell(0, 0), L"子目录");
    EXPECT_EQ(list().cell(0, 2), L"文件夹");
    EXPECT_EQ(list().cell(0, 3), L"");
}

TEST_F(ListingTest, SelectAllCountsEveryRowAndFocusesTheList) {
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    list().select(1);
    ASSERT_TRUE(click(button(L"全选")));
    EXPECT_TRUE(waitFor([&] { return part(1) == L"被选择数:4"; })) << testing::PrintToString(part(1));
    EXPECT_EQ(list().selectedCount(), 4);
    EXPECT_EQ(focusOf(main_), list_);
}

// F2, Enter and Backspace did nothing in the file list, nor did a
// double-click on a folder row.
TEST_F(ListingTest, KeysAndDoubleClickMoveAboutTheList) {
    const std::vector<std::wstring> fixture = {L"a.txt", L"b.txt", L"c.jpg", L"乗報.txt", L"子目录"};
    const std::vector<std::wstring> inside = {L"inner.txt"};
    const std::wstring subName = fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_NO_FATAL_FAILURE(openFixture(5));
    auto lists = [&](const std::vector<std::wstring>& want, const wchar_t* chosen) {
        return waitFor([&] { return names() == want && treeSelectionText(tree_) == chosen; });
    };

    ASSERT_TRUE(doubleClick(list().rowOf(L"子目录")));
    EXPECT_TRUE(lists(inside, L"子目录")) << testing::PrintToString(names());
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == list_; }));
    ASSERT_TRUE(pressKeys(main_, {VK_BACK}));
    EXPECT_TRUE(lists(fixture, subName.c_str())) << testing::PrintToString(names());

    postClick(list_, list().rowPoint(list().rowOf(L"子目录")));
    ASSERT_TRUE(waitFor([&] { return list().selectedRows() == std::vector<int>{list().rowOf(L"子目录")}; }));
    ASSERT_TRUE(pressKeys(main_, {VK_RETURN}));
    EXPECT_TRUE(lists(inside, L"子目录")) << testing::PrintToString(names());
    ASSERT_TRUE(pressKeys(main_, {VK_BACK}));
    ASSERT_TRUE(lists(fixture, subName.c_str())) << testing::PrintToString(names());

    // F2 opens the editor on the focused row; Esc leaves it, nothing renamed.
    postClick(list_, list().rowPoint(list().rowOf(L"b.txt")));
    ASSERT_TRUE(waitFor([&] { return list().selectedRows() == std::vector<int>{list().rowOf(L"b.txt")}; }));
    ASSERT_TRUE(pressKeys(main_, {VK_F2}));
    HWND editor = nullptr;
    EXPECT_TRUE(waitFor([&] { return (editor = findClass(list_, L"Edit")) && IsWindowVisible(editor); }));
    if (!editor) return;
    EXPECT_EQ(text(editor), L"b.txt");
    EXPECT_EQ(focusOf(main_), editor);
    ASSERT_TRUE(pressKeys(main_, {VK_ESCAPE}));
    EXPECT_TRUE(waitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }));
    EXPECT_EQ(names(), fixture);
}

// Two of four files are renamed by replacing "a" with "xy"; 乗 (81 5C)
// must come through as one character.
class RenameTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"a.txt", "1"}, {L"b.txt", "2"}, {L"乗a.txt", "3"}, {L"keep.log", "4"}};
    }
};

TEST_F(RenameTest, PreviewApplyAndUndoOnDisk) {
    const std::vector<std::wstring> before = {L"a.txt", L"b.txt", L"keep.log", L"乗a.txt"};
    const std::vector<std::wstring> after = {L"b.txt", L"keep.log", L"xy.txt", L"乗xy.txt"};
    ASSERT_EQ(folderNames(fixture_), before);
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    int plain = list().rowOf(L"a.txt"), wide = list().rowOf(L"乗a.txt");
    ASSERT_GE(plain, 0);
    ASSERT_GE(wide, 0);
    ASSERT_TRUE(list().select(plain));
    ASSERT_TRUE(list().select(wide));
    EXPECT_TRUE(waitFor([&] { return part(1) == L"被选择数:2"; })) << testing::PrintToString(part(1));

    // The two boxes of page 0 stand left and right of the label "替换为".
    HWND label = labelled(L"替换为");
    HWND search = findNear(main_, label, L"Edit", 63 - 200, 43 - 40);
    HWND replacement = findNear(main_, label, L"Edit", 240 - 200, 42 - 40);
    ASSERT_NE(search, nullptr);
    ASSERT_NE(replacement, nullptr);
    ASSERT_TRUE(setText(search, L"a"));
    ASSERT_TRUE(setText(replacement, L"xy"));

    std::vector<std::wstring> previewed(4);
    previewed[plain] = L"xy.txt";
    previewed[wide] = L"乗xy.txt";
    ASSERT_TRUE(click(button(L"效果预览")));
    EXPECT_EQ(list().column(1), previewed);
    EXPECT_EQ(focusOf(main_), list_) << "the preview hands the focus to the list";
    EXPECT_EQ(folderNames(fixture_), before) << "a preview renames nothing";
    EXPECT_TRUE(screenshot(main_, L"preview"));

    {
        SCOPED_TRACE("apply answered No");
        MessageBoxView box;
        ASSERT_NO_FATAL_FAILURE(applyAnswering(IDNO, &box));
        EXPECT_EQ(box.text, L"确定要改名吗?强烈建议改名前预览.");
        ASSERT_TRUE(program_->waitWindowGone(box.box));
        EXPECT_EQ(folderNames(fixture_), before);
        EXPECT_EQ(list().column(1), previewed);
    }

    std::vector<int> selected = list().selectedRows();
    ASSERT_EQ(selected, (std::vector<int>{std::min(plain, wide), std::max(plain, wide)}));
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == after; }))
        << testing::PrintToString(folderNames(fixture_));
    EXPECT_TRUE(waitFor([&] { return names() == after; })) << "listed again: " << testing::PrintToString(names());
    EXPECT_EQ(list().column(1), std::vector<std::wstring>(4)) << "a new listing has no new names";
    EXPECT_EQ(list().selectedRows(), selected) << "the same positions are selected again";
    EXPECT_EQ(focusOf(main_), list_);

    // The record beside the program: the folder, then each pair in row order.
    std::string folderLine = gbk(fixture_) + "\\\r\n";
    std::string plainPair = "a.txt=xy.txt\r\n", widePair = "乗a.txt=乗xy.txt\r\n";
    EXPECT_EQ(readFile(record()), folderLine + (plain < wide ? plainPair + widePair : widePair + plainPair));

    // Undo after a run in this session asks nothing.
    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == before; }))
        << testing::PrintToString(folderNames(fixture_))
        << " box: " << testing::PrintToString(messageBox(program_->pid()).text);
    EXPECT_TRUE(waitFor([&] { return names() == before; })) << testing::PrintToString(names());
    EXPECT_EQ(messageBox(program_->pid()).box, nullptr);
    EXPECT_FALSE(exists(record())) << "undo consumes the record";
}

// A replace that made a name of 264 characters was counted by the preview as
// 将改名, then failed in the apply for another reason.
TEST_F(RenameTest, ANameTooLongIsRefusedByPreviewAndApplyAlike) {
    const std::vector<std::wstring> before = folderNames(fixture_);
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    ASSERT_TRUE(list().select(list().rowOf(L"b.txt")));
    ASSERT_NO_FATAL_FAILURE(setReplacement(L"b", std::wstring(260, L'x')));
    const std::wstring why = L"b.txt → " + std::wstring(260, L'x') + L".txt 名称过长";
    ASSERT_TRUE(click(button(L"效果预览")));
    EXPECT_EQ(part(2), L"预览: 将改名 0 个, 不能改名 1 个(名称过长 1): " + why);
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    EXPECT_TRUE(waitFor([&] { return part(2) == L"改名: 成功 0 个, 未改名 1 个(名称过长 1): " + why; }))
        << testing::PrintToString(part(2));
    EXPECT_EQ(folderNames(fixture_), before);
}

// Wine keeps a name of more than 255 bytes of UTF-8 cut there, extension and
// all: a 124-character name was reported as renamed, and the record held a
// name no file had.
TEST_F(RenameTest, ANameTheFileSystemCutsIsSaidAndUndone) {
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    ASSERT_TRUE(list().select(list().rowOf(L"b.txt")));
    std::wstring given, kept;
    for (int i = 0; i < 124; ++i) given += static_cast<wchar_t>(0x4E00 + i);
    ASSERT_NO_FATAL_FAILURE(setReplacement(L"b.txt", given + L".txt"));
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    ASSERT_TRUE(waitFor([&] {
        return part(2).rfind(L"改名: 成功 1 个; 其中 1 个名称被文件系统截短: b.txt → ", 0) == 0;
    })) << testing::PrintToString(part(2));
    kept = part(2).substr(part(2).find(L" → ") + 3);
    EXPECT_EQ(kept, given.substr(0, 85)) << "what the disk keeps";
    EXPECT_TRUE(exists(fixture_ + L"\\" + kept));
    EXPECT_EQ(readFile(record()), gbk(fixture_) + "\\\r\nb.txt=" + gbk(kept) + "\r\n");
    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] { return exists(fixture_ + L"\\b.txt"); })) << "undo finds the file under its kept name";
}

// The other three text change types over one folder each: preview, apply on
// disk, undo.
class ChangeTypeTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"hello.txt", "1"}, {L"1abc.txt", "2"}, {L"我们.txt", "3"}};
    }

    // Selects every row and previews; `previewed` by row, the rows as listed.
    void previewAll(const std::vector<std::wstring>& previewed) {
        ASSERT_TRUE(click(button(L"全选")));
        ASSERT_TRUE(waitFor([&] { return part(1) == L"被选择数:3"; })) << testing::PrintToString(part(1));
        ASSERT_TRUE(click(button(L"效果预览")));
        EXPECT_EQ(list().column(1), previewed);
    }

    // Applies, answering the confirmation, and waits for the names on disk;
    // then undoes and waits for the names before.
    void applyAndUndo(const std::vector<std::wstring>& after, int messages = 0) {
        const std::vector<std::wstring> before = folderNames(fixture_);
        MessageBoxView box;
        ASSERT_NO_FATAL_FAILURE(applyAnswering(IDYES, &box));
        EXPECT_EQ(box.text, L"确定要改名吗?强烈建议改名前预览.");
        ASSERT_TRUE(program_->waitWindowGone(box.box));
        for (int i = 0; i < messages; ++i) ASSERT_NO_FATAL_FAILURE(answerCaseMessage());
        EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == after; }))
            << testing::PrintToString(folderNames(fixture_));
        EXPECT_TRUE(waitFor([&] { return names() == after; })) << testing::PrintToString(names());
        clickLater(button(L"撤消更名"));
        EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == before; }))
            << testing::PrintToString(folderNames(fixture_));
        EXPECT_TRUE(waitFor([&] { return names() == before; })) << testing::PrintToString(names());
    }

    void answerCaseMessage() {
        MessageBoxView box = waitMessageBox(program_->pid());
        ASSERT_NE(box.box, nullptr);
        EXPECT_EQ(box.text, L"首字不是英文字母，无法应用修改!");
        ASSERT_TRUE(answer(box, IDOK));
        ASSERT_TRUE(program_->waitWindowGone(box.box));
    }

    // `name` in the row of `old` among the rows as listed.
    std::vector<std::wstring> byRow(const std::vector<std::pair<std::wstring, std::wstring>>& pairs) const {
        std::vector<std::wstring> out(list().count());
        for (const auto& [old, name] : pairs) out[list().rowOf(old)] = name;
        return out;
    }
};

TEST_F(ChangeTypeTest, CaseCapitalisesAndSaysSoForARowWithoutALetter) {
    ASSERT_NO_FATAL_FAILURE(openFixture(3));
    ASSERT_TRUE(click(button(L"大小写修改")));
    ASSERT_TRUE(click(button(L"首字母大写")));
    std::vector<std::wstring> previewed =
        byRow({{L"hello.txt", L"Hello.txt"}, {L"1abc.txt", L"1abc.txt"}, {L"我们.txt", L"我们.txt"}});
    ASSERT_TRUE(click(button(L"全选")));
    // Two rows start without a letter: one message each, in the preview too.
    clickLater(button(L"效果预览"));
    ASSERT_NO_FATAL_FAILURE(answerCaseMessage());
    ASSERT_NO_FATAL_FAILURE(answerCaseMessage());
    EXPECT_TRUE(waitFor([&] { return list().column(1) == previewed; })) << testing::PrintToString(list().column(1));
    ASSERT_NO_FATAL_FAILURE(applyAndUndo({L"1abc.txt", L"Hello.txt", L"我们.txt"}, 2));
}

TEST_F(ChangeTypeTest, SequenceNumbersAfterAStyleChoice) {
    ASSERT_NO_FATAL_FAILURE(openFixture(3));
    ASSERT_TRUE(click(button(L"批量序号")));
    HWND anchor = labelled(L"序号类型:");
    HWND mainName = findNear(main_, anchor, L"Edit", 80 - 8, 56 - 16);
    HWND styles = findNear(main_, anchor, L"ComboBox", 361 - 8, 18 - 16);
    ASSERT_NE(mainName, nullptr);
    ASSERT_NE(styles, nullptr);
    ASSERT_TRUE(setText(mainName, L"pic"));
    ASSERT_TRUE(chooseComboItem(styles, L"01"));
    EXPECT_NE(labelled(L"例子: pic01.txt , pic02.txt , pic03.txt , pic04.txt , pic05.txt , pic06.txt , ......"),
              nullptr);
    std::vector<std::wstring> previewed = {L"pic01.txt", L"pic02.txt", L"pic03.txt"};
    ASSERT_NO_FATAL_FAILURE(previewAll(previewed));
    ASSERT_NO_FATAL_FAILURE(applyAndUndo(previewed));
}

TEST_F(ChangeTypeTest, InsertByBytePosition) {
    ASSERT_NO_FATAL_FAILURE(openFixture(3));
    ASSERT_TRUE(click(button(L"插入/删除")));
    HWND anchor = labelled(L"插入字符");
    HWND position = findNear(main_, anchor, L"Edit", 153 - 257, 23 - 21);
    HWND inserted = findNear(main_, anchor, L"Edit", 337 - 257, 23 - 21);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(inserted, nullptr);
    ASSERT_TRUE(setText(position, L"3"));
    ASSERT_TRUE(setText(inserted, L"X"));
    ASSERT_NO_FATAL_FAILURE(
        previewAll(byRow({{L"hello.txt", L"heXllo.txt"}, {L"1abc.txt", L"1aXbc.txt"}, {L"我们.txt", L"我X们.txt"}})));
    ASSERT_NO_FATAL_FAILURE(applyAndUndo({L"1aXbc.txt", L"heXllo.txt", L"我X们.txt"}));
}

TEST_F(StartTest, SequenceExampleAfterStartAndTheIncrementSnapsBack) {
    ASSERT_TRUE(click(button(L"批量序号")));
    HWND example = labelled(L"例子: 1.txt , 2.txt , 3.txt , 4.txt , 5.txt , 6.txt , ......");
    EXPECT_NE(example, nullptr) << "the design-time example is replaced at start";
    HWND anchor = labelled(L"序号类型:");
    HWND increment = findNear(main_, anchor, L"Edit", 232 - 8, 18 - 16);
    HWND styles = findNear(main_, anchor, L"ComboBox", 361 - 8, 18 - 16);
    ASSERT_NE(increment, nullptr);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(text(styles), L"1");
    EXPECT_EQ(SendMessageW(styles, CB_GETCOUNT, 0, 0), 9);
    for (const wchar_t* typed : {L"0", L"", L"x"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        ASSERT_TRUE(setText(increment, L"3"));
        EXPECT_TRUE(waitFor([&] { return text(increment) == L"3"; }));
        setText(increment, typed);
        EXPECT_TRUE(waitFor([&] { return text(increment) == L"1"; })) << testing::PrintToString(text(increment));
    }
    if (example) {
        EXPECT_EQ(text(example), L"例子: 1.txt , 2.txt , 3.txt , 4.txt , 5.txt , 6.txt , ......");
    }
}

// Files numbered from 0 renumbered from 1, entries that trade names, and a
// name whose insert position falls inside a Chinese character. Folder rows
// are listed first, so 批量序号 over the folder 2 and the file 1 swaps their
// names, and over the folders 2, 3 and the file 1 rotates them.
class OrderTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        std::vector<Entry> e;
        for (const wchar_t* folder : {L"shift", L"swap", L"swap\\2", L"ring", L"ring\\2", L"ring\\3", L"split"})
            e.push_back({folder, "/"});
        for (int i = 0; i < 10; ++i) e.push_back({L"shift\\" + std::to_wstring(i) + L".txt", std::to_string(i)});
        e.insert(e.end(), {{L"swap\\2\\2.in", "in"},
                           {L"swap\\1", "1"},
                           {L"ring\\2\\2.in", "in"},
                           {L"ring\\3\\3.in", "in"},
                           {L"ring\\1", "1"},
                           {L"split\\我A.txt", "w"},
                           {L"split\\b.txt", "b"}});
        return e;
    }

    // What `folder` holds, sorted: "name=contents" for a file, "name/inner"
    // for a folder, whose one entry shows which folder it is.
    std::vector<std::wstring> contents(const std::wstring& folder) const {
        std::vector<std::wstring> out;
        for (const std::wstring& name : folderNames(folder)) {
            std::wstring path = folder + L"\\" + name;
            if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
                std::vector<std::wstring> inner = folderNames(path);
                out.push_back(name + L"/" + (inner.empty() ? L"" : inner[0]));
            } else {
                out.push_back(name + L"=" + fromUtf8(readFile(path)));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Lists the fixture's folder `sub` under the filter, waits for its
    // `rows` and selects them all.
    void open(const std::wstring& sub, const wchar_t* filter, int rows) {
        ASSERT_TRUE(chooseComboItem(filter_, filter));
        std::wstring folder = fixture_ + L"\\" + sub;
        ASSERT_TRUE(selectTreePath(tree_, folder)) << testing::PrintToString(folder);
        std::wstring total = L"总文件数:" + std::to_wstring(rows);
        ASSERT_TRUE(waitFor([&] { return list().count() == rows && part(0) == total; }))
            << list().count() << " rows, part 0 shows " << testing::PrintToString(part(0));
        ASSERT_TRUE(click(button(L"全选")));
        ASSERT_TRUE(waitFor([&] { return part(1) == L"被选择数:" + std::to_wstring(rows); }));
    }

    void apply() {
        MessageBoxView box;
        ASSERT_NO_FATAL_FAILURE(applyAnswering(IDYES, &box));
        ASSERT_TRUE(program_->waitWindowGone(box.box));
    }

    // Numbers every row of `sub` from 1 (批量序号, empty main name): the
    // preview says every row will be renamed, the apply renames them all
    // into `after`, and undo gives every entry its name back.
    void numberAndUndo(const std::wstring& sub, const wchar_t* filter, const std::vector<std::wstring>& after) {
        const std::wstring folder = fixture_ + L"\\" + sub;
        const std::vector<std::wstring> before = contents(folder);
        const std::wstring rows = std::to_wstring(after.size());
        ASSERT_NO_FATAL_FAILURE(open(sub, filter, static_cast<int>(after.size())));
        ASSERT_TRUE(click(button(L"批量序号")));
        ASSERT_TRUE(click(button(L"效果预览")));
        EXPECT_EQ(part(2), L"预览: 将改名 " + rows + L" 个");
        ASSERT_NO_FATAL_FAILURE(apply());
        EXPECT_TRUE(waitFor([&] { return part(2) == L"改名: 成功 " + rows + L" 个"; }))
            << testing::PrintToString(part(2));
        EXPECT_EQ(contents(folder), after);
        clickLater(button(L"撤消更名"));
        EXPECT_TRUE(waitFor([&] { return contents(folder) == before; })) << testing::PrintToString(contents(folder));
        EXPECT_TRUE(waitFor([&] { return part(2).rfind(L"撤消: 恢复 ", 0) == 0; })) << testing::PrintToString(part(2));
        EXPECT_EQ(part(2).find(L"未恢复"), std::wstring::npos) << testing::PrintToString(part(2));
    }
};

// Regression: each new name was still held by the file that would move next,
// so only 9.txt became 10.txt.
TEST_F(OrderTest, RenumberingFromOneShiftsEveryFile) {
    ASSERT_NO_FATAL_FAILURE(numberAndUndo(L"shift", L"所有文件",
                                          {L"1.txt=0", L"10.txt=9", L"2.txt=1", L"3.txt=2", L"4.txt=3", L"5.txt=4",
                                           L"6.txt=5", L"7.txt=6", L"8.txt=7", L"9.txt=8"}));
}

TEST_F(OrderTest, TwoEntriesSwapNames) {
    ASSERT_NO_FATAL_FAILURE(numberAndUndo(L"swap", L"文件文件夹", {L"1/2.in", L"2=1"}));
}

TEST_F(OrderTest, ThreeEntriesRotateNames) {
    ASSERT_NO_FATAL_FAILURE(numberAndUndo(L"ring", L"文件文件夹", {L"1/2.in", L"2/3.in", L"3=1"}));
}

// Regression: X inserted at byte 2 of 我A.txt (CE D2 41) made CE 58 D2 41,
// two other characters, and the file was renamed to them.
TEST_F(OrderTest, AnInsertInsideAChineseCharacterRenamesNothingAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(open(L"split", L"所有文件", 2));
    ASSERT_TRUE(click(button(L"插入/删除")));
    HWND anchor = labelled(L"插入字符");
    HWND position = findNear(main_, anchor, L"Edit", 153 - 257, 23 - 21);
    HWND inserted = findNear(main_, anchor, L"Edit", 337 - 257, 23 - 21);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(inserted, nullptr);
    ASSERT_TRUE(setText(position, L"2"));
    ASSERT_TRUE(setText(inserted, L"X"));
    const std::wstring why = L"不能改名 1 个(会拆开汉字 1): 我A.txt → ";
    ASSERT_TRUE(click(button(L"效果预览")));
    EXPECT_EQ(part(2).rfind(L"预览: 将改名 1 个, " + why, 0), 0u) << testing::PrintToString(part(2));
    EXPECT_EQ(part(2).substr(part(2).size() - 6), L" 会拆开汉字") << testing::PrintToString(part(2));
    ASSERT_NO_FATAL_FAILURE(apply());
    const std::wstring applied = L"改名: 成功 1 个, 未" + why.substr(2);
    EXPECT_TRUE(waitFor([&] { return part(2).rfind(applied, 0) == 0; })) << testing::PrintToString(part(2));
    EXPECT_EQ(folderNames(fixture_ + L"\\split"), (std::vector<std::wstring>{L"bX.txt", L"我A.txt"}));
}

// Folders that change on disk while the program runs: the tree and the list
// must follow them.
class TreeTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"a.txt", "a"}, {L"旧目录", "/"}, {L"旧目录\\inner.txt", "i"}, {L"留下", "/"}, {L"删除", "/"}};
    }
    std::wstring sub(const wchar_t* name) const { return fixture_ + L"\\" + name; }
    std::vector<std::wstring> treeChildren() const { return sorted(treeChildNames(tree_, fixture_)); }
};

// Once the tree had read the fixture, the folder renamed by an apply kept its
// old name there and the new one could not be reached.
TEST_F(TreeTest, FolderRenamedByAnApplyIsReachableUnderItsNewName) {
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    ASSERT_EQ(treeChildren(), (std::vector<std::wstring>{L"删除", L"旧目录", L"留下"}));
    int row = list().rowOf(L"旧目录");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(list().select(row));

    ASSERT_NO_FATAL_FAILURE(setReplacement(L"旧", L"新"));
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    ASSERT_TRUE(waitFor([&] { return exists(sub(L"新目录")) && list().rowOf(L"新目录") >= 0; }))
        << testing::PrintToString(list().column(0));

    EXPECT_TRUE(waitFor([&] {
        return treeChildren() == std::vector<std::wstring>{L"删除", L"新目录", L"留下"};
    })) << testing::PrintToString(treeChildren());
    selectTreePath(tree_, sub(L"新目录"));
    EXPECT_TRUE(waitFor([&] { return names() == std::vector<std::wstring>{L"inner.txt"}; }))
        << "the renamed folder lists: " << testing::PrintToString(names()) << " " << testing::PrintToString(part(0));
    EXPECT_EQ(part(0), L"总文件数:1");
}

TEST_F(TreeTest, F5ShowsAFolderMadeAndDropsOneRemoved) {
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    ASSERT_EQ(treeChildren(), (std::vector<std::wstring>{L"删除", L"旧目录", L"留下"}));
    ASSERT_TRUE(makeFolders(sub(L"新建")));
    ASSERT_TRUE(RemoveDirectoryW(sub(L"删除").c_str()));
    ASSERT_TRUE(chooseMenu(main_, L"刷新"));
    EXPECT_TRUE(waitFor([&] {
        return treeChildren() == std::vector<std::wstring>{L"新建", L"旧目录", L"留下"};
    })) << testing::PrintToString(treeChildren());
    EXPECT_EQ(treeSelectionText(tree_), fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
        << "the chosen folder stays chosen";
    EXPECT_EQ(names(), std::vector<std::wstring>{L"a.txt"});
}

// Choosing a node whose folder went away listed nothing and said nothing.
TEST_F(TreeTest, ChoosingAGoneFolderSaysSoAndDropsIt) {
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    ASSERT_EQ(treeChildren(), (std::vector<std::wstring>{L"删除", L"旧目录", L"留下"}));
    ASSERT_TRUE(RemoveDirectoryW(sub(L"删除").c_str()));
    selectTreePath(tree_, sub(L"删除"));
    std::wstring said = L"文件夹已不存在:" + sub(L"删除");
    EXPECT_TRUE(waitFor([&] { return part(2) == said; })) << testing::PrintToString(part(2));
    EXPECT_TRUE(waitFor([&] {
        return treeChildren() == std::vector<std::wstring>{L"旧目录", L"留下"};
    })) << testing::PrintToString(treeChildren());
    EXPECT_EQ(treeSelectionText(tree_), fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
        << "its parent is chosen instead";
    EXPECT_TRUE(waitFor([&] { return names() == std::vector<std::wstring>{L"a.txt"}; }))
        << testing::PrintToString(names());
}

// Hangul, which GBK cannot spell: the folder listed as empty, silently.
TEST_F(TreeTest, FolderNamedOutsideGbkIsSaid) {
    const wchar_t hangul[] = L"\xD55C\xAE00";
    ASSERT_TRUE(makeFolders(sub(hangul)));
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    ASSERT_TRUE(selectTreePath(tree_, sub(hangul)));
    EXPECT_TRUE(waitFor([&] { return part(2).rfind(L"文件夹名含有GBK不能表示的字符", 0) == 0; }))
        << testing::PrintToString(part(2));
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(part(0), L"总文件数:0");
}

// The counter kept the old count after a listing that left no row selected.
TEST_F(TreeTest, CounterReadsZeroAfterF5) {
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_TRUE(waitFor([&] { return list().count() == 4; }));
    ASSERT_TRUE(list().select(1));
    ASSERT_TRUE(list().select(2));
    ASSERT_TRUE(waitFor([&] { return part(1) == L"被选择数:2"; })) << testing::PrintToString(part(1));
    ASSERT_TRUE(chooseMenu(main_, L"刷新"));
    EXPECT_TRUE(waitFor([&] { return part(1) == L"被选择数:0"; })) << testing::PrintToString(part(1));
    EXPECT_EQ(list().selectedCount(), 0);
}

// A right click below the rows cleared the selection and still opened the
// edit menu for the row that last had the focus.
TEST_F(ListingTest, RightClickBelowTheRowsOpensNoMenu) {
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    postClick(list_, list().rowPoint(1));
    ASSERT_TRUE(waitFor([&] { return list().selectedRows() == std::vector<int>{1}; }));

    postClick(list_, list().belowRows(), true);
    // Marks the end of the right click's handling: if a menu opened, its
    // loop runs this, and the menu is open by the time it shows.
    RemoteMemory marker(list_, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED;
    ASSERT_TRUE(marker.write(0, &item, sizeof item));
    PostMessageW(list_, LVM_SETITEMSTATE, 3, marker.at());
    ASSERT_TRUE(waitFor([&] { return list().selectedRows() == std::vector<int>{3}; }))
        << testing::PrintToString(list().selectedRows());
    HWND menu = openPopupMenu(program_->pid());
    EXPECT_EQ(menu, nullptr) << "a menu opened";
    if (menu) postKey(menu, VK_ESCAPE);

    // On a row, the menu opens.
    postClick(list_, list().rowPoint(2), true);
    EXPECT_TRUE(waitFor([&] { return openPopupMenu(program_->pid()) != nullptr; }));
    if (HWND open = openPopupMenu(program_->pid())) {
        postKey(open, VK_ESCAPE);
        EXPECT_TRUE(waitFor([&] { return openPopupMenu(program_->pid()) == nullptr; }));
    }
}

// 打开 on a file with no associated program said "无法打开a.txt:%1 的 EXE
// 格式无效。": the system's placeholder unfilled, and the wrong reason.
class OpenTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override { return {{L"a.vel22", "x"}}; }
};

TEST_F(OpenTest, FileWithNoAssociatedProgramSaysSo) {
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    postClick(list_, list().rowPoint(0));
    ASSERT_TRUE(waitFor([&] { return list().selectedRows() == std::vector<int>{0}; }));
    ASSERT_TRUE(chooseMenu(main_, L"打开"));
    std::wstring said = L"无法打开a.vel22:" + systemWords(ERROR_NO_ASSOCIATION);
    EXPECT_TRUE(waitFor([&] { return part(2) == said; })) << testing::PrintToString(part(2));
    EXPECT_EQ(said.find(L'%'), std::wstring::npos) << testing::PrintToString(said);
}

// Tab went through every button before it reached the boxes of the page.
TEST_F(StartTest, TabFollowsTheLayout) {
    HWND label = labelled(L"替换为");
    ASSERT_NE(label, nullptr);
    // Tree, list, the change types (one stop), the filter, page 0, the buttons.
    std::vector<HWND> expected = {list_,
                                  button(L"替换字符"),
                                  filter_,
                                  findNear(main_, label, L"Edit", 63 - 200, 43 - 40),
                                  findNear(main_, label, L"Edit", 240 - 200, 42 - 40),
                                  button(L"导入文件名列表"),
                                  button(L"效果预览")};
    for (HWND h : expected) ASSERT_NE(h, nullptr);
    SetForegroundWindow(main_);
    postClick(tree_, POINT{2, 2});
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == tree_; }));
    std::vector<HWND> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        HWND before = focusOf(main_);
        postKey(before, VK_TAB);
        ASSERT_TRUE(waitFor([&] { return focusOf(main_) != before; })) << "tab " << i;
        HWND now = focusOf(main_);
        // The filter's focus is the edit inside its drop-down.
        seen.push_back(GetParent(now) == filter_ ? filter_ : now);
    }
    EXPECT_EQ(seen, expected);
}

// The change-type radios were no group: from one of them the arrow keys went
// to the labels beside it or the filter, and never checked another type.
TEST_F(StartTest, ArrowKeysMoveWithinEachRadioGroupAndCheck) {
    std::vector<HWND> pages;
    for (const ChangeType& type : kChangeTypes) pages.push_back(labelled(type.pageControl));
    auto showing = [&](size_t page) {
        for (size_t i = 0; i < pages.size(); ++i)
            if ((IsWindowVisible(pages[i]) != 0) != (i == page)) return false;
        return true;
    };
    // Focus on the list, then Tab: the checked change type takes it.
    postClick(list_, list().belowRows());
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == list_; }));
    ASSERT_TRUE(pressKeys(main_, {VK_TAB}));
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == button(L"替换字符"); }));

    struct Step {
        WORD key;
        size_t type;  // the change type then checked, focused and shown
    } steps[] = {{VK_DOWN, 1}, {VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_DOWN, 4}, {VK_DOWN, 5}, {VK_DOWN, 0},
                 {VK_UP, 5},   {VK_LEFT, 4},  {VK_UP, 3},   {VK_UP, 2},   {VK_UP, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kChangeTypes[s.type].radio)));
        HWND radio = button(kChangeTypes[s.type].radio);
        ASSERT_TRUE(pressKeys(main_, {s.key}));
        ASSERT_TRUE(waitFor([&] { return focusOf(main_) == radio && checked(radio) && showing(s.type); }))
            << "focus on " << testing::PrintToString(text(focusOf(main_)));
        for (const ChangeType& other : kChangeTypes) {
            if (&other != &kChangeTypes[s.type]) {
                EXPECT_FALSE(checked(button(other.radio)));
            }
        }
    }
    EXPECT_EQ(text(filter_), L"*.mp3") << "reaching mp3更名 by key chose its filter, as a click does";

    // Page 1 holds two groups of four. Tab goes from the change types to the
    // filter, then to the checked radio of each group; an arrow key moves
    // within its own group only.
    HWND mainPart = labelled(L"主文件名部分"), extPart = labelled(L"后缀名部分");
    HWND mainKeep = findNear(main_, mainPart, L"Button", 5, 24),
         mainUpper = findNear(main_, mainPart, L"Button", 85, 24);
    HWND extKeep = findNear(main_, extPart, L"Button", 8, 24), extNew = findNear(main_, extPart, L"Button", 256, 24);
    for (HWND h : {mainKeep, mainUpper, extKeep, extNew}) ASSERT_NE(h, nullptr);
    ASSERT_TRUE(pressKeys(main_, {VK_TAB}));
    ASSERT_TRUE(waitFor([&] { return GetParent(focusOf(main_)) == filter_; }));
    ASSERT_TRUE(pressKeys(main_, {VK_TAB}));
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == mainKeep; }));
    ASSERT_TRUE(pressKeys(main_, {VK_RIGHT}));
    EXPECT_TRUE(waitFor([&] { return focusOf(main_) == mainUpper && checked(mainUpper); }));
    EXPECT_FALSE(checked(mainKeep));
    EXPECT_TRUE(checked(extKeep)) << "the other group keeps its radio";
    ASSERT_TRUE(pressKeys(main_, {VK_TAB}));
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == extKeep; }));
    ASSERT_TRUE(pressKeys(main_, {VK_LEFT}));
    EXPECT_TRUE(waitFor([&] { return focusOf(main_) == extNew && checked(extNew); })) << "Left from the first wraps";
    EXPECT_TRUE(checked(mainUpper));

    // Page 4: the arrow checks 删除 and runs its handler, which enables the
    // delete boxes.
    ASSERT_TRUE(click(button(L"插入/删除")));
    HWND insert = button(L"插入    插入位置"), remove = button(L"删除    删除位置");
    HWND deletePosition = findNear(main_, remove, L"Edit", 153 - 9, 54 - 52);
    ASSERT_NE(deletePosition, nullptr);
    ASSERT_FALSE(IsWindowEnabled(deletePosition));
    postClick(insert, POINT{4, 4});
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == insert; }));
    ASSERT_TRUE(pressKeys(main_, {VK_DOWN}));
    EXPECT_TRUE(waitFor([&] { return checked(remove) && IsWindowEnabled(deletePosition) != 0; }));
    EXPECT_FALSE(checked(insert));
}

class AttributeTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override { return {{L"a.txt", "1"}}; }

    DWORD attributes() const { return GetFileAttributesW((fixture_ + L"\\a.txt").c_str()); }
    FILETIME lastWrite() const {
        WIN32_FILE_ATTRIBUTE_DATA d{};
        GetFileAttributesExW((fixture_ + L"\\a.txt").c_str(), GetFileExInfoStandard, &d);
        return d.ftLastWriteTime;
    }
};

// Regression: a preview of 属性修改 set the attributes and times at once,
// without the question an apply asks.
TEST_F(AttributeTest, PreviewChangesNothingOnDiskAndApplyDoes) {
    ASSERT_NO_FATAL_FAILURE(openFixture(1));
    ASSERT_TRUE(list().select(0));
    ASSERT_TRUE(click(button(L"属性修改")));
    // From the start state (设置属性 and 只读 ticked): hidden instead of
    // read-only, and the modification time at the date box's day, 12:00:00.
    ASSERT_TRUE(click(button(L"只读")));
    ASSERT_TRUE(click(button(L"隐藏")));
    ASSERT_TRUE(click(button(L"设置修改时间")));
    const DWORD before = attributes();
    const FILETIME written = lastWrite();

    ASSERT_TRUE(click(button(L"效果预览")));
    EXPECT_TRUE(waitFor([&] { return part(2).rfind(L"预览: 应用将为 1 个设置属性 隐藏, 修改时间 ", 0) == 0; }))
        << testing::PrintToString(part(2));
    EXPECT_EQ(messageBox(program_->pid()).box, nullptr) << "a preview asks nothing";
    EXPECT_EQ(attributes(), before);
    const FILETIME previewed = lastWrite();
    EXPECT_EQ(CompareFileTime(&written, &previewed), 0);

    MessageBoxView box;
    ASSERT_NO_FATAL_FAILURE(applyAnswering(IDYES, &box));
    EXPECT_EQ(box.text, L"确定要改名吗?强烈建议改名前预览.");
    EXPECT_TRUE(waitFor([&] { return (attributes() & FILE_ATTRIBUTE_HIDDEN) != 0; }));
    EXPECT_EQ(attributes() & FILE_ATTRIBUTE_READONLY, 0u);
    // 12:00:00 China time is 04:00:00 UTC.
    FILETIME now = lastWrite();
    SYSTEMTIME utc{};
    ASSERT_TRUE(FileTimeToSystemTime(&now, &utc));
    EXPECT_EQ(utc.wHour * 3600 + utc.wMinute * 60 + utc.wSecond, 4 * 3600);
    EXPECT_TRUE(waitFor([&] { return part(2) == L"属性修改: 完成 1 个"; })) << testing::PrintToString(part(2));
    EXPECT_FALSE(exists(record())) << "a run that renames nothing keeps no record";
}

// The two time boxes of the attribute page take keys one digit at a time.
TEST_F(StartTest, TimeBoxesEditByDigitsAndArrows) {
    struct Box {
        const wchar_t* check;  // the check box that enables the box
        int dx, dy;            // the box from its check box
    } boxes[] = {{L"设置修改时间", 112, 32}, {L"设置创建时间", 96, 33}};
    struct Step {
        WPARAM key;
        const wchar_t* text;
        int cursor;
    } steps[] = {
        {'9', L"12:00:00", 1},  // 92 hours refused
        {'5', L"15:00:00", 3},        {VK_LEFT, L"15:00:00", 1},   {VK_LEFT, L"15:00:00", 0},
        {'2', L"15:00:00", 1},  // 25 refused
        {'3', L"13:00:00", 3},        {VK_LEFT, L"13:00:00", 1},   {VK_LEFT, L"13:00:00", 0},
        {'2', L"23:00:00", 1},        {VK_UP, L"24:00:00", 1},     {VK_UP, L"24:00:00", 1},
        {VK_BACK, L"24:00:00", 1},    {VK_DELETE, L"24:00:00", 1}, {'A', L"24:00:00", 1},
        {VK_NUMPAD5, L"24:00:00", 1}, {VK_DOWN, L"23:00:00", 1},   {VK_RIGHT, L"23:00:00", 3},
        {VK_UP, L"23:10:00", 3},      {VK_RIGHT, L"23:10:00", 4},  {VK_RIGHT, L"23:10:00", 6},
        {VK_RIGHT, L"23:10:00", 7},   {VK_RIGHT, L"23:10:00", 7},  {'8', L"23:10:08", 7},
        {VK_UP, L"23:10:09", 7},
    };
    ASSERT_TRUE(click(button(L"属性修改")));
    for (const Box& b : boxes) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(b.check)));
        HWND check = button(b.check);
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(click(check));
        HWND box = findNear(main_, check, L"Edit", b.dx, b.dy);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(box) != 0; }));
        auto selection = [&] { return static_cast<DWORD>(SendMessageW(box, EM_GETSEL, 0, 0)); };
        // A click on the first digit: the release leaves the digit cursor there.
        PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 4));
        PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 4));
        EXPECT_TRUE(waitFor([&] { return selection() == MAKELONG(0, 1); })) << std::hex << selection();
        for (const Step& s : steps) {
            // Each key ends with a one-character selection; collapsing it first
            // shows when the key has been handled, and the character the key
            // made is then queued before the next key.
            SendMessageW(box, EM_SETSEL, LOWORD(selection()), LOWORD(selection()));
            PostMessageW(box, WM_KEYDOWN, s.key, 1);
            DWORD want = MAKELONG(s.cursor, s.cursor + 1);
            EXPECT_TRUE(waitFor([&] { return text(box) == s.text && selection() == want; }))
                << "key " << s.key << ": " << testing::PrintToString(text(box)) << " selection " << std::hex
                << selection();
        }
    }
}

// Puts `text` on the clipboard; true when it reads back.
bool putOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (block) {
        std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
        GlobalUnlock(block);
        if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
    if (!OpenClipboard(nullptr)) return false;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    bool same = data && text == static_cast<const wchar_t*>(GlobalLock(data));
    if (data) GlobalUnlock(data);
    CloseClipboard();
    return same;
}

// Shift+F10 or the menu key opened the time box's own context menu, whose
// 粘贴 put "99:99:99" in the box, past the editor.
TEST_F(StartTest, TimeBoxesOpenNoContextMenuAndTakeNoPaste) {
    ASSERT_TRUE(click(button(L"属性修改")));
    HWND check = button(L"设置修改时间");
    ASSERT_TRUE(click(check));
    HWND box = findNear(main_, check, L"Edit", 112, 32);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(box) != 0; }));
    ASSERT_TRUE(putOnClipboard(L"99:99:99"));
    postClick(box, POINT{2, 4});
    auto cursor = [&] { return LOWORD(SendMessageW(box, EM_GETSEL, 0, 0)); };
    ASSERT_TRUE(waitFor([&] { return focusOf(main_) == box && cursor() == 0; }));

    // Each chord is followed by Right: once the cursor has moved, the chord
    // has been handled, and an open menu would have taken the Right instead.
    const std::vector<std::vector<WORD>> chords = {
        {VK_SHIFT, VK_F10}, {VK_APPS}, {VK_CONTROL, 'V'}, {VK_SHIFT, VK_INSERT}, {VK_CONTROL, 'Z'}};
    int at = 0;
    for (const std::vector<WORD>& chord : chords) {
        SCOPED_TRACE(chord.back());
        ASSERT_TRUE(pressKeys(box, chord));
        ASSERT_TRUE(pressKeys(box, {VK_RIGHT}));
        at = at == 1 || at == 4 ? at + 2 : std::min(at + 1, 7);
        bool moved = waitFor([&] { return cursor() == at; });
        HWND menu = openPopupMenu(program_->pid());
        if (menu) postKey(menu, VK_ESCAPE);
        EXPECT_EQ(menu, nullptr) << "a context menu opened";
        ASSERT_TRUE(moved) << "the cursor is at " << cursor();
        EXPECT_EQ(text(box), L"12:00:00");
    }
    // The same commands as messages, as a menu or another program sends them.
    const UINT messages[] = {WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO, EM_UNDO, WM_CHAR};
    for (UINT message : messages) {
        SCOPED_TRACE(message);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(box, message, message == WM_CHAR ? '9' : 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        EXPECT_EQ(text(box), L"12:00:00");
    }
}

// An apply long enough to be watched: seconds of renames, however fast the
// machine, so that a click made while it shows its progress comes well
// before its end.
class LongApplyTest : public VellorinTest {
protected:
    static constexpr int kFiles = 10000;
    std::vector<Entry> entries() const override {
        std::vector<Entry> files;
        for (int i = 0; i < kFiles; ++i) files.push_back({L"f" + std::to_wstring(10000 + i) + L".txt", "x"});
        return files;
    }
};

// Regression: the window stayed frozen and silent for the whole run, and a
// click meanwhile started its command once the run was over.
TEST_F(LongApplyTest, ShowsProgressKeepsAnsweringAndStartsNothingElse) {
    ASSERT_NO_FATAL_FAILURE(openFixture(kFiles));
    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_NO_FATAL_FAILURE(setReplacement(L".txt", L".dat"));

    ASSERT_NO_FATAL_FAILURE(applyAnswering());

    std::wstring progress;
    EXPECT_TRUE(waitFor([&] {
        progress = part(2);
        return progress.rfind(L"正在改名 ", 0) == 0;
    })) << testing::PrintToString(progress);
    // A click on 撤消更名 now is thrown away rather than run later.
    clickLater(button(L"撤消更名"));
    // The status part is read by a message the program answers in its pump,
    // after the click was queued: still the progress, so the click came
    // before the run was over.
    std::wstring afterClick = part(2);
    ASSERT_EQ(afterClick.rfind(L"正在改名 ", 0), 0u)
        << "the run was over before the click: " << testing::PrintToString(afterClick);
    // The window answers while the renames go on.
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result), 0);
    EXPECT_TRUE(waitFor([&] { return part(2) != progress; }, 2000)) << "progress moves on";
    const std::wstring summary = L"改名: 成功 " + std::to_wstring(kFiles) + L" 个";
    EXPECT_TRUE(waitFor([&] { return part(2) == summary; }, 300000)) << testing::PrintToString(part(2));
    EXPECT_TRUE(waitFor([&] { return list().count() == kFiles; }));
    std::vector<std::wstring> onDisk = folderNames(fixture_);
    EXPECT_EQ(std::count_if(onDisk.begin(), onDisk.end(),
                            [](const std::wstring& n) { return n.size() > 4 && n.substr(n.size() - 4) == L".dat"; }),
              kFiles);
    EXPECT_TRUE(exists(record())) << "the click on 撤消更名 during the run undid it";
    EXPECT_EQ(messageBox(program_->pid()).box, nullptr);
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz): music enough for
// the audio system, which the test runs with a null sound device.
std::string silence(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) out += std::string("\xFF\xFB\x90\x44", 4) + std::string(413, '\0');
    return out;
}

// A version 1 tag: the fields NUL-padded, no track, genre 255.
std::string v1Tag(const std::string& title, const std::string& artist) {
    auto field = [](std::string s, size_t width) {
        s.resize(width, '\0');
        return s;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field("", 4) + field("", 30) + "\xFF";
}

// A version 2.3 tag of UTF-16 title and artist frames, with padding.
std::string v23Tag(const std::u16string& title, const std::u16string& artist) {
    auto frame = [](const char* id, const std::u16string& s) {
        std::string data = "\x01\xFF\xFE";
        for (char16_t c : s) data += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        size_t n = data.size();
        return std::string(id) + std::string{0, 0, static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} +
               std::string(2, '\0') + data;
    };
    std::string body = frame("TIT2", title) + frame("TPE1", artist) + std::string(32, '\0');
    size_t n = body.size();
    return std::string("ID3\x03\x00\x00", 6) +
           std::string{0, 0, static_cast<char>(n >> 7 & 0x7F), static_cast<char>(n & 0x7F)} + body;
}

// A version 2.4 tag of UTF-8 title and artist frames whose flags announce an
// extended header that is not there, as some writers leave them: the first
// frame follows the header.
std::string v24TagFlaggedExtended(const std::string& titleUtf8, const std::string& artistUtf8) {
    auto syncSafe = [](size_t n) {
        return std::string{static_cast<char>(n >> 21 & 0x7F), static_cast<char>(n >> 14 & 0x7F),
                           static_cast<char>(n >> 7 & 0x7F), static_cast<char>(n & 0x7F)};
    };
    auto frame = [&](const char* id, const std::string& s) {
        return std::string(id) + syncSafe(s.size() + 1) + std::string(2, '\0') + "\x03" + s;
    };
    std::string body = frame("TIT2", titleUtf8) + frame("TPE1", artistUtf8) + std::string(32, '\0');
    return std::string("ID3\x04\x00\x40", 6) + syncSafe(body.size()) + body;
}

// A folder of songs named by number: tags of version 1, of version 2 only
// (one with a flag that lies), and none.
class Mp3Test : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"01.mp3", silence(300) + v1Tag("Song", "Singer")},
                {L"02.mp3", v23Tag(u"中文歌", u"歌手") + silence(300)},
                {L"03.mp3", silence(300)},
                {L"04.mp3", v24TagFlaggedExtended(u8"晴天", u8"周杰伦") + silence(300)}};
    }

    // A file that is playing is held open by the audio system: no one else
    // may open it alone.
    bool heldOpen(const std::wstring& name) const {
        HANDLE h = CreateFileW((fixture_ + L"\\" + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
        CloseHandle(h);
        return false;
    }

    std::vector<std::wstring> previewWith(HWND rule, const std::wstring& item) {
        EXPECT_TRUE(chooseComboItem(rule, item)) << testing::PrintToString(item);
        EXPECT_TRUE(click(button(L"效果预览")));
        return list().column(1);
    }
};

TEST_F(Mp3Test, NamesFromTagsPlaysOnDoubleClickAndUndoes) {
    const std::vector<std::wstring> before = {L"01.mp3", L"02.mp3", L"03.mp3", L"04.mp3"};
    ASSERT_NO_FATAL_FAILURE(openFixture(4));
    int song = list().rowOf(L"01.mp3"), v2Only = list().rowOf(L"02.mp3"), untagged = list().rowOf(L"03.mp3");

    // Under another change type a double-click plays nothing.
    ASSERT_TRUE(doubleClick(song));
    EXPECT_FALSE(waitFor([&] { return heldOpen(L"01.mp3"); }, 5000)) << "played under 替换字符";

    ASSERT_TRUE(click(findByText(main_, L"Button", L"mp3更名")));
    EXPECT_TRUE(waitFor([&] { return text(filter_) == L"*.mp3" && list().count() == 4; }));
    song = list().rowOf(L"01.mp3"), v2Only = list().rowOf(L"02.mp3"), untagged = list().rowOf(L"03.mp3");
    const int flagged = list().rowOf(L"04.mp3");
    ASSERT_TRUE(doubleClick(song));
    EXPECT_TRUE(waitFor([&] { return heldOpen(L"01.mp3"); }, 60000)) << "01.mp3 does not play";
    DWORD_PTR answered = 0;
    EXPECT_NE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answered), 0);
    // Another file closes the first; the untagged one is never renamed, so
    // it may play on through the apply.
    ASSERT_TRUE(doubleClick(untagged));
    EXPECT_TRUE(waitFor([&] { return heldOpen(L"03.mp3") && !heldOpen(L"01.mp3"); }, 60000))
        << "03.mp3 held " << heldOpen(L"03.mp3") << ", 01.mp3 held " << heldOpen(L"01.mp3") << "; the focused row "
        << SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) << ", 03.mp3's " << untagged;
    EXPECT_EQ(messageBox(program_->pid()).box, nullptr) << "playing says nothing";

    for (int row : {song, v2Only, untagged, flagged}) ASSERT_TRUE(list().select(row));
    HWND rule = findByText(main_, L"ComboBox", L"标题");
    ASSERT_NE(rule, nullptr);
    std::vector<std::wstring> expected(4);
    expected[song] = L"Song.mp3";
    expected[v2Only] = L"中文歌.mp3";
    expected[flagged] = L"晴天.mp3";
    EXPECT_EQ(previewWith(rule, L"标题"), expected);
    expected[song] = L"Singer-Song.mp3";
    expected[v2Only] = L"歌手-中文歌.mp3";
    expected[flagged] = L"周杰伦-晴天.mp3";
    EXPECT_EQ(previewWith(rule, L"歌手-标题"), expected);
    expected[song] = L"Song-Singer.mp3";
    expected[v2Only] = L"中文歌-歌手.mp3";
    expected[flagged] = L"晴天-周杰伦.mp3";
    EXPECT_EQ(previewWith(rule, L"标题-歌手"), expected) << "03.mp3 has no tag and keeps an empty cell";
    EXPECT_EQ(folderNames(fixture_), before) << "a preview renames nothing";

    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    const std::vector<std::wstring> after = {L"03.mp3", L"Song-Singer.mp3", L"中文歌-歌手.mp3", L"晴天-周杰伦.mp3"};
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == after; }))
        << testing::PrintToString(folderNames(fixture_));
    EXPECT_TRUE(waitFor([&] { return part(2) == L"改名: 成功 3 个"; })) << testing::PrintToString(part(2));

    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == before; }))
        << testing::PrintToString(folderNames(fixture_));
}

// ---- the record of a run, whatever happens to the run ---------------------------------

const wchar_t kJournalName[] = L"更名记录.journal";

// Every file of a folder with its bytes.
using Contents = std::map<std::wstring, std::string>;
Contents contentsOf(const std::wstring& folder) {
    Contents out;
    for (const std::wstring& name : folderNames(folder)) out[name] = readFile(folder + L"\\" + name);
    return out;
}

// How many files a run's progress text ("正在改名 1500/3000") says are
// through; -1 when the text is not that run's progress.
int progressDone(const std::wstring& text, const std::wstring& label) {
    if (text.rfind(label, 0) != 0) return -1;
    return std::wcstol(text.c_str() + label.size(), nullptr, 10);
}

class RecordTest : public VellorinTest {
protected:
    std::wstring journal() const { return programFolder_.path() + L"\\" + kJournalName; }

    // Replaces `find` by `with` in the selected rows' names, answering Yes.
    void applyReplace(const wchar_t* find, const wchar_t* with) {
        ASSERT_NO_FATAL_FAILURE(setReplacement(find, with));
        ASSERT_NO_FATAL_FAILURE(applyAnswering());
    }

    // Clicks 撤消更名 and answers its question; returns the question's text.
    std::wstring undoAnswering(int button) {
        clickLater(this->button(L"撤消更名"));
        MessageBoxView box = waitMessageBox(program_->pid());
        if (!box.box) return L"<no question>";
        answer(box, button);
        program_->waitWindowGone(box.box);
        return box.text;
    }
};

// A run of a few thousand files with distinct contents, killed (the task
// manager, a crash) while it renames.
class KilledRunTest : public RecordTest {
protected:
    static constexpr int kFiles = 3000;
    std::vector<Entry> entries() const override {
        std::vector<Entry> files;
        for (int i = 0; i < kFiles; ++i)
            files.push_back({L"f" + std::to_wstring(10000 + i) + L".txt", "file " + std::to_string(i) + "\r\n"});
        return files;
    }

    // Waits until the run labelled `label` says `done` files are through, and
    // kills the program there.
    void killAt(const std::wstring& label, int done) {
        std::wstring progress;
        bool reached = waitFor(
            [&] {
                progress = part(2);
                return progressDone(progress, label) >= done;
            },
            120000);
        program_->kill();
        ASSERT_TRUE(reached) << testing::PrintToString(progress);
        // The progress said how far it was, not that it was over.
        const std::wstring total = progress.substr(progress.find(L'/') + 1);
        ASSERT_LT(progressDone(progress, label), std::stoi(total)) << testing::PrintToString(progress);
        ASSERT_FALSE(program_->running());
    }

    int renamedCount() const {
        std::vector<std::wstring> names = folderNames(fixture_);
        return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::wstring& n) {
            return n.size() > 4 && n.substr(n.size() - 4) == L".dat";
        }));
    }

    // The folder has its contents back, and neither record nor journal is left.
    void expectAsBefore(const Contents& before) const {
        EXPECT_EQ(contentsOf(fixture_), before);
        EXPECT_FALSE(exists(record()));
        EXPECT_FALSE(exists(journal()));
    }

    // The next start of the program: 撤消更名 asks, naming the folder, since
    // an earlier start left the record; answered Yes.
    void restartAndUndo() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(openFixture(kFiles));
        std::wstring question = undoAnswering(IDYES);
        EXPECT_EQ(question.rfind(L"确定要撤消", 0), 0u) << testing::PrintToString(question);
        EXPECT_NE(question.find(L"文件夹: " + fixture_ + L"\\\r\n"), std::wstring::npos)
            << testing::PrintToString(question);
        EXPECT_TRUE(waitFor([&] { return part(2).rfind(L"撤消: ", 0) == 0; }, 120000))
            << testing::PrintToString(part(2));
    }
};

class KilledApplyTest : public KilledRunTest, public ::testing::WithParamInterface<int> {};

// Regression: the record was written only once the run was over, so a killed
// run left nothing to undo, and undo offered the run before it.
TEST_P(KilledApplyTest, RestartAndUndoGiveTheFolderBackByteForByte) {
    const Contents before = contentsOf(fixture_);
    ASSERT_TRUE(writeFile(record(), gbk(fixture_) + "\\\r\nolder.txt=f10000.txt\r\n")) << "an older run's record";
    ASSERT_NO_FATAL_FAILURE(openFixture(kFiles));
    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_NO_FATAL_FAILURE(applyReplace(L".txt", L".dat"));
    ASSERT_NO_FATAL_FAILURE(killAt(L"正在改名 ", GetParam()));
    int renamed = renamedCount();
    ASSERT_GT(renamed, 0);
    ASSERT_LT(renamed, kFiles) << "killed before the run was over";

    ASSERT_NO_FATAL_FAILURE(restartAndUndo());
    expectAsBefore(before);
}

INSTANTIATE_TEST_SUITE_P(ThreeMoments, KilledApplyTest, ::testing::Values(300, 1500, 2600));

TEST_F(KilledRunTest, AnUndoKilledHalfwayThenUndoneAgainGivesTheFolderBack) {
    const Contents before = contentsOf(fixture_);
    ASSERT_NO_FATAL_FAILURE(openFixture(kFiles));
    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_NO_FATAL_FAILURE(applyReplace(L".txt", L".dat"));
    ASSERT_TRUE(waitFor([&] { return part(2) == L"改名: 成功 3000 个"; }, 120000)) << testing::PrintToString(part(2));

    clickLater(button(L"撤消更名"));  // this start's record, its folder shown: no question
    ASSERT_NO_FATAL_FAILURE(killAt(L"正在撤消 ", kFiles / 2));
    int renamed = renamedCount();
    ASSERT_GT(renamed, 0);
    ASSERT_LT(renamed, kFiles) << "killed before the undo was over";

    ASSERT_NO_FATAL_FAILURE(restartAndUndo());
    expectAsBefore(before);
}

// Files 0.txt to 2999.txt numbered from 1 (批量序号, no main name) in the
// order they are listed: nearly every new name is held by a row that moves
// later, in chains and rings the apply breaks through temporary names.
class KilledShiftTest : public KilledRunTest {
protected:
    std::vector<Entry> entries() const override {
        std::vector<Entry> files;
        for (int i = 0; i < kFiles; ++i) files.push_back({std::to_wstring(i) + L".txt", "file " + std::to_string(i)});
        return files;
    }
};

TEST_F(KilledShiftTest, AShiftKilledHalfwayIsUndoneWhole) {
    const Contents before = contentsOf(fixture_);
    ASSERT_NO_FATAL_FAILURE(openFixture(kFiles));
    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_TRUE(click(button(L"批量序号")));
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    ASSERT_NO_FATAL_FAILURE(killAt(L"正在改名 ", kFiles / 2));
    ASSERT_NE(contentsOf(fixture_), before) << "killed once renames were made";

    ASSERT_NO_FATAL_FAILURE(restartAndUndo());
    expectAsBefore(before);
}

class RecordFileTest : public RecordTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"a.txt", "a"}, {L"b.txt", "b"}, {L"sub", "/"}, {L"sub\\c.txt", "c"}};
    }
};

// Regression: the NUL cut the folder where the path reached the system, and
// the search for a free temporary name for B.TXT went on for ever.
TEST_F(RecordFileTest, ANulInTheFolderLineEndsTheUndoAndRenamesNothing) {
    std::string folderLine = gbk(fixture_) + "\\";
    folderLine += '\0';
    folderLine += "sub\\\r\n";
    ASSERT_TRUE(writeFile(record(), folderLine + "b.txt=B.TXT\r\nc.txt=a.txt\r\n"));
    const Contents before = contentsOf(fixture_), beforeSub = contentsOf(fixture_ + L"\\sub");
    ASSERT_NO_FATAL_FAILURE(openFixture(2));
    std::wstring question = undoAnswering(IDYES);
    EXPECT_EQ(question.rfind(L"确定要撤消", 0), 0u) << testing::PrintToString(question);
    EXPECT_TRUE(waitFor([&] { return part(2) == L"撤消: 恢复 0 个"; })) << testing::PrintToString(part(2));
    EXPECT_EQ(contentsOf(fixture_), before);
    EXPECT_EQ(contentsOf(fixture_ + L"\\sub"), beforeSub);
    EXPECT_FALSE(exists(record()));
}

// Regression: a read-only record was never replaced, so undo replayed the run
// before; a read-only scratch record left over blocked every write.
TEST_F(RecordFileTest, AReadOnlyRecordIsReplacedAndTheApplyUndone) {
    std::wstring scratch = record() + L".tmp";
    ASSERT_TRUE(writeFile(record(), gbk(fixture_) + "\\\r\nolder.txt=b.txt\r\n"));
    ASSERT_TRUE(writeFile(scratch, "left over"));
    ASSERT_TRUE(SetFileAttributesW(record().c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_READONLY));
    const Contents before = contentsOf(fixture_);

    ASSERT_NO_FATAL_FAILURE(openFixture(2));
    ASSERT_TRUE(list().select(list().rowOf(L"a.txt")));
    ASSERT_NO_FATAL_FAILURE(applyReplace(L"a", L"x"));
    EXPECT_TRUE(waitFor([&] { return part(2) == L"改名: 成功 1 个"; })) << testing::PrintToString(part(2));
    EXPECT_EQ(readFile(record()), gbk(fixture_) + "\\\r\na.txt=x.txt\r\n");

    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] { return part(2) == L"撤消: 恢复 1 个"; })) << testing::PrintToString(part(2));
    EXPECT_EQ(contentsOf(fixture_), before);
    EXPECT_FALSE(exists(record()));
}

// Regression: an apply in one folder, then 撤消更名 with another folder shown,
// renamed files out of sight without a word.
TEST_F(RecordFileTest, UndoOfAnotherFoldersRecordAsksFirstNamingIt) {
    ASSERT_NO_FATAL_FAILURE(openFixture(2));
    ASSERT_TRUE(list().select(list().rowOf(L"a.txt")));
    ASSERT_NO_FATAL_FAILURE(applyReplace(L"a", L"x"));
    ASSERT_TRUE(waitFor([&] { return exists(fixture_ + L"\\x.txt"); }));

    ASSERT_TRUE(selectTreePath(tree_, fixture_ + L"\\sub"));
    ASSERT_TRUE(waitFor([&] { return list().count() == 1 && list().cell(0, 0) == L"c.txt"; }));
    const std::wstring question =
        L"确定要撤消另一个文件夹中的更名吗?\r\n文件夹: " + fixture_ + L"\\\r\n将撤消 1 个更名.";
    EXPECT_EQ(undoAnswering(IDNO), question);
    EXPECT_TRUE(exists(fixture_ + L"\\x.txt")) << "answered No";
    EXPECT_EQ(undoAnswering(IDYES), question);
    EXPECT_TRUE(waitFor([&] { return exists(fixture_ + L"\\a.txt"); }));
    EXPECT_FALSE(exists(fixture_ + L"\\x.txt"));
}

// Sorting by a column header. Folders and files whose columns each give
// another order: digit runs, mixed case, Chinese names; the platform's order
// is none of them. Each entry gets its own modification day.
class SortTest : public VellorinTest {
protected:
    struct Dated {
        const wchar_t* name;
        std::string content;
        int day;
    };
    static std::vector<Dated> dated() {
        return {{L"b目录", "/", 2},
                {L"A目录", "/", 9},
                {L"IMG_10.jpg", std::string(300, 'x'), 5},
                {L"img_2.JPG", std::string(10, 'x'), 1},
                {L"Apple.txt", std::string(300, 'x'), 3},
                {L"说明", std::string(7, 'x'), 6},
                {L"apple.doc", std::string(10, 'x'), 4},
                {L"照片1.jpg", std::string(2000, 'x'), 8}};
    }
    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const Dated& d : dated()) out.push_back({d.name, d.content});
        return out;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VellorinTest::SetUp());
        for (const Dated& d : dated()) {
            HANDLE h = CreateFileW((fixture_ + L"\\" + d.name).c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            SYSTEMTIME st{2020, 1, 0, static_cast<WORD>(d.day), 12, 0, 0, 0};
            FILETIME ft{};
            SystemTimeToFileTime(&st, &ft);
            EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
            CloseHandle(h);
        }
    }
    // Clicks the header of `column` and waits for the rows to stand as `rows`.
    void sortBy(int column, const std::vector<std::wstring>& rows, int mark) {
        ASSERT_TRUE(list().clickHeader(column));
        EXPECT_TRUE(waitFor([&] { return list().column(0) == rows; }))
            << "column " << column << ": " << testing::PrintToString(list().column(0));
        EXPECT_EQ(list().sortMark(column), mark) << "column " << column;
        for (int other = 0; other < 5; ++other) {
            if (other != column) {
                EXPECT_EQ(list().sortMark(other), 0) << "column " << other;
            }
        }
    }
};

std::vector<std::wstring> downward(const std::vector<std::wstring>& up, size_t folders) {
    std::vector<std::wstring> down(up.rbegin() + static_cast<std::ptrdiff_t>(up.size() - folders), up.rend());
    down.insert(down.end(), up.rbegin(), up.rbegin() + static_cast<std::ptrdiff_t>(up.size() - folders));
    return down;
}

TEST_F(SortTest, EachColumnSortsUpThenDownWithFoldersFirst) {
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_NO_FATAL_FAILURE(openFixture(8));
    for (int column = 0; column < 5; ++column) EXPECT_EQ(list().sortMark(column), 0) << "no sort before a click";
    struct Case {
        int column;
        std::vector<std::wstring> up;
    } cases[] = {
        {0, {L"A目录", L"b目录", L"apple.doc", L"Apple.txt", L"img_2.JPG", L"IMG_10.jpg", L"说明", L"照片1.jpg"}},
        {2, {L"A目录", L"b目录", L"说明", L"apple.doc", L"img_2.JPG", L"IMG_10.jpg", L"照片1.jpg", L"Apple.txt"}},
        {3, {L"A目录", L"b目录", L"说明", L"apple.doc", L"img_2.JPG", L"Apple.txt", L"IMG_10.jpg", L"照片1.jpg"}},
        {4, {L"b目录", L"A目录", L"img_2.JPG", L"Apple.txt", L"apple.doc", L"IMG_10.jpg", L"说明", L"照片1.jpg"}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(sortBy(c.column, c.up, 1));
        ASSERT_NO_FATAL_FAILURE(sortBy(c.column, downward(c.up, 2), -1));
    }
    // Each row's cells came with it.
    int photo = list().rowOf(L"照片1.jpg");
    EXPECT_EQ(list().cell(photo, 2), L"jpg");
    EXPECT_EQ(list().cell(photo, 3), L"1KB");
    // The order stays for the next listing.
    ASSERT_TRUE(chooseMenu(main_, L"刷新"));
    EXPECT_TRUE(waitFor([&] { return list().column(0) == downward(cases[3].up, 2); }))
        << testing::PrintToString(list().column(0));
    EXPECT_EQ(list().sortMark(4), -1);
}

TEST_F(SortTest, SequenceNumbersAfterASortByTimeGoInTimeOrder) {
    ASSERT_NO_FATAL_FAILURE(openFixture(6));
    ASSERT_NO_FATAL_FAILURE(
        sortBy(4, {L"img_2.JPG", L"Apple.txt", L"apple.doc", L"IMG_10.jpg", L"说明", L"照片1.jpg"}, 1));
    ASSERT_TRUE(click(button(L"批量序号")));
    HWND mainName = findNear(main_, labelled(L"序号类型:"), L"Edit", 80 - 8, 56 - 16);
    ASSERT_NE(mainName, nullptr);
    ASSERT_TRUE(setText(mainName, L"p"));
    ASSERT_TRUE(click(button(L"全选")));
    const std::vector<std::wstring> before = folderNames(fixture_);
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    const std::vector<std::wstring> after = {L"A目录",  L"b目录",  L"p1.JPG", L"p2.txt",
                                             L"p3.doc", L"p4.jpg", L"p5",     L"p6.jpg"};
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == after; }))
        << testing::PrintToString(folderNames(fixture_));
    EXPECT_TRUE(waitFor([&] {
        return list().column(0) ==
               std::vector<std::wstring>{L"p1.JPG", L"p2.txt", L"p3.doc", L"p4.jpg", L"p5", L"p6.jpg"};
    })) << "the relisting keeps the order: "
        << testing::PrintToString(list().column(0));
    clickLater(button(L"撤消更名"));
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == before; }))
        << testing::PrintToString(folderNames(fixture_));
}

// Names GBK cannot spell: Hangul and an emoji reach the program as "?" for
// each such character, so 한글.txt and the emoji's file both read "??.txt".
// Their rows are marked, and a select-all apply leaves them as they were and
// gives the real reason.
class UnspellableTest : public VellorinTest {
protected:
    std::vector<Entry> entries() const override {
        return {{L"\xD55C", "/"},
                {L"\xD55C\xAE00.txt", "1"},
                {L"a\xAC00.txt", "2"},
                {L"\xD83D\xDE00.txt", "3"},
                {L"b.txt", "4"}};
    }
};

TEST_F(UnspellableTest, RowsAreMarkedAndASelectAllApplyLeavesThemWithTheReason) {
    ASSERT_TRUE(chooseComboItem(filter_, L"文件文件夹"));
    ASSERT_NO_FATAL_FAILURE(openFixture(5));
    const std::vector<std::wstring> before = folderNames(fixture_);
    const std::wstring note = L"(名称含GBK无法显示的字符)";
    for (int row = 0; row < 5; ++row) {
        std::wstring name = list().cell(row, 0);
        SCOPED_TRACE(testing::PrintToString(name));
        bool lost = name.find(L'?') != std::wstring::npos;
        bool folder = list().cell(row, 2) == L"文件夹";
        EXPECT_EQ(list().image(row), (lost ? 2 : 0) + (folder ? 1 : 0));
        EXPECT_EQ(list().cell(row, 1), lost ? note : L"");
    }
    EXPECT_TRUE(screenshot(main_, L"unspellable"));

    ASSERT_TRUE(click(button(L"全选")));
    ASSERT_NO_FATAL_FAILURE(setReplacement(L"txt", L"doc"));
    ASSERT_NO_FATAL_FAILURE(applyAnswering());
    std::vector<std::wstring> after = before;
    std::replace(after.begin(), after.end(), std::wstring(L"b.txt"), std::wstring(L"b.doc"));
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(waitFor([&] { return folderNames(fixture_) == after; }))
        << testing::PrintToString(folderNames(fixture_));
    EXPECT_TRUE(waitFor([&] {
        return part(2).rfind(L"改名: 成功 1 个, 未改名 4 个(名称含GBK无法显示的字符 4): ", 0) == 0;
    })) << testing::PrintToString(part(2));
}

}  // namespace
}  // namespace vel::e2e
