// The file list over a real folder: the headless runtime's windows with the
// Win32 file services, under Wine with code page 936.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filelist/filelist.h"
#include "image/program.h"
#include "runtime/headless/runtime.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/remove_tree.h"
#include "ui/window_defs.h"

#include "tests/native/filelist/listing_cases.inc"

using namespace vel;
using vel::headless::ControlState;
using vel::headless::Runtime;
using vel::win::widen;

namespace {

// Name of the list control that shows the folder's rows; `list()` looks it up in the main window.
const char kList[] = "超级列表框1";

// A scratch folder under the temporary folder, removed with its contents.
class ScratchFolder {
public:
    // The process id in the folder name keeps test processes running at the same time apart, and
    // `removeTree` first clears anything left by an earlier run with the same id.
    ScratchFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "vel-filelist-" + std::to_string(GetCurrentProcessId());
        vel::wintest::removeTree(widen(path_));
        CreateDirectoryW(widen(path_).c_str(), nullptr);
    }
    ~ScratchFolder() { vel::wintest::removeTree(widen(path_)); }
    const std::string& path() const { return path_; }

    // A nested name such as "運\\sub" needs its parent made first; a failure here is not reported.
    void folder(const std::string& name) const { CreateDirectoryW(widen(path_ + "\\" + name).c_str(), nullptr); }
    // Writes `size` bytes of 'x' through `Win32Files`, the same file service the runtime is given,
    // so narrow names go through the same code page conversion.
    void file(const std::string& name, size_t size) const {
        vel::win::Win32Files files;
        files.write(path_ + "\\" + name, std::string(size, 'x'));
    }
    // Sets the last-write time from a local date and time.
    bool touch(const std::string& name, WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) const {
        SYSTEMTIME st{};
        st.wYear = y, st.wMonth = mo, st.wDay = d, st.wHour = h, st.wMinute = mi, st.wSecond = s;
        FILETIME local, utc;
        // The local time is turned into UTC first, so a listing that shows local time prints the
        // same digits back: 2006-05-04 09:03:05 comes back as "2006-05-04 09:03:05".
        if (!SystemTimeToFileTime(&st, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
        // `FILE_FLAG_BACKUP_SEMANTICS` lets `CreateFileW` open a folder too, which
        // `touch("運\\sub", …)` needs; write-attributes access is enough for `SetFileTime`.
        HANDLE h2 = CreateFileW(widen(path_ + "\\" + name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h2 == INVALID_HANDLE_VALUE) return false;
        // Null creation and access pointers leave those two times as they are, so only the last
        // write changes.
        bool ok = SetFileTime(h2, nullptr, nullptr, &utc) != 0;
        CloseHandle(h2);
        return ok;
    }

private:
    std::string path_;
};

// Returns a reference, so setting `editedText` on it changes the state the program reads.
ControlState& list(Runtime& rt) { return rt.control(kMainWindow, kList); }

// Sets the directory tree's path as a user's choice would, then lists with the given filter text.
void listTree(Runtime& rt, const std::string& path, const std::string& filter) {
    rt.control(kMainWindow, "目录树1").treePath = path;
    filelist::listFolder(filter);
}

std::string countPart(Runtime& rt) {
    const auto& parts = rt.control(kMainWindow, "状态条1").parts;
    return parts.empty() ? "<none>" : parts[0];
}

}  // namespace

TEST(RealFolder, EachFilterGivesItsRowsAndCount) {
    ScratchFolder dir;
    for (const FixtureEntry& e : kListingFixture) {
        if (e.folder)
            dir.folder(e.name);
        else
            dir.file(e.name, static_cast<size_t>(e.size));
    }
    vel::win::Win32Files files;
    Runtime runtime(files);
    runtime.run(ui::programImage(), [&](Runtime& rt) {
        // All cases run inside one run of the program, one listing after another over the same
        // folder.
        for (const ListingCase& c : kListingCases) {
            listTree(rt, dir.path(), c.filter);
            EXPECT_EQ(compareRows(list(rt).rows(), list(rt).images(), c.rows, false), "") << "filter " << c.filter;
            EXPECT_EQ(countPart(rt), "总文件数:" + std::to_string(c.rows.size())) << "filter " << c.filter;
        }
        // No folder chosen: the process's own current folder is not listed.
        listTree(rt, "", "所有文件");
        EXPECT_TRUE(list(rt).rows().empty());
        EXPECT_EQ(countPart(rt), "总文件数:0");
    });
    EXPECT_TRUE(runtime.errors().empty());
}

TEST(RealFolder, SizeAndTimeTextsFromTheFileSystem) {
    ScratchFolder dir;
    dir.folder("運");  // its trail byte is 5C: the tree path ends in what looks like "\"
    dir.file("運\\may.txt", 5242880);
    dir.file("運\\eve.txt", 1023);
    dir.folder("運\\sub");
    ASSERT_TRUE(dir.touch("運\\may.txt", 2006, 5, 4, 9, 3, 5));
    ASSERT_TRUE(dir.touch("運\\eve.txt", 2006, 12, 31, 23, 59, 59));
    ASSERT_TRUE(dir.touch("運\\sub", 2006, 12, 31, 23, 59, 59));
    dir.file("運x.txt", 1);  // what a trail byte taken for "\" would find

    vel::win::Win32Files files;
    Runtime runtime(files);
    runtime.run(ui::programImage(), [&](Runtime& rt) {
        listTree(rt, dir.path() + "\\運", "文件文件夹");
        EXPECT_EQ(vel::filelist::currentFolder(), dir.path() + "\\運\\");
        std::vector<std::string> got;
        for (const auto& row : list(rt).rows()) got.push_back(row.at(0) + "|" + row.at(3) + "|" + row.at(4));
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], "sub||2006-12-31 23:59:59");
        // The folder row is checked first in place; the two file rows are sorted because their
        // order is not asserted.
        std::sort(got.begin() + 1, got.end());
        EXPECT_EQ(got[1], "eve.txt|1023B|2006-12-31 23:59:59");
        // 5242880 is 5 × 1048576 and shows as "5MB", while 1023 is below 1024 and stays "1023B".
        EXPECT_EQ(got[2], "may.txt|5MB|2006-05-04 09:03:05");
    });
    EXPECT_TRUE(runtime.errors().empty());
}

