// The start-up stub as the user meets it: the probe executable is copied into
// a fresh folder, test core libraries are put beside it or in the folder that
// HKCU\Software\Tamrik\Lume\Install "Path" names, and the probe is started.
// The test core libraries log to the file VEL_STUB_LOG names (see
// fake_core.cpp); error boxes are read back and answered from here.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/remove_tree.h"

namespace {

const char kInstallKey[] = "Software\\Tamrik\\Lume\\Install";
const char kErrorText[] = "Not found the kernel library or the kernel library is invalid!";
const DWORD kFailed = 0xFFFFFFFF;

// What a test core library logs when the stub starts the program with it (and
// keeps it loaded to the end), and when the stub finds it unusable and lets it
// go.
const char kStartedLog[] = "loaded\nGetNewSock 1000\nstart image ok\nprocess end\n";
const char kRefusedLog[] = "loaded\nGetNewSock 1000\nfreed\n";
const char kNoEntryLog[] = "loaded\nfreed\n";

// The two ways a library that loads can still be unusable, with what it logs.
struct UnusableLibrary {
    const char* library;
    const char* log;
};
const UnusableLibrary kUnusableLibraries[] = {
    {"fake_core_no_entry.dll", kNoEntryLog},
    {"fake_core_refuses.dll", kRefusedLog},
};

// A file built beside this test program.
std::string buildFile(const char* name) {
    char path[MAX_PATH];
    std::string own(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    return own.substr(0, own.rfind('\\') + 1) + name;
}

// The whole file; empty when there is none.
std::string readFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string text;
    char chunk[4096];
    DWORD got;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(file);
    return text;
}

// `path` as the wide API takes a path of any length. The probe runs with code
// page 936, and so do these tests.
std::wstring extended(const std::string& path) {
    int length = MultiByteToWideChar(936, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(936, 0, path.c_str(), -1, &wide[0], length);
    wide.resize(length - 1);
    return L"\\\\?\\" + wide;
}

// A folder under %TEMP% for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        path_ = std::string(temp) + "velstub-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() { vel::wintest::removeTree(extended(path_)); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Creates `relative` (folders separated by "\") and returns its full path,
    // without a trailing "\".
    std::string make(const std::string& relative) const {
        std::string path = path_;
        size_t from = 0;
        while (from <= relative.size()) {
            size_t to = relative.find('\\', from);
            if (to == std::string::npos) to = relative.size();
            path += "\\" + relative.substr(from, to - from);
            CreateDirectoryA(path.c_str(), nullptr);
            from = to + 1;
        }
        return path;
    }

    // A folder below this one whose full path is exactly `length` bytes,
    // named with `fill`.
    std::string makeOfLength(size_t length, char fill) const {
        std::string relative;
        size_t left = length - path_.size() - 1;
        while (left > 0) {
            size_t part = left > 101 ? 100 : left;  // never a lone separator at the end
            relative.append(part, fill);
            left -= part;
            if (left > 0) {
                relative += '\\';
                --left;
            }
        }
        return make(relative);
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets the Install key for one test and puts back whatever was there: the
// tests share the prefix's registry with everything else run in it.
class InstallKey {
public:
    InstallKey() {
        for (int i = 0; i < 3; ++i) {
            HKEY key;
            had_[i] = RegOpenKeyExA(HKEY_CURRENT_USER, kKeys[i], 0, KEY_READ, &key) == ERROR_SUCCESS;
            if (!had_[i]) continue;
            DWORD size = 0;
            if (i == 2 && RegQueryValueExA(key, "Path", nullptr, &savedType_, nullptr, &size) == ERROR_SUCCESS) {
                saved_.resize(size);
                RegQueryValueExA(key, "Path", nullptr, &savedType_, reinterpret_cast<BYTE*>(&saved_[0]), &size);
                saved_.resize(size);
                hadValue_ = true;
            }
            RegCloseKey(key);
        }
        remove();
    }

    ~InstallKey() {
        remove();
        if (had_[2]) {
            HKEY key = create();
            if (hadValue_) {
                RegSetValueExA(key, "Path", 0, savedType_, reinterpret_cast<const BYTE*>(saved_.data()),
                               static_cast<DWORD>(saved_.size()));
            }
            RegCloseKey(key);
        }
        for (int i = 1; i >= 0; --i) {
            if (!had_[i]) RegDeleteKeyA(HKEY_CURRENT_USER, kKeys[i]);
        }
    }
    InstallKey(const InstallKey&) = delete;
    InstallKey& operator=(const InstallKey&) = delete;

    void setPath(const std::string& folder) {
        HKEY key = create();
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                                static_cast<DWORD>(folder.size() + 1)));
        RegCloseKey(key);
    }

    void createWithoutPath() { RegCloseKey(create()); }

    void remove() { RegDeleteKeyA(HKEY_CURRENT_USER, kInstallKey); }

private:
    static constexpr const char* kKeys[3] = {"Software\\Tamrik", "Software\\Tamrik\\Lume", kInstallKey};

    HKEY create() {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        return key;
    }

    bool had_[3] = {};
    bool hadValue_ = false;
    DWORD savedType_ = REG_SZ;
    std::string saved_;
};

struct Box {
    std::string caption;
    std::string text;
    std::vector<int> buttons;   // ids of the visible buttons
    const char* icon = "none";  // which system icon it shows
};

struct Outcome {
    bool finished = false;
    DWORD exitCode = 0;
    std::vector<Box> boxes;
};

struct BoxSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char kind[16];
    if (process == search->process && IsWindowVisible(window) && GetClassNameA(window, kind, sizeof kind) &&
        lstrcmpA(kind, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::string textOf(HWND window) {
    char text[512] = "";
    DWORD_PTR length = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        &length);
    return std::string(text, length);
}

// The colours of `width` x `height` pixels of a device context, row by row.
std::vector<COLORREF> pixels(HDC from, int left, int top, int width, int height) {
    HDC dc = CreateCompatibleDC(from);
    HBITMAP bitmap = CreateCompatibleBitmap(from, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, from, left, top, SRCCOPY);
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

// Whether the screen shows `icon` at `place`, judged on the pixels the icon
// covers (those that come out the same on black and on white).
bool showsIcon(const RECT& place, LPCSTR icon) {
    int width = place.right - place.left, height = place.bottom - place.top;
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> drawn[2];
    for (int background = 0; background < 2; ++background) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(background ? WHITE_BRUSH : BLACK_BRUSH)));
        DrawIconEx(dc, 0, 0, LoadIconA(nullptr, icon), width, height, 0, nullptr, DI_NORMAL);
        drawn[background] = pixels(dc, 0, 0, width, height);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<COLORREF> shown = pixels(screen, place.left, place.top, width, height);
    ReleaseDC(nullptr, screen);
    int covered = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (drawn[0][i] != drawn[1][i]) continue;
        if (drawn[0][i] != shown[i]) return false;
        ++covered;
    }
    return covered > 0;
}

