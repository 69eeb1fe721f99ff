// The service slots as the program calls them, through the facade: errors and
// the end, the clean-up routine, file commands, folder enumeration, lists.
#include <gtest/gtest.h>

#include <set>

#include "image/facade.h"
#include "image/text_list.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/runtime/test_host.h"

namespace vel::win {
namespace {

using test::boxes;
using test::Exited;
using test::ScratchFolder;

// Bumped by the registered clean-up routine; SetUp sets it back to zero.
int g_cleanups = 0;
void VEL_CALL countCleanup() { ++g_cleanups; }

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // Question boxes answer yes, and the end throws Exited instead of ending the process.
        test::recordHost(IDYES);
        fillSlots(slots_);
        // The runtime keeps the address of slots_, so the fixture's slots must stay alive for the
        // whole test.
        bindSlots(&slots_);
        g_cleanups = 0;
        Value routine = pointer(reinterpret_cast<const void*>(&countCleanup));
        // Registers countCleanup through the auxiliary slot as a single pointer argument.
        slots_.auxiliary(kAuxRegisterCleanup, 1, &routine);
    }
    void TearDown() override { runCleanup(); }
    ServiceSlots slots_{};
};

TEST_F(Services, EverySlotIsFilled) {
    void* const* slot = reinterpret_cast<void* const*>(&slots_);
    // Reads ServiceSlots as 13 pointers in a row, so the count must match the struct's members.
    for (int i = 0; i < 13; ++i) EXPECT_NE(slot[i], nullptr) << "slot " << i;
}

TEST_F(Services, RuntimeErrorsAreNamedThenTheProgramEndsOnce) {
    struct Case {
        int32_t error;
        const wchar_t* words;
    } cases[] = {{kErrIndexAbove, L"数组下标超出上界"},
                 {kErrIndexBelow, L"数组下标小于 1"},
                 {kErrStackUnbalanced, L"堆栈不平衡"},
                 {99, L"99"}};
    for (const Case& c : cases) {
        // Calling SetUp again per case clears the recorded boxes, registers the clean-up anew and
        // sets the counter back to zero, so each case counts from nothing.
        SetUp();
        try {
            slots_.raiseError(c.error);
            // raiseError must not return: the recording exit throws before control gets here.
            ADD_FAILURE() << "error " << c.error << " returned";
        } catch (const Exited& e) {
            // Every runtime error ends the program with code -1.
            EXPECT_EQ(e.code, -1) << "error " << c.error;
        }
        // An error number with no words of its own, such as 99, is shown as its digits.
        ASSERT_EQ(boxes().size(), 1u) << "error " << c.error;
        EXPECT_NE(boxes()[0].text.find(c.words), std::wstring::npos) << "error " << c.error;
        EXPECT_TRUE(boxes()[0].flags & MB_ICONERROR) << "error " << c.error;
        EXPECT_EQ(g_cleanups, 1) << "error " << c.error;
    }
}

TEST_F(Services, ListIndexErrorsComeFromTheListsOwnChecks) {
    TextList list;
    list.append("一");
    list.append("二");
    EXPECT_STREQ(list.at(2), "二");
    struct Case {
        int32_t index;
        const wchar_t* words;
    } cases[] = {{0, L"数组下标小于 1"}, {3, L"数组下标超出上界"}};
    for (const Case& c : cases) {
        // Clears the boxes of the previous case; the answer goes back to IDOK.
        test::recordHost();
        // Indices are 1-based (at(2) gave the second item), so 0 falls just below the range and 3
        // just above a two-item list.
        EXPECT_THROW(list.at(c.index), Exited) << "index " << c.index;
        ASSERT_EQ(boxes().size(), 1u) << "index " << c.index;
        EXPECT_NE(boxes()[0].text.find(c.words), std::wstring::npos) << "index " << c.index;
    }
    list.clear();
}

