// 属性修改 over real files under Wine (code page 936): the program's calls go
// to kernel32 itself, and what they did is read back with GetFileAttributes
// and GetFileTime. Wine keeps read-only, hidden and system; archive always
// reads back as set; it keeps no creation time of its own, and root may open
// a read-only file for writing, so those cases are covered natively.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/datetime.h"
#include "runtime/headless/runtime.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/remove_tree.h"
#include "ui/window_defs.h"

namespace {

using vel::headless::Runtime;
using vel::win::widen;

const std::string kCannotOpen = "欲修改的文件不存在或该文件为只读文件,无法应用修改";

// The program's argument words are its addresses and numbers, as kernel32 takes them.
template <class T>
T ptr(uint32_t word) {
    return reinterpret_cast<T>(static_cast<uintptr_t>(word));
}

uint32_t functionNumber(const char* name) {
    const vel::ProgramImage& image = vel::ui::programImage();
    for (uint32_t i = 0; i < image.externalCount; ++i)
        if (std::string(image.externalNames[i]) == name) return i;
    ADD_FAILURE() << name << " is not declared";
    return 0;
}

// The declared kernel32 functions, called for real.
void bindKernel32(Runtime& rt) {
    rt.setExternal(
        functionNumber("CreateFileA"),
        [](const uint32_t* a, uint32_t) {
            HANDLE h = CreateFileA(ptr<LPCSTR>(a[0]), a[1], a[2], ptr<LPSECURITY_ATTRIBUTES>(a[3]), a[4], a[5],
                                   ptr<HANDLE>(a[6]));
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
        },
        28);
    rt.setExternal(
        functionNumber("GetFileTime"),
        [](const uint32_t* a, uint32_t) {
            return static_cast<uint32_t>(
                GetFileTime(ptr<HANDLE>(a[0]), ptr<FILETIME*>(a[1]), ptr<FILETIME*>(a[2]), ptr<FILETIME*>(a[3])));
        },
        16);
    rt.setExternal(
        functionNumber("SystemTimeToFileTime"),
        [](const uint32_t* a, uint32_t) {
            return static_cast<uint32_t>(SystemTimeToFileTime(ptr<const SYSTEMTIME*>(a[0]), ptr<FILETIME*>(a[1])));
        },
        8);
    rt.setExternal(
        functionNumber("SetFileTime"),
        [](const uint32_t* a, uint32_t) {
            return static_cast<uint32_t>(SetFileTime(ptr<HANDLE>(a[0]), ptr<const FILETIME*>(a[1]),
                                                     ptr<const FILETIME*>(a[2]), ptr<const FILETIME*>(a[3])));
        },
        16);
    rt.setExternal(
        functionNumber("CloseHandle"),
        [](const uint32_t* a, uint32_t) { return static_cast<uint32_t>(CloseHandle(ptr<HANDLE>(a[0]))); }, 4);
}

std::string utcText(const FILETIME& f) {
    SYSTEMTIME s;
    if (!FileTimeToSystemTime(&f, &s)) return "<invalid>";
    char t[40];
    std::snprintf(t, sizeof t, "%04u-%02u-%02u %02u:%02u:%02u", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute,
                  s.wSecond);
    return t;
}

FILETIME fileTime(int year, int month, int day, int hour) {
    SYSTEMTIME s{};
    s.wYear = static_cast<WORD>(year);
    s.wMonth = static_cast<WORD>(month);
    s.wDay = static_cast<WORD>(day);
    s.wHour = static_cast<WORD>(hour);
    FILETIME f{};
    SystemTimeToFileTime(&s, &f);
    return f;
}

// A scratch folder with the program's folder "prog" and the listed folder "d".
class Scratch {
public:
    Scratch() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + "vel-attr-" + std::to_string(GetCurrentProcessId());
        vel::wintest::removeTree(widen(root_));
        for (const char* dir : {"", "\\prog", "\\d"}) CreateDirectoryW(widen(root_ + dir).c_str(), nullptr);
    }
    ~Scratch() { vel::wintest::removeTree(widen(root_)); }

    std::string folder() const { return root_ + "\\d\\"; }
    std::string path(const std::string& name) const { return folder() + name; }