// Which system icon the box shows, read off the screen once it is painted.
const char* iconOf(HWND box, HWND iconControl) {
    const struct {
        LPCSTR id;
        const char* name;
    } icons[] = {
        {IDI_ERROR, "error"}, {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}, {IDI_QUESTION, "question"}};
    DWORD_PTR shown = 0;
    SendMessageTimeoutA(iconControl, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &shown);
    RECT place;
    if (!shown || !GetWindowRect(iconControl, &place)) return "none";
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const auto& icon : icons) {
            if (showsIcon(place, icon.id)) return icon.name;
        }
        Sleep(20);
    }
    return "none";
}

BOOL CALLBACK describeChild(HWND child, LPARAM param) {
    auto* box = reinterpret_cast<Box*>(param);
    if (!IsWindowVisible(child)) return TRUE;
    char kind[16];
    GetClassNameA(child, kind, sizeof kind);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(kind, "Button") == 0) box->buttons.push_back(GetDlgCtrlID(child));
    if (lstrcmpiA(kind, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
        box->icon = iconOf(GetParent(child), child);
    }
    return TRUE;
}

// Starts `exe`, reads and answers (OK) every message box it shows, and waits
// for it to end.
Outcome run(const std::string& exe) {
    Outcome outcome;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + exe + "\"";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, temp, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << exe << ": error " << GetLastError();
        return outcome;
    }
    CloseHandle(process.hThread);
    HWND answered = nullptr;
    DWORD deadline = GetTickCount() + 20000;
    while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
        if (GetTickCount() > deadline) {
            ADD_FAILURE() << exe << " did not end";
            TerminateProcess(process.hProcess, 1);
            break;
        }
        BoxSearch search = {process.dwProcessId, nullptr};
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (!search.found || search.found == answered) continue;
        Box box;
        box.caption = textOf(search.found);
        box.text = textOf(GetDlgItem(search.found, 0xFFFF));
        EnumChildWindows(search.found, describeChild, reinterpret_cast<LPARAM>(&box));
        outcome.boxes.push_back(box);
        answered = search.found;
        PostMessageA(GetDlgItem(search.found, IDOK), BM_CLICK, 0, 0);
    }
    outcome.finished = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    CloseHandle(process.hProcess);
    return outcome;
}