TEST_F(Services, EndRunsTheCleanUpOnceThenExitsWithTheCode) {
    try {
        slots_.endProgram(3);
        ADD_FAILURE() << "the end returned";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(g_cleanups, 1);
    // A second end still throws, but the clean-up counter must stay at 1.
    EXPECT_THROW(slots_.endProgram(0), Exited);
    EXPECT_EQ(g_cleanups, 1) << "the clean-up runs only once";
}

TEST_F(Services, GlobalListsGrowThroughPrepareAndResize) {
    TextList list;
    // 3000 appends make the list grow many times; the loop below samples indices 1, 500, 999,
    // 1498, 1997, 2496 and 2995.
    for (int i = 1; i <= 3000; ++i) list.append(std::to_string(i));
    ASSERT_EQ(list.count(), 3000);
    for (int i = 1; i <= 3000; i += 499) EXPECT_EQ(std::string(list.at(i)), std::to_string(i));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    // A cleared list is usable again, and its first item is index 1 once more.
    list.append("again");
    EXPECT_STREQ(list.at(1), "again");
}

TEST_F(Services, FileCommandsUseRealWindowsRules) {
    ScratchFolder dir;
    ASSERT_TRUE(rt::writeFile(dir / "一.txt", "abc\r\n"));
    ASSERT_TRUE(rt::writeFile(dir / "二.txt", "x"));
    EXPECT_EQ(rt::readFile(dir / "一.txt"), "abc\r\n");
    // A missing file reads as an empty string rather than failing.
    EXPECT_EQ(rt::readFile(dir / "none.txt"), "");
    EXPECT_EQ(rt::fileSize(dir / "一.txt"), 5);
    EXPECT_GT(rt::fileTime(dir / "一.txt"), 36526.0);  // after 2000-01-01
    // Renaming onto an existing file fails with the Win32 code ERROR_ALREADY_EXISTS; replaceFile
    // then overwrites 二.txt with 一.txt's contents.
    EXPECT_EQ(rt::renameFile(dir / "一.txt", dir / "二.txt"), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(rt::replaceFile(dir / "一.txt", dir / "二.txt"));
    EXPECT_FALSE(rt::fileExists(dir / "一.txt"));
    EXPECT_EQ(rt::readFile(dir / "二.txt"), "abc\r\n");

    std::string path = dir / "二.txt";
    // Both commands share args: setting attributes takes two arguments, while getting them is
    // passed a count of 1 and so sees only the path.
    Value args[2] = {text(path), integer(FILE_ATTRIBUTE_HIDDEN)};
    EXPECT_TRUE(asBool(slots_.coreCommand(kCmdSetAttributes, 2, args)));
    // Masked, because the file may carry other attribute bits as well.
    EXPECT_EQ(asInt(slots_.coreCommand(kCmdGetAttributes, 1, args)) & FILE_ATTRIBUTE_HIDDEN,
              static_cast<int32_t>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(rt::deleteFile(dir / "二.txt"));
    EXPECT_FALSE(rt::fileExists(dir / "二.txt"));
}

// A failed open used to say nothing: the program now gets the system's own
// words for it, and no box of the shell's shows.
TEST_F(Services, ShellOpenThatFailsGivesTheSystemsReason) {
    ScratchFolder dir;
    std::string reason = rt::shellOpen(dir / "不存在.txt");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line for the status bar";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Services, RunFolderIsTheExecutablesFolderWithoutASeparator) {
    std::string folder = rt::runFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The module path must start with the folder plus one backslash, so the folder is a prefix
    // that ends exactly at a separator.
    EXPECT_EQ(widen(folder) + L"\\", std::wstring(exe).substr(0, widen(folder).size() + 1));
}

TEST_F(Services, MessageBoxAnswersAndTakesTheCaptionGiven) {
    EXPECT_TRUE(rt::ask("确定要改名吗?"));
    rt::messageBox("请先选择文件", kMbOk | kMbIconInformation, "标题");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, L"确定要改名吗?");
    // ask shows a yes/no question box; SetUp's IDYES answer is why it returned true.
    EXPECT_EQ(boxes()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes()[1].caption, L"标题");
}

TEST_F(Services, FinderWalksAFolderOnceAndLetsGo) {
    ScratchFolder dir;
    for (const char* n : {"a.txt", "運.mp3", "c.dat"}) ASSERT_TRUE(rt::writeFile(dir / n, n));
    ASSERT_TRUE(CreateDirectoryW(widen(dir / "sub").c_str(), nullptr));

    std::set<std::string> files, folders;
    rt::Finder finder;
    FoundEntry e{};
    // kFindFiles yields files only; each file's contents are its own name, so its size must equal
    // the name's GBK byte length.
    for (std::string n = finder.first(dir / "*", kFindFiles, &e); !n.empty(); n = finder.next(&e)) {
        files.insert(n);
        EXPECT_EQ(e.size, static_cast<int32_t>(n.size())) << n;
    }
    EXPECT_EQ(files, (std::set<std::string>{"a.txt", "運.mp3", "c.dat"}));
    // Once the search has ended, next keeps returning the empty string.
    EXPECT_EQ(finder.next(), "") << "an ended search stays ended";

    // The same finder starts over with first; a folder search also lists "." and "..".
    for (std::string n = finder.first(dir / "*", kFindFolders); !n.empty(); n = finder.next()) folders.insert(n);
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));

    // A search abandoned half-way is ended by its owner; the folder can then go.
    {
        rt::Finder partial;
        EXPECT_NE(partial.first(dir / "*", kFindFiles), "");
    }
    // Deleting succeeds only if the abandoned search no longer holds the folder.
    EXPECT_TRUE(rt::deleteFile(dir / "a.txt"));
}

TEST(Addresses, ABareHostNameGetsHttp) {
    struct Case {
        const char* given;
        const wchar_t* opened;
    } cases[] = {
        {"www.vellorin.com", L"http://www.vellorin.com"},
        {"http://bbs.vellorin.com/index.php", L"http://bbs.vellorin.com/index.php"},
        {"HTTPS://x.org", L"HTTPS://x.org"},
        {"mailto:someone@vellorin.com", L"mailto:someone@vellorin.com"},
        {"tencent://message/?uin=1", L"tencent://message/?uin=1"},
    };
    // A scheme is added only when none is present: "HTTPS" in capitals counts as one, and
    // "mailto:" and other schemes pass unchanged.
    for (const Case& c : cases) EXPECT_EQ(addressWithScheme(c.given), c.opened) << c.given;
}

}  // namespace
}  // namespace vel::win