TEST(RealFolder, InPlaceRenameStaysInTheFolder) {
    ScratchFolder dir;
    dir.folder("sub");
    dir.file("a.txt", 1);
    dir.file("c.txt", 2);
    vel::win::Win32Files files;
    Runtime runtime(files);
    runtime.run(ui::programImage(), [&](Runtime& rt) {
        listTree(rt, dir.path(), "*.txt");
        // The row is found by its text, because the order of a.txt and c.txt in the list is not
        // assumed.
        int32_t row = list(rt).rows().at(0).at(0) == "a.txt" ? 0 : 1;
        // Refused names are an existing file's name, a path into the sub-folder and a path to the
        // parent folder.
        for (const char* refused : {"c.txt", "sub\\a.txt", "..\\a.txt"}) {
            list(rt).editedText = refused;
            EXPECT_FALSE(filelist::renameInPlace(row)) << refused;
        }
        list(rt).editedText = "b.doc";
        EXPECT_TRUE(filelist::renameInPlace(row));
    });
    // Checked after the run on disk: the renamed file exists, c.txt keeps its 2 bytes, and nothing
    // moved into sub.
    EXPECT_TRUE(files.exists(dir.path() + "\\b.doc"));
    EXPECT_FALSE(files.exists(dir.path() + "\\a.txt"));
    EXPECT_EQ(files.size(dir.path() + "\\c.txt"), 2);
    EXPECT_FALSE(files.exists(dir.path() + "\\sub\\a.txt"));
}