// Copies a file of the build to `to`, which may be longer than MAX_PATH.
void copyInto(const char* built, const std::string& to) {
    ASSERT_TRUE(CopyFileW(extended(buildFile(built)).c_str(), extended(to).c_str(), FALSE))
        << to << ": " << GetLastError();
}

void expectStarted(const Outcome& outcome) {
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(0u, outcome.exitCode);
    EXPECT_TRUE(outcome.boxes.empty()) << "unexpected box: " << outcome.boxes.front().text;
}

void expectErrorBox(const Outcome& outcome) {
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(kFailed, outcome.exitCode);
    ASSERT_EQ(1u, outcome.boxes.size())
        << "(no box at all: MessageBoxA shows nothing when it cannot make a window. Is the Wine prefix's "
           "desktop, explorer.exe /desktop, running without an X display? Run the Wine tests under Xvfb.)";
    const Box& box = outcome.boxes.front();
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(kErrorText, box.text);
    EXPECT_EQ(std::vector<int>{IDOK}, box.buttons);
    EXPECT_STREQ("error", box.icon);
}

class Stub : public ::testing::Test {
protected:
    void SetUp() override { SetEnvironmentVariableA("VEL_STUB_LOG", logFile_.c_str()); }
    void TearDown() override { SetEnvironmentVariableA("VEL_STUB_LOG", nullptr); }

    // Starts the probe with an empty log.
    Outcome start(const std::string& exe) {
        DeleteFileA(logFile_.c_str());
        return run(exe);
    }

    // What the test core library at `library` logged, one event a line.
    std::string events(const std::string& library, bool withCommonControls = false) const {
        std::string log = readFile(logFile_), mine;
        std::string prefix = library + " | ";
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\n', at);
            end = end == std::string::npos ? log.size() : end + 1;
            std::string line = log.substr(at, end - at);
            if (line.compare(0, prefix.size(), prefix) == 0) {
                std::string event = line.substr(prefix.size());
                if (withCommonControls || event.compare(0, 9, "comctl32 ") != 0) mine += event;
            }
            at = end;
        }
        return mine;
    }

    // The probe copied into a folder of its own, under `name`.
    std::string placeExe(const std::string& folder, const std::string& name = "vellorin.exe") {
        std::string exe = folder + "\\" + name;
        copyInto("stub_probe.exe", exe);
        return exe;
    }

    TempFolder temp_;
    InstallKey install_;
    std::string logFile_ = temp_.path() + "\\stub.log";
};

// ---- the library beside the executable -------------------------------------

// The registry names a working installed library too: that it stays unloaded
// shows the registry is not consulted.
TEST_F(Stub, UsesTheLibraryBesideTheExecutable) {
    struct Case {
        const char* exeName;
        const char* why;
    };
    const Case cases[] = {
        {"vellorin.exe", "the usual name"},
        {"a.exe", "a five-character name"},
        {"v.e", "a name shorter than five characters"},
        {"v", "no extension"},
        {"刓.exe", "a name whose trail byte is 0x5C"},
        {"x刓", "a trail byte 0x5C at the very end"},
    };
    std::string installed = temp_.make("installed");
    copyInto("fake_core_good.dll", installed + "\\corelib.lbe");
    install_.setPath(installed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string folder = temp_.make(std::string("beside-") + std::to_string(&c - cases));
        copyInto("fake_core_good.dll", folder + "\\corelib.lbr");
        expectStarted(start(placeExe(folder, c.exeName)));
        EXPECT_EQ(kStartedLog, events(folder + "\\corelib.lbr"));
        EXPECT_EQ("", events(installed + "\\corelib.lbe"));
    }
}

// An unusable "corelib.lbr" ends the search: the installed one is not tried.
TEST_F(Stub, UnusableLibraryBesideTheExecutableFailsAtOnce) {
    const auto& cases = kUnusableLibraries;
    std::string installed = temp_.make("installed");
    copyInto("fake_core_good.dll", installed + "\\corelib.lbe");
    install_.setPath(installed);
    for (const UnusableLibrary& c : cases) {
        SCOPED_TRACE(c.library);
        std::string folder = temp_.make(std::string("app-") + c.library);
        copyInto(c.library, folder + "\\corelib.lbr");
        expectErrorBox(start(placeExe(folder)));
        EXPECT_EQ(c.log, events(folder + "\\corelib.lbr"));
        EXPECT_EQ("", events(installed + "\\corelib.lbe"));
    }
}

