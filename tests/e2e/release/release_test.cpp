// The release as a user gets it: the zip unpacked into an empty folder, the
// program started from there, and both binaries carrying their version.
#include <windows.h>

#include <gtest/gtest.h>

#include "harness.h"

namespace {

using namespace vel::e2e;

std::wstring releaseFolder() { return windowsPath(environment(L"VEL_RELEASE_DIR")); }

// read turns true only once the fixed block has been copied; the three strings stay empty when
// their entries are missing, so the tests compare them rather than trusting read alone.
struct VersionInfo {
    bool read = false;
    VS_FIXEDFILEINFO fixed{};
    std::wstring product, description, version;
};

// Through the system's version functions, as Explorer's property page reads it.
VersionInfo versionOf(const std::wstring& path) {
    VersionInfo v;
    DWORD handle = 0;
    // The handle out-parameter is only filled and never used; a size of 0 means the file has no
    // version resource or could not be read, and v goes back with read false.
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return v;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return v;
    void* p = nullptr;
    UINT length = 0;
    // Querying the root "\\" gives the fixed block, and the length check keeps the copy from
    // reading past a short block.
    if (!VerQueryValueW(data.data(), L"\\", &p, &length) || length < sizeof(VS_FIXEDFILEINFO)) return v;
    v.fixed = *static_cast<VS_FIXEDFILEINFO*>(p);
    auto text = [&](const wchar_t* name) {
        // Only this one string-table block is searched, so strings stored under another block read
        // as empty.
        std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &p, &length) || length == 0) return std::wstring();
        // p points into data, so the text is copied out while the buffer is still alive.
        return std::wstring(static_cast<const wchar_t*>(p));
    };
    v.product = text(L"ProductName");
    v.description = text(L"FileDescription");
    v.version = text(L"FileVersion");
    v.read = true;
    return v;
}

TEST(Release, HoldsTheProgramItsRuntimeAndNotesInGbk) {
    std::wstring folder = releaseFolder();
    ASSERT_FALSE(folder.empty()) << "VEL_RELEASE_DIR names the unpacked release";
    // The names must match exactly, so an extra file in the folder fails the test.
    EXPECT_EQ(folderNames(folder), (std::vector<std::wstring>{L"corelib.lbr", L"vellorin.exe", L"说明.txt"}));
    std::string notes = readFile(folder + L"\\说明.txt");
    // Narrow literals are GBK: the notes speak of undoing a run, in GBK.
    EXPECT_NE(notes.find("撤消更名"), std::string::npos);
    // Every LF needs a CR right before it; for "a\r\nb\n" the LF at byte 2 passes and the LF at
    // byte 4 fails because byte 3 is 'b'.
    for (size_t at = notes.find('\n'); at != std::string::npos; at = notes.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && notes[at - 1] == '\r') << "a line of 说明.txt ends without CR LF at byte " << at;
}

TEST(Release, BothBinariesCarryTheVersion) {
    struct Case {
        const wchar_t* file;
        const wchar_t* description;
    } cases[] = {{L"vellorin.exe", L"Vellorin文件批量更名"}, {L"corelib.lbr", L"Vellorin 运行库"}};
    for (const Case& c : cases) {
        VersionInfo v = versionOf(releaseFolder() + L"\\" + c.file);
        ASSERT_TRUE(v.read) << "no version resource in " << c.file;
        // MAKELONG puts 1 in the high word (major) and 0 in the low word (minor).
        EXPECT_EQ(v.fixed.dwFileVersionMS, MAKELONG(0, 1)) << c.file;  // 1.0
        EXPECT_EQ(v.fixed.dwFileVersionLS, MAKELONG(0, 1)) << c.file;  // .1.0
        EXPECT_EQ(v.fixed.dwProductVersionMS, v.fixed.dwFileVersionMS) << c.file;
        EXPECT_EQ(v.product, L"Vellorin文件批量更名") << c.file;
        EXPECT_EQ(v.description, c.description) << c.file;
        EXPECT_EQ(v.version, L"1.0.1") << c.file;
    }
}

TEST(Release, TheProgramStartsFromTheUnpackedFolder) {
    std::wstring folder = releaseFolder();
    Program program(folder + L"\\vellorin.exe", folder);
    ASSERT_TRUE(program.running()) << "start error " << program.startError();
    HWND main = program.waitWindow(L"Vellorin文件批量更名 V1.0.1", 30000);
    ASSERT_TRUE(main) << "the main window never showed";
    // The close is posted asynchronously, so waitExit is what confirms the process actually ended.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.waitExit());
}

}  // namespace
