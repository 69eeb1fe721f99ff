// corelib.lbr as the start-up stub sees it: loaded from the folder of the
// executable, GetNewSock(1000), the start routine given an image.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "image/contract.h"

namespace vel {
namespace {

using GetNewSockFn = StartRoutine(VEL_STDCALL*)(uint32_t);

// Loads corelib.lbr from the folder of the running executable, not from the current folder: the
// module path is cut just after its last backslash and the library name is appended. The static
// lambda runs on the first call only, so every later call returns the same handle, and a failed
// load stays null for the rest of the process.
HMODULE corelib() {
    static HMODULE lib = [] {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path = exe;
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"corelib.lbr";
        return LoadLibraryW(path.c_str());
    }();
    return lib;
}

// Looks up GetNewSock by its undecorated export name and asks it for the start routine with
// kGetNewSockMagic. The result is null when the export is not found.
StartRoutine startRoutine() {
    auto get = reinterpret_cast<GetNewSockFn>(reinterpret_cast<void*>(GetProcAddress(corelib(), "GetNewSock")));
    return get ? get(kGetNewSockMagic) : nullptr;
}

// ---- a minimal image ------------------------------------------------------------------------------

// Six external functions: a system one, the test library's two, a name the
// test library lacks, a library that is not there, and a system one taking
// an address.
const char* const kLibraries[kExternalCount] = {
    "", "vel_ext_test.dll", "vel_ext_test.dll", "vel_ext_test.dll", "no_such_library.dll", ""};
// Kept index for index with kLibraries and with the enum below, so an entry added or moved must
// move in all three.
const char* const kNames[kExternalCount] = {"GetCurrentProcessId", "StdAdd",   "CdeclAdd",
                                            "NoSuchFunction",      "Anything", "lstrlenA"};
// The values index kNames and kLibraries. kStrlen is 5, so the function number 6 used later is one
// past the last entry.
enum { kProcessId, kStdAdd, kCdeclAdd, kNoSuchFunction, kNoSuchLibrary, kStrlen };

// The image's only window, which matches windowCount 1 in goodImage. Its id is one past
// kWindowIdBase.
const WindowDef kWindow{kWindowIdBase + 1, 0x19010001, "测试", 0, 0, 100, 100, nullptr, 0, nullptr, 0};
const WindowDef* const kWindows[] = {&kWindow};

// goodImage points the image's slots here. The run test reads the first 13 pointers of this struct
// from inside the main routine to check that the start routine filled them before calling main.
ServiceSlots g_slots;
std::function<int32_t()> g_main;
// The image holds one fixed function pointer, so each test puts its own body in g_main and this
// forwards to it. It returns 0 when g_main is empty.
int32_t VEL_CALL mainRoutine() { return g_main ? g_main() : 0; }

// Builds an image meant to pass every check. The refusal test spoils one field per case. The
// banner copy takes 36 bytes: the literal's 35 characters and its terminating zero.
ProgramImage goodImage() {
    ProgramImage image{};
    std::memcpy(image.banner, "Vellorin program image 1.0.1       ", 36);
    image.firstSegment = kFirstSegment;
    image.word1 = kHeaderWord1;
    image.word2 = kHeaderWord2;
    image.word3 = kHeaderWord3;
    image.magic = kHeaderMagic;
    image.externalCount = kExternalCount;
    image.mainRoutine = mainRoutine;
    image.externalLibraries = kLibraries;
    image.externalNames = kNames;
    image.libraryTable = kLibraryTable;
    image.windows = kWindows;
    image.windowCount = 1;
    image.slots = &g_slots;
    return image;
}

// A 1x1 popup STATIC window is the probe. Without a display none can be made, and the refusal test
// then skips its checks on the box but still requires -1.
bool haveDisplay() {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
}

// Finds the runtime's box (caption "Vellorin"), keeps its text, answers OK.
class BoxCloser {
public:
    // The watcher starts in the constructor, so it is already polling when the blocking start
    // routine shows its box. It polls every 20 ms for a dialog of class #32770 with the runtime's
    // caption, keeps the text of control 0xFFFF, posts IDOK, and ends after the first box.
    BoxCloser()
        : thread_([this] {
              while (!stop_) {
                  if (HWND box = FindWindowW(L"#32770", L"Vellorin")) {
                      wchar_t text[512] = L"";
                      GetDlgItemTextW(box, 0xFFFF, text, 512);
                      // text_ and seen_ are plain members written on the watcher thread. They are
                      // read only after finish() has joined that thread.
                      text_ = text;
                      seen_ = true;
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~BoxCloser() { finish(); }
    // stop_ ends the polling within one 20 ms sleep when no box appeared. The joinable check lets
    // the destructor call this again after an explicit call.
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool seen() const { return seen_; }
    const std::wstring& text() const { return text_; }

private:
    std::atomic<bool> stop_{false};
    bool seen_ = false;
    std::wstring text_;
    std::thread thread_;
};

// ---- tests ------------------------------------------------------------------------------------------

TEST(Corelib, ExportsGetNewSockThatAnswersOnly1000) {
    ASSERT_NE(corelib(), nullptr) << "corelib.lbr beside the test";
    auto get = reinterpret_cast<GetNewSockFn>(reinterpret_cast<void*>(GetProcAddress(corelib(), "GetNewSock")));
    ASSERT_NE(get, nullptr) << "exported undecorated";
    EXPECT_NE(get(1000), nullptr);
    EXPECT_EQ(get(0), nullptr);
    EXPECT_EQ(get(999), nullptr);
}

TEST(Corelib, RefusesABadImageWithABoxAndMinusOne) {
    struct Case {
        const char* name;
        std::function<void(ProgramImage&)> spoil;
        const wchar_t* reason;
    } cases[] = {
        {"bad banner", [](ProgramImage& i) { std::memcpy(i.banner, "Some other tool", 15); }, L"banner"},
        {"wrong header word", [](ProgramImage& i) { i.magic = 66926; }, L"header"},
        {"library entry with four fields", [](ProgramImage& i) { i.libraryTable = "corelib\r1\r4\r4\0"; },
         L"library table"},
        {"library of another version",
         [](ProgramImage& i) {
             // Static, so the pointer stored in the image stays valid after the lambda returns.
             // sizeof copies the whole table, embedded zero bytes included. If "\r4\r4\r" were not
             // found, replace would throw rather than spoil the table.
             static std::string table(kLibraryTable, sizeof kLibraryTable);
             table.replace(table.find("\r4\r4\r"), 5, "\r5\r0\r");
             i.libraryTable = table.c_str();
         },
         L"version"},
        {"external table of another size", [](ProgramImage& i) { i.externalCount = 5; }, L"external"},
        {"no main routine", [](ProgramImage& i) { i.mainRoutine = nullptr; }, L"main routine"},
    };
    StartRoutine start = startRoutine();
    ASSERT_NE(start, nullptr);
    bool display = haveDisplay();
    for (const Case& c : cases) {
        ProgramImage image = goodImage();
        c.spoil(image);
        bool ran = false;
        // A refused image must never reach its main routine, so g_main records any call.
        g_main = [&] { return ran = true, 0; };
        // Made before start because start blocks while the box is up. finish() joins the watcher
        // before its results are read.
        BoxCloser closer;
        EXPECT_EQ(start(&image), -1) << c.name;
        closer.finish();
        EXPECT_FALSE(ran) << c.name;
        if (display) {
            EXPECT_TRUE(closer.seen()) << c.name;
            EXPECT_NE(closer.text().find(c.reason), std::wstring::npos) << c.name;
        }
    }
    // A null image is refused too. This closer only dismisses any box; the box's text is not
    // checked.
    BoxCloser closer;
    EXPECT_EQ(start(nullptr), -1) << "no image at all";
}

TEST(Corelib, RunsAGoodImageAndCallsItsExternalFunctions) {
    struct Call {
        const char* what;
        uint32_t function;
        std::vector<uint32_t> args;
        int32_t status;
        uint32_t result;  // checked when the status is kExternalOk
    };
    static const char hello[] = "hello";
    // The calls run in order within one main routine. A cdecl callee leaves its arguments for the
    // caller, and a stdcall callee given one argument pops two. Either way the stack is off
    // balance, and the runtime reports kExternalUnbalanced. The last call checks that calls still
    // work after those two.
    std::vector<Call> calls = {
        {"stdcall function", kStdAdd, {2, 3}, kExternalOk, 5},
        {"system function without arguments", kProcessId, {}, kExternalOk, GetCurrentProcessId()},
        {"system function taking an address",
         kStrlen,
         {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hello))},
         kExternalOk,
         5},
        {"cdecl function called as stdcall", kCdeclAdd, {2, 3}, kExternalUnbalanced, 0},
        {"stdcall function given too few arguments", kStdAdd, {7}, kExternalUnbalanced, 0},
        {"function missing from its library", kNoSuchFunction, {1}, kExternalMissing, 0},
        {"library missing", kNoSuchLibrary, {}, kExternalMissing, 0},
        {"function number out of range", 6, {}, kExternalMissing, 0},
        {"stdcall function after the unbalanced ones", kStdAdd, {40, 2}, kExternalOk, 42},
    };
    std::vector<std::pair<int32_t, uint32_t>> got;
    bool slotsFilled = true;
    g_main = [&] {
        void* const* slot = reinterpret_cast<void* const*>(&g_slots);
        for (int i = 0; i < 13; ++i) slotsFilled = slotsFilled && slot[i];
        for (const Call& c : calls) {
            int32_t status = -1;
            // The status starts at -1, so a call that never writes it shows as -1 in the
            // comparison.
            uint32_t r = g_slots.callExternal(c.function, static_cast<uint32_t>(c.args.size()), c.args.data(), &status);
            got.push_back({status, r});
        }
        return 42;
    };
    ProgramImage image = goodImage();
    ASSERT_NE(startRoutine(), nullptr);
    // startRoutine() is called again here and gives the routine for this run. The 42 comes from
    // g_main.
    EXPECT_EQ(startRoutine()(&image), 42) << "the main routine's result comes back";
    EXPECT_TRUE(slotsFilled);
    ASSERT_EQ(got.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(got[i].first, calls[i].status) << calls[i].what;
        if (calls[i].status == kExternalOk) {
            EXPECT_EQ(got[i].second, calls[i].result) << calls[i].what;
        }
    }
}

}  // namespace
}  // namespace vel