// ---- the installed library --------------------------------------------------

TEST_F(Stub, UsesTheInstalledLibraryWhenNoneIsBeside) {
    struct Case {
        const char* folder;  // under the test's own folder
        const char* suffix;  // added to the registry value
    };
    const Case cases[] = {
        {"lume", ""},
        {"lume", "\\"},
        // Ends in a character whose trail byte is 0x5C: not a separator.
        {"lume刓", ""},
        {"lume刓", "\\"},
    };
    std::string app = temp_.make("app");
    std::string exe = placeExe(app);
    for (const Case& c : cases) {
        std::string folder = temp_.make(c.folder);
        SCOPED_TRACE(folder + c.suffix);
        std::string library = folder + "\\corelib.lbe";
        copyInto("fake_core_good.dll", library);
        install_.setPath(folder + c.suffix);
        expectStarted(start(exe));
        EXPECT_EQ(kStartedLog, events(library));
    }
}

// A "corelib.lbr" that is not a library at all does not load, so it does not
// count as found: the installed library is tried next.
TEST_F(Stub, FileBesideThatDoesNotLoadIsPassedOver) {
    std::string app = temp_.make("app");
    std::string exe = placeExe(app);
    HANDLE file = CreateFileA((app + "\\corelib.lbr").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written;
    WriteFile(file, "not a library\r\n", 15, &written, nullptr);
    CloseHandle(file);
    std::string installed = temp_.make("lume");
    copyInto("fake_core_good.dll", installed + "\\corelib.lbe");
    install_.setPath(installed);
    expectStarted(start(exe));
    EXPECT_EQ(kStartedLog, events(installed + "\\corelib.lbe"));
}

TEST_F(Stub, UnusableInstalledLibraryFails) {
    const auto& cases = kUnusableLibraries;
    std::string exe = placeExe(temp_.make("app"));
    for (const UnusableLibrary& c : cases) {
        SCOPED_TRACE(c.library);
        std::string folder = temp_.make(std::string("lume-") + c.library);
        copyInto(c.library, folder + "\\corelib.lbe");
        install_.setPath(folder);
        expectErrorBox(start(exe));
        EXPECT_EQ(c.log, events(folder + "\\corelib.lbe"));
    }
}

// ---- nothing usable found ---------------------------------------------------

TEST_F(Stub, NoLibraryShowsTheErrorBox) {
    std::string app = temp_.make("app");
    std::string exe = placeExe(app);
    std::string empty = temp_.make("empty");
    // Only the other candidate's name present in each place.
    copyInto("fake_core_good.dll", app + "\\corelib.lbe");
    copyInto("fake_core_good.dll", empty + "\\corelib.lbr");

    struct Case {
        const char* why;
        void (*arrange)(InstallKey&, const std::string& empty);
    };
    const Case cases[] = {
        {"no Install key", [](InstallKey& key, const std::string&) { key.remove(); }},
        {"no Path value", [](InstallKey& key, const std::string&) { key.createWithoutPath(); }},
        {"empty Path", [](InstallKey& key, const std::string&) { key.setPath(""); }},
        {"no corelib.lbe in the folder", [](InstallKey& key, const std::string& folder) { key.setPath(folder); }},
        {"Path longer than the path buffer",
         [](InstallKey& key, const std::string&) { key.setPath("C:\\" + std::string(300, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange(install_, empty);
        expectErrorBox(start(exe));
        EXPECT_EQ("", events(app + "\\corelib.lbe"));
        EXPECT_EQ("", events(empty + "\\corelib.lbr"));
    }
}

// The folder, a separator, "corelib.lbe" and the terminator must fit in 260
// bytes; one byte more is a failure, never a write past the buffer. Each
// folder really holds a working library, so only the length decides.
TEST_F(Stub, InstalledFolderAtTheLengthLimit) {
    struct Case {
        size_t folderLength;  // without the trailing "\"
        bool trailingSeparator;
        bool starts;
    };
    const Case cases[] = {
        {247, false, true},  // 247 + 1 + 11 + 1 = 260
        {248, false, false},
        {247, true, true},  // the value's own "\" counts the same
        {248, true, false},
    };
    std::string exe = placeExe(temp_.make("app"));
    for (const Case& c : cases) {
        std::string folder = temp_.makeOfLength(c.folderLength, static_cast<char>('a' + (&c - cases)));
        SCOPED_TRACE(std::to_string(c.folderLength) + (c.trailingSeparator ? " with \\" : " without \\"));
        std::string library = folder + "\\corelib.lbe";
        copyInto("fake_core_good.dll", library);
        install_.setPath(c.trailingSeparator ? folder + "\\" : folder);
        Outcome outcome = start(exe);
        if (c.starts) {
            expectStarted(outcome);
            EXPECT_EQ(kStartedLog, events(library));
        } else {
            expectErrorBox(outcome);
            EXPECT_EQ("", events(library));
        }
    }
}

// The same limit for "corelib.lbr" beside the executable. A name that would
// not fit is no file at all: the search goes on to the installed library.
TEST_F(Stub, ExecutableFolderAtTheLengthLimit) {
    struct Case {
        size_t folderLength;
        bool besideUsed;
    };
    const Case cases[] = {
        {247, true},   // 247 + 1 + 11 + 1 = 260
        {248, false},  // "corelib.lbr" is there, but its name is 260 bytes
    };
    std::string installed = temp_.make("installed") + "\\corelib.lbe";
    copyInto("fake_core_good.dll", installed);
    install_.setPath(temp_.path() + "\\installed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderLength);
        std::string folder = temp_.makeOfLength(c.folderLength, static_cast<char>('a' + (&c - cases)));
        std::string beside = folder + "\\corelib.lbr";
        copyInto("fake_core_good.dll", beside);
        expectStarted(start(placeExe(folder, "a.exe")));
        EXPECT_EQ(c.besideUsed ? kStartedLog : "", events(beside));
        EXPECT_EQ(c.besideUsed ? "" : kStartedLog, events(installed));
    }
}

// ---- resources --------------------------------------------------------------

BOOL CALLBACK addLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExA(buildFile("stub_probe.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module_);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    // The one resource of that type and name, in Chinese (PRC) and no other
    // language.
    std::string resource(LPCSTR type, LPCSTR name) {
        std::vector<WORD> languages;
        EnumResourceLanguagesA(module_, type, name, addLanguage, reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(std::vector<WORD>{MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)}, languages);
        if (languages.size() != 1) return "";
        HRSRC found = FindResourceExA(module_, type, name, languages[0]);
        if (!found) return "";
        const char* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return std::string(data, SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(Resources, IconGroupHoldsFourDrawn32BitIcons) {
    std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEA(129));
    ASSERT_GE(group.size(), 6u);
    WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(4, count);
    ASSERT_EQ(6 + 4 * sizeof(GroupIconEntry), group.size());
    const int sizes[] = {16, 32, 48, 64};
    for (int i = 0; i < 4; ++i) {
        GroupIconEntry entry;
        memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(sizes[i], entry.width);
        EXPECT_EQ(sizes[i], entry.height);
        EXPECT_EQ(32, entry.bitCount);

        std::string image = resource(RT_ICON, MAKEINTRESOURCEA(entry.id));
        ASSERT_EQ(entry.bytes, image.size());
        BITMAPINFOHEADER header;
        memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(sizes[i], header.biWidth);
        EXPECT_EQ(32, header.biBitCount);
        // Drawn, not blank: partly see-through, partly solid.
        int clear = 0, solid = 0;
        for (int p = 0; p < sizes[i] * sizes[i]; ++p) {
            BYTE alpha = static_cast<BYTE>(image[sizeof header + p * 4 + 3]);
            clear += alpha == 0;
            solid += alpha == 255;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, sizes[i] * sizes[i] / 2);
    }
    HICON icon = LoadIconA(module_, MAKEINTRESOURCEA(129));
    EXPECT_NE(nullptr, icon);
}

TEST_F(Resources, ManifestAsksForCommonControlsVersion6) {
    std::string manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    const char* parts[] = {
        R"(name="Vellorin.Renamer" version="5.1.0.0" processorArchitecture="x86")",
        R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="x86" )"
        R"(publicKeyToken="6595b64144ccf1df" language="*")",
    };
    for (const char* part : parts) EXPECT_NE(std::string::npos, manifest.find(part)) << part;
}

// The manifest takes effect: a started program gets comctl32 from the
// side-by-side store, not the system folder's version 5.
TEST_F(Stub, ManifestGivesTheProgramCommonControls6) {
    std::string app = temp_.make("app");
    copyInto("fake_core_good.dll", app + "\\corelib.lbr");
    expectStarted(start(placeExe(app)));
    std::string log = events(app + "\\corelib.lbr", true);
    size_t at = log.find("comctl32 ");
    ASSERT_NE(std::string::npos, at) << log;
    std::string path = log.substr(at + 9, log.find('\n', at) - at - 9);
    CharLowerA(&path[0]);
    EXPECT_NE(std::string::npos, path.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."))
        << path;
}

}  // namespace
