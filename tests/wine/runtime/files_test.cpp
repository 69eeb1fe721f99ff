// Win32Files against the real (Wine) file system.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "image/datetime.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/runtime/test_host.h"

namespace vel::win {
namespace {

using test::ScratchFolder;

// A set, so enumeration order does not matter in the comparisons.
std::set<std::string> names(Files& files, const std::string& pattern, uint32_t filter) {
    std::set<std::string> out;
    auto search = files.search(pattern, filter);
    for (std::string n; search->next(nullptr, n);) out.insert(n);
    return out;
}

// The parts are taken as local time and turned into UTC before SetFileTime, so modified() must
// convert back to local time to round-trip. FILE_FLAG_BACKUP_SEMANTICS also lets a folder be
// opened. A failed ASSERT returns from this helper only.
void setLocalWriteTime(const std::string& path, const DateParts& p) {
    SYSTEMTIME st = win::systemTimeOf(p);
    FILETIME local, utc;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    HANDLE h = CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &utc));
    CloseHandle(h);
}

class Win32FilesTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    Win32Files files;
    // A failed read fails the test and returns "", so a missing file does not pass as one with
    // empty contents.
    std::string contents(const std::string& path) {
        std::string data;
        EXPECT_TRUE(files.read(path, data)) << path;
        return data;
    }
};

// The first rename targets an existing name and must leave both files as they were. The second
// targets a free name and moves the contents.
TEST_F(Win32FilesTest, RenameNeverReplacesAnExistingFile) {
    ASSERT_TRUE(files.write(dir / "a.txt", "first"));
    ASSERT_TRUE(files.write(dir / "b.txt", "second"));

    EXPECT_FALSE(files.rename(dir / "a.txt", dir / "b.txt"));
    EXPECT_EQ(contents(dir / "a.txt"), "first");
    EXPECT_EQ(contents(dir / "b.txt"), "second");

    EXPECT_TRUE(files.rename(dir / "a.txt", dir / "c.txt"));
    EXPECT_FALSE(files.exists(dir / "a.txt"));
    EXPECT_EQ(contents(dir / "c.txt"), "first");
}

TEST_F(Win32FilesTest, ReplaceMovesOverAnExistingFile) {
    ASSERT_TRUE(files.write(dir / "new.dat", "fresh"));
    ASSERT_TRUE(files.write(dir / "old.dat", "stale and longer"));

    // old.dat held longer text, so reading back exactly "fresh" shows that no tail of the old data
    // is left.
    EXPECT_TRUE(files.replace(dir / "new.dat", dir / "old.dat"));
    EXPECT_FALSE(files.exists(dir / "new.dat"));
    EXPECT_EQ(contents(dir / "old.dat"), "fresh");
}

TEST_F(Win32FilesTest, WriteTruncatesAndReadGivesEveryByte) {
    std::string binary;
    // Because 7 is odd, i*7 cycles through all 256 byte values, zero included, so no byte value
    // can be lost in text handling.
    for (int i = 0; i < 200000; ++i) binary += static_cast<char>(i * 7);
    ASSERT_TRUE(files.write(dir / "x.bin", binary));
    EXPECT_EQ(contents(dir / "x.bin"), binary);
    // Writing "short" over 200000 bytes checks that a write truncates.
    ASSERT_TRUE(files.write(dir / "x.bin", "short"));
    EXPECT_EQ(contents(dir / "x.bin"), "short");

    // A failed read empties the caller's string. A missing file gives -1 for size and attributes
    // and 0 for modified.
    std::string data = "left alone";
    EXPECT_FALSE(files.read(dir / "missing.bin", data));
    EXPECT_EQ(data, "");
    EXPECT_EQ(files.size(dir / "missing.bin"), -1);
    EXPECT_EQ(files.attributes(dir / "missing.bin"), -1);
    EXPECT_EQ(files.modified(dir / "missing.bin"), 0);
}