    // A file last written at 2001-02-03 04:00 UTC, without attributes of its own.
    void file(const std::string& name) {
        files.write(path(name), "x");
        SetFileAttributesW(widen(path(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
        HANDLE h = CreateFileW(widen(path(name)).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME written = fileTime(2001, 2, 3, 4), accessed = fileTime(2001, 5, 5, 5);
        SetFileTime(h, nullptr, &accessed, &written);
        CloseHandle(h);
    }

    DWORD attributes(const std::string& name) const { return GetFileAttributesW(widen(path(name)).c_str()); }
    // "last access / last write", UTC; read without touching the contents.
    std::string times(const std::string& name) const {
        WIN32_FILE_ATTRIBUTE_DATA d;
        if (!GetFileAttributesExW(widen(path(name)).c_str(), GetFileExInfoStandard, &d)) return "<none>";
        return utcText(d.ftLastAccessTime) + " / " + utcText(d.ftLastWriteTime);
    }

    void run(const std::function<void(Runtime&)>& script) {
        Runtime rt(files);
        rt.setRunFolder(root_ + "\\prog");
        bindKernel32(rt);
        EXPECT_EQ(rt.run(vel::ui::programImage(), script), 0);
        EXPECT_TRUE(rt.errors().empty());
    }

    vel::win::Win32Files files;

private:
    std::string root_;
};

// Lists the folder with its sub-folders, selects every row and sets the
// attribute page: exactly the named check boxes ticked, the modification
// time 2006-01-01 at `modifiedTime`, the creation time 2010-05-06 09:30:00.
void choose(Runtime& r, const Scratch& s, std::initializer_list<const char*> ticked,
            const char* modifiedTime = "12:00:00") {
    r.pickFolder(s.folder());
    r.chooseItem(0, "组合框1", 0);  // files and folders
    r.click(0, "按钮1");            // 全选
    r.click(0, "单选框3");
    for (const char* name : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5", "选择框6", "选择框7"}) {
        bool on = false;
        for (const char* t : ticked) on = on || std::string(t) == name;
        r.control(0, name).checked = on;
    }
    r.control(0, "日期框1").date = vel::toDateTime({2006, 1, 1});
    r.control(0, "编辑框3").text = modifiedTime;
    r.control(0, "日期框2").date = vel::toDateTime({2010, 5, 6});
    r.control(0, "编辑框").text = "09:30:00";
}

void apply(Runtime& r) {
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮4");
}

TEST(AttributesWine, ApplySetsAttributesAndTheModificationTimeOnDisk) {
    Scratch s;
    s.file("a.txt");
    s.file("中文.txt");
    s.run([&s](Runtime& r) {
        choose(r, s, {"选择框1", "选择框3", "选择框5", "选择框6"});
        apply(r);
        EXPECT_EQ(r.shown().size(), 1u) << "the question only";
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "属性修改: 完成 2 个");
    });
    for (const char* name : {"a.txt", "中文.txt"}) {
        DWORD a = s.attributes(name);
        EXPECT_EQ(a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                  static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            << name;
        // 12:00 China time; the last access follows the last write.
        EXPECT_EQ(s.times(name), "2006-01-01 04:00:00 / 2006-01-01 04:00:00") << name;
    }
}

TEST(AttributesWine, ReadOnlyAloneAndClearingAgain) {
    Scratch s;
    s.file("a.txt");
    s.run([&s](Runtime& r) {
        choose(r, s, {"选择框1", "选择框2"});
        apply(r);
    });
    EXPECT_EQ(s.attributes("a.txt") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    s.run([&s](Runtime& r) {
        choose(r, s, {"选择框1"});
        apply(r);
    });
    EXPECT_EQ(s.attributes("a.txt") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
    EXPECT_EQ(s.times("a.txt"), "2001-05-05 05:00:00 / 2001-02-03 04:00:00") << "no time was ticked";
}

// Regression: a preview of this type changed the files at once.
TEST(AttributesWine, PreviewChangesNothingOnDisk) {
    Scratch s;
    s.file("a.txt");
    s.run([&s](Runtime& r) {
        choose(r, s, {"选择框1", "选择框2", "选择框3", "选择框6", "选择框7"});
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());
    });
    EXPECT_EQ(s.attributes("a.txt") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
    EXPECT_EQ(s.times("a.txt"), "2001-05-05 05:00:00 / 2001-02-03 04:00:00");
}

TEST(AttributesWine, CreationTimeKeepsTheLastWriteAndAFolderTakesNoTimes) {
    Scratch s;
    s.file("a.txt");
    CreateDirectoryW(widen(s.path("sub")).c_str(), nullptr);
    s.run([&s](Runtime& r) {
        choose(r, s, {"选择框1", "选择框3", "选择框7"});
        apply(r);
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text, kCannotOpen) << "the folder's creation time";
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "属性修改: 完成 1 个, 未完成 1 个: sub 创建时间未能设置");
    });
    EXPECT_EQ(s.times("a.txt"), "2001-02-03 04:00:00 / 2001-02-03 04:00:00");
    EXPECT_TRUE(s.attributes("sub") & FILE_ATTRIBUTE_HIDDEN) << "the folder takes its attributes";
}

}  // namespace