TEST_F(Win32FilesTest, AttributesRoundTrip) {
    // Wine reports every file as ready for archiving, so that bit is not compared.
    const DWORD mask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    struct Case {
        const char* name;
        DWORD attributes;
    } cases[] = {
        {"read-only", FILE_ATTRIBUTE_READONLY},
        {"hidden", FILE_ATTRIBUTE_HIDDEN},
        {"system", FILE_ATTRIBUTE_SYSTEM},
        {"read-only hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
        {"hidden system archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {"none", 0},
    };
    // The cases run in order on one file. Going from read-only to hidden requires setAttributes to
    // clear the bits a case does not list.
    ASSERT_TRUE(files.write(dir / "f.txt", "x"));
    for (const Case& c : cases) {
        EXPECT_TRUE(files.setAttributes(dir / "f.txt", c.attributes)) << c.name;
        EXPECT_EQ(static_cast<DWORD>(files.attributes(dir / "f.txt")) & mask, c.attributes & mask) << c.name;
    }
}

TEST_F(Win32FilesTest, ModificationTimeRoundTripsInLocalTime) {
    const DateParts cases[] = {{2006, 1, 1, 12, 34, 56}, {1999, 12, 31, 23, 59, 59}, {2024, 7, 15, 0, 0, 1}};
    ASSERT_TRUE(files.write(dir / "t.txt", "x"));
    for (const DateParts& p : cases) {
        setLocalWriteTime(dir / "t.txt", p);
        // Compared to the second. setLocalWriteTime stored the parts as local time.
        DateParts got = fromDateTime(files.modified(dir / "t.txt"));
        EXPECT_EQ(std::make_tuple(got.year, got.month, got.day, got.hour, got.minute, got.second),
                  std::make_tuple(p.year, p.month, p.day, p.hour, p.minute, p.second))
            << p.year << "-" << p.month << "-" << p.day;
    }
}

TEST_F(Win32FilesTest, SearchSeparatesFilesFromFolders) {
    ASSERT_TRUE(files.write(dir / "x.txt", "1"));
    ASSERT_TRUE(files.write(dir / "y.dat", "22"));
    ASSERT_TRUE(CreateDirectoryW(widen(dir / "sub").c_str(), nullptr));

    EXPECT_EQ(names(files, dir / "*", kFindFiles), (std::set<std::string>{"x.txt", "y.dat"}));
    // The folder listing includes "." and ".." as well as the real folder.
    EXPECT_EQ(names(files, dir / "*", kFindFolders), (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(names(files, dir / "*.txt", kFindFiles), (std::set<std::string>{"x.txt"}));
    EXPECT_TRUE(names(files, dir / "*.none", kFindFiles).empty());
    // A pattern inside a missing folder gives an empty search rather than a failure.
    EXPECT_TRUE(names(files, dir / "nowhere\\*", kFindFiles).empty());
}

TEST_F(Win32FilesTest, FoundEntryAgreesWithThePerPathQueries) {
    ASSERT_TRUE(files.write(dir / "small.txt", "abc"));
    // One hidden file with a set time and one larger file give the entry's size, time and
    // attributes differing values to compare.
    ASSERT_TRUE(files.write(dir / "big.bin", std::string(70000, 'z')));
    setLocalWriteTime(dir / "small.txt", DateParts{2010, 5, 6, 7, 8, 9});
    ASSERT_TRUE(files.setAttributes(dir / "small.txt", FILE_ATTRIBUTE_HIDDEN));

    auto search = files.search(dir / "*", kFindFiles);
    int seen = 0;
    FoundEntry e{};
    for (std::string n; search->next(&e, n); ++seen) {
        EXPECT_EQ(e.size, files.size(dir / n)) << n;
        EXPECT_EQ(e.modified, files.modified(dir / n)) << n;
        EXPECT_EQ(e.attributes, static_cast<uint32_t>(files.attributes(dir / n))) << n;
    }
    // Exactly two entries, so the folder filter kept out "." and "..".
    EXPECT_EQ(seen, 2);
}

// One search meets many times: on one day and the next, back on a day seen
// before, a second before midnight, with milliseconds to drop. Each must read
// as the system itself turns it into local time.
TEST_F(Win32FilesTest, SearchTimesAreTheSystemsLocalTimes) {
    const DateParts times[] = {
        {2010, 5, 6, 7, 8, 9},      {2010, 5, 6, 23, 59, 59}, {2010, 5, 7, 0, 0, 0}, {2010, 5, 6, 0, 0, 1},
        {1999, 12, 31, 23, 59, 59}, {2038, 1, 19, 3, 14, 8},  {1980, 1, 1, 0, 0, 0}, {2010, 5, 7, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(times); ++i) {
        std::string path = dir / ("t" + std::to_string(i) + ".txt");
        ASSERT_TRUE(files.write(path, "x"));
        SYSTEMTIME st = win::systemTimeOf(times[i]);
        // Milliseconds vary as i*137 % 1000. At i=4, 1999-12-31 23:59:59 gets 548 ms; rounding
        // instead of dropping it would read as a date in 2000.
        st.wMilliseconds = static_cast<WORD>(i * 137 % 1000);
        FILETIME local, utc;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
        HANDLE h = CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &utc));
        CloseHandle(h);
    }
    // The reference value: the system's own UTC-to-local conversion of the last-write time,
    // printed without milliseconds.
    auto systemLocal = [](const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data);
        FILETIME local;
        SYSTEMTIME st{};
        FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        FileTimeToSystemTime(&local, &st);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
        return std::string(text);
    };
    // Prints the search's time in the same layout, so the two strings compare directly.
    auto partsText = [](double d) {
        DateParts p = fromDateTime(d);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
        return std::string(text);
    };
    auto search = files.search(dir / "*", kFindFiles);
    size_t seen = 0;
    FoundEntry e{};
    for (std::string n; search->next(&e, n); ++seen) EXPECT_EQ(partsText(e.modified), systemLocal(dir / n)) << n;
    EXPECT_EQ(seen, std::size(times));
}

// GBK characters whose trail byte is 0x5C ("\"): a path walked byte by byte
// would split them.
TEST_F(Win32FilesTest, NamesWithABackslashTrailByteRoundTrip) {
    struct Case {
        const char* name;
        const wchar_t* wide;
    } cases[] = {{"運.txt", L"運.txt"}, {"誠.txt", L"誠.txt"}, {"乗.txt", L"乗.txt"}};
    // The path's last byte is the 0x5C trail byte. The assertion checks that it really ends there.
    std::string folder = dir / "運";  // the folder's own name ends in 0x5C
    ASSERT_EQ(static_cast<unsigned char>(folder.back()), 0x5C);
    ASSERT_TRUE(CreateDirectoryW(widen(folder).c_str(), nullptr));

    for (const Case& c : cases) {
        std::string path = folder + "\\" + c.name;
        ASSERT_TRUE(files.write(path, c.name)) << c.name;
        EXPECT_TRUE(files.exists(path)) << c.name;
        EXPECT_EQ(contents(path), c.name);
        // The name on disk is the character meant, not two broken halves.
        std::wstring onDisk = widen(dir.path()) + L"\\運\\" + c.wide;
        EXPECT_NE(GetFileAttributesW(onDisk.c_str()), INVALID_FILE_ATTRIBUTES) << c.name;
    }
    std::set<std::string> expected;
    for (const Case& c : cases) expected.insert(c.name);
    // The search must turn the wide names back into the same GBK strings.
    EXPECT_EQ(names(files, folder + "\\*", kFindFiles), expected);

    // 0x5C trail bytes on both sides of the rename. The next rename targets the existing 乗.txt and
    // must be refused.
    EXPECT_TRUE(files.rename(folder + "\\運.txt", folder + "\\誠誠.txt"));
    EXPECT_EQ(contents(folder + "\\誠誠.txt"), "運.txt");
    EXPECT_FALSE(files.rename(folder + "\\誠誠.txt", folder + "\\乗.txt"));
}

}  // namespace
}  // namespace vel::win

namespace vel::win {
namespace {

// "²" has no GBK code; the system's best fit would spell it "2", the name of
// another file, and a rename of the listed name would move that one.
TEST(Win32FilesNarrowing, ANameGbkCannotSpellNeverStandsForAnotherFile) {
    test::ScratchFolder dir;
    Win32Files files;
    std::wstring folder = widen(dir.path());
    for (const wchar_t* name : {L"\\v\x00B2.txt", L"\\v2.txt"}) {
        // Made through the wide API with CREATE_NEW because the narrow names cannot express ².
        HANDLE h = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    std::set<std::string> listed;
    auto search = files.search(dir / "*", kFindFiles);
    for (std::string n; search->next(nullptr, n);) listed.insert(n);
    // The name with no GBK code is listed with "?" in its place.
    EXPECT_EQ(listed, (std::set<std::string>{"v?.txt", "v2.txt"}));

    // Renaming the listed "v?.txt" fails, and both files are still there afterwards, so neither
    // was moved.
    EXPECT_FALSE(files.rename(dir / "v?.txt", dir / "moved.txt"));
    EXPECT_NE(GetFileAttributesW((folder + L"\\v\x00B2.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW((folder + L"\\v2.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace vel::win
