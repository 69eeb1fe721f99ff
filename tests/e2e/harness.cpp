/*
 * Drives the windows of another process for the tests: finding windows and controls, reading and
 * setting their content, answering message boxes, choosing menu items, walking trees and taking
 * screenshots. Messages whose pointers the target must follow go through RemoteMemory, which lends
 * blocks of a section that this process maps and that the probe, loaded into the target through a
 * window hook, maps too. The probe reports where the section lies in the target. probeOf keeps one
 * ProbeLink per target process, and ProbeLink::call hooks the probe onto a window's thread for one
 * request. Each waiting call runs inside a Step, which a watchdog thread times.
 */
#include "harness.h"

#include "probe.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>

namespace vel::e2e {

namespace {

// Every call that waits for the program under test has a time limit of its
// own. Should one still not return, the watchdog names it and ends the test
// program (exit code 3: the run fails), rather than the whole run waiting for
// ctest's timeout.
constexpr DWORD kStuckMs = 120000;
// Null while no step runs, and the watchdog then ignores the time.
std::atomic<const char*> stepName{nullptr};
std::atomic<DWORD> stepSince{0};

// Checks once a second. The unsigned subtraction of tick counts stays right across the counter's
// wrap.
DWORD WINAPI watch(LPVOID) {
    for (;;) {
        Sleep(1000);
        const char* name = stepName.load();
        if (name && GetTickCount() - stepSince.load() > kStuckMs) {
            std::fprintf(stderr, "window tests: no return from %s for %lu s; ending the test program\n", name,
                         kStuckMs / 1000);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

class Step {
public:
    // Saves the step that was running, so nested steps restore it when they end and the outer one
    // is timed from its own start again.
    explicit Step(const char* name) : previous_(stepName.load()), previousSince_(stepSince.load()) {
        // A function-local static: the watchdog thread is started once, by the first Step.
        static HANDLE watcher = CreateThread(nullptr, 0, watch, nullptr, 0, nullptr);
        (void)watcher;
        // The time is set before the name, so a watchdog that reads the new name also reads its
        // start time.
        stepSince = GetTickCount();
        stepName = name;
    }
    ~Step() {
        stepName = previous_;
        stepSince = previousSince_;
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    const char* previous_;
    DWORD previousSince_;
};

// A sent message must not hang a test when the target is stuck in a box.
LRESULT send(HWND window, UINT message, WPARAM w, LPARAM l, bool* ok = nullptr) {
    Step step("SendMessageTimeout");
    DWORD_PTR result = 0;
    // `result` stays 0 when the send fails or times out after kWaitMs.
    LRESULT sent = SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, kWaitMs, &result);
    if (ok) *ok = sent != 0;
    // A failed send also returns 0; only `ok` tells it apart from a real 0.
    return static_cast<LRESULT>(result);
}

std::wstring lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// An empty class matches every window; the comparison ignores case.
bool sameClass(HWND window, const std::wstring& cls) { return cls.empty() || lower(className(window)) == lower(cls); }

DWORD processOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::wstring caption(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopWindow(HWND w, LPARAM l) {
    auto* search = reinterpret_cast<WindowSearch*>(l);
    // Only visible windows of that process are kept; returning TRUE lets the enumeration go on.
    if (processOf(w) == search->pid && IsWindowVisible(w)) search->found.push_back(w);
    return TRUE;
}

BOOL CALLBACK collectChild(HWND w, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
    return TRUE;
}

// Visible top-level windows of one process.
std::vector<HWND> topWindows(DWORD pid) {
    WindowSearch search{pid, {}};
    EnumWindows(collectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a user reads as the caption: "&Open\tCtrl+O" is "Open", "退出(&X)" is
// "退出", "&&" stays one "&".
std::wstring menuLabel(const std::wstring& raw) {
    std::wstring label;
    for (size_t i = 0; i < raw.size() && raw[i] != L'\t'; ++i) {
        // A parenthesised mnemonic of exactly one character, "(&X)", is skipped whole. For
        // "退出(&X)\tAlt+F4" this leaves "退出", and the loop stops at the tab.
        if (raw[i] == L'(' && i + 3 < raw.size() && raw[i + 1] == L'&' && raw[i + 3] == L')') {
            i += 3;
            continue;
        }
        if (raw[i] == L'&') {
            // "&&" gives one "&". A single "&" before a letter is dropped, and so is a trailing
            // one.
            if (i + 1 < raw.size() && raw[i + 1] == L'&') label += raw[++i];
            continue;
        }
        label += raw[i];
    }
    return label;
}

// Characters, not bytes, for every text buffer that goes across processes.
constexpr int kTextMax = 1024;

HTREEITEM treeNext(HWND tree, UINT how, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

std::wstring treeItemText(HWND tree, HTREEITEM item) {
    // One block holds the TVITEMW and, right after it, the text buffer. pszText is that buffer's
    // address as the target sees it; the tree writes there and the text is read back through the
    // shared view.
    RemoteMemory memory(tree, sizeof(TVITEMW) + kTextMax * sizeof(wchar_t));
    if (!memory.ok()) return L"";
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = reinterpret_cast<LPWSTR>(memory.at(sizeof(TVITEMW)));
    request.cchTextMax = kTextMax;
    memory.write(0, &request, sizeof request);
    if (!send(tree, TVM_GETITEMW, 0, memory.at())) return L"";
    std::wstring text(kTextMax, L'\0');
    memory.read(sizeof(TVITEMW), text.data(), kTextMax * sizeof(wchar_t));
    // Cut at the first NUL, or at kTextMax when the text filled the buffer with none.
    text.resize(wcsnlen(text.c_str(), kTextMax));
    return text;
}

// The children of `parent` (the roots when null), expanded first so that a
// tree filling itself on expansion has them.
std::vector<HTREEITEM> treeChildren(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> items;
    // Collects anew on each run, so a retry by waitFor does not keep items from an earlier
    // attempt.
    auto collect = [&] {
        items.clear();
        HTREEITEM item = parent ? treeNext(tree, TVGN_CHILD, parent) : treeNext(tree, TVGN_ROOT, nullptr);
        for (; item; item = treeNext(tree, TVGN_NEXT, item)) items.push_back(item);
        return !items.empty();
    };
    if (parent) {
        // The expansion makes the owner receive TVN_ITEMEXPANDING, where it may add the children.
        // An item that is already expanded stays as it is.
        send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        // A tree may fill itself a moment after the expansion.
        waitFor(collect, 3000);
    } else {
        collect();
    }
    return items;
}

bool isDriveItem(const std::wstring& itemText, const std::wstring& drive) {
    std::wstring t = lower(itemText), d = lower(drive);
    // Matches case-insensitively when the text starts with the drive or holds it in parentheses:
    // "C:" finds "c:\data" and "本地磁盘 (C:)".
    return t.rfind(d, 0) == 0 || t.find(L"(" + d + L")") != std::wstring::npos;
}

HTREEITEM findDrive(HWND tree, const std::wstring& drive) {
    std::vector<HTREEITEM> roots = treeChildren(tree, nullptr);
    for (HTREEITEM root : roots)
        if (isDriveItem(treeItemText(tree, root), drive)) return root;
    // The drives may sit under one root item, such as the computer's.
    for (HTREEITEM root : roots)
        for (HTREEITEM item : treeChildren(tree, root))
            if (isDriveItem(treeItemText(tree, item), drive)) return item;
    return nullptr;
}

std::vector<std::wstring> splitPath(const std::wstring& path) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    // Empty parts are skipped, so "C:\\vel\" gives "C:" and "vel", and an empty path gives none.
    while (from <= path.size()) {
        size_t to = path.find(L'\\', from);
        if (to == std::wstring::npos) to = path.size();
        if (to > from) parts.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

}  // namespace

// Polls every 20 ms. After the deadline the condition is checked once more, so one that became
// true during the last sleep still counts.
bool waitFor(const std::function<bool()>& holds, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (holds()) return true;
        if (GetTickCount() - start >= timeoutMs) return holds();
        Sleep(20);
    }
}

// ---- files ---------------------------------------------------------------------------

std::wstring windowsPath(const std::wstring& path) {
    // Only a path beginning with "/" changes: "/tmp/a" becomes "Z:\tmp\a".
    if (path.empty() || path[0] != L'/') return path;
    std::wstring result = L"Z:" + path;
    std::replace(result.begin(), result.end(), L'/', L'\\');
    return result;
}

std::wstring fromUtf8(const std::string& utf8) {
    if (utf8.empty()) return L"";
    // The first call measures the wide length and the second fills a string of that size.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring environment(const wchar_t* name) {
    wchar_t buffer[4096];
    DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    // A result of 4096 or more is the size a larger buffer would need; such a value is treated
    // like a missing variable and gives "".
    return n > 0 && n < 4096 ? std::wstring(buffer, n) : L"";
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool makeFolders(const std::wstring& path) {
    // The search starts at index 3 to pass a "X:\" drive root. Each ancestor is created with
    // errors ignored, and success is judged only by the final attributes.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeFile(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any earlier content; with no sharing, nobody else opens the file
    // during the write.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string readFile(const std::wstring& path) {
    // All sharing flags, so a file that another process still holds open can be read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

std::vector<std::wstring> folderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // Sorted so that callers can compare lists.
    std::sort(names.begin(), names.end());
    return names;
}

TempFolder::TempFolder(const std::wstring& prefix) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The counter and the process id keep every folder apart, within one test program and between
    // several. removeTree first clears anything left behind under the same name.
    static int serial = 0;
    path_ =
        std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    removeTree(path_);
    makeFolders(path_);
}

TempFolder::~TempFolder() { removeTree(path_); }

// ---- a started program ----------------------------------------------------------------------

Program::Program(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments) {
    // The program's path is quoted as the first argument, so spaces in it stay one argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info_)) {
        startError_ = GetLastError();
        // Zeroed after a failure, so running() is false and exitCode() reports STILL_ACTIVE.
        info_ = {};
    }
}

Program::~Program() {
    // The process is ended before its handles are closed, because kill needs hProcess.
    kill();
    if (info_.hThread) CloseHandle(info_.hThread);
    if (info_.hProcess) CloseHandle(info_.hProcess);
}

bool Program::running() const { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

HWND Program::window(const std::wstring& title) const {
    for (HWND w : topWindows(pid()))
        if (caption(w) == title) return w;
    return nullptr;
}

HWND Program::waitWindow(const std::wstring& title, DWORD timeoutMs) const {
    HWND found = nullptr;
    // A window counts only while the program runs; null after the time limit.
    waitFor([&] { return running() && (found = window(title)) != nullptr; }, timeoutMs);
    return found;
}

bool Program::waitWindowGone(HWND window, DWORD timeoutMs) const {
    // A window that is hidden counts as gone just as one that is destroyed.
    return waitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

bool Program::waitExit(DWORD timeoutMs) {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Program::exitCode() const {
    // STILL_ACTIVE when there is no process, and also what GetExitCodeProcess gives while it runs.
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void Program::kill() {
    if (!running()) return;
    // Ends with code 1 and waits up to kWaitMs until the process is really gone.
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, kWaitMs);
}

// ---- message boxes ------------------------------------------------------------------------

MessageBoxView messageBox(DWORD pid) {
    for (HWND w : topWindows(pid)) {
        // Message boxes use the dialog class "#32770"; the first such visible window of the
        // process is taken as the box.
        if (className(w) != L"#32770") continue;
        MessageBoxView view;
        view.box = w;
        view.caption = caption(w);
        if (HWND label = GetDlgItem(w, 0xFFFF)) view.text = text(label);
        return view;
    }
    return {};
}

MessageBoxView waitMessageBox(DWORD pid, DWORD timeoutMs) {
    MessageBoxView view;
    waitFor([&] { return (view = messageBox(pid)).box != nullptr; }, timeoutMs);
    return view;
}

bool answer(const MessageBoxView& box, int button) {
    // The buttons of a message box carry the result ids, IDYES or IDNO, as their control ids.
    HWND control = box.box ? GetDlgItem(box.box, button) : nullptr;
    if (!control) return false;
    // Posted, so this returns before the box closes and its caller carries on.
    return PostMessageW(control, BM_CLICK, 0, 0) != 0;
}

// ---- windows and controls --------------------------------------------------------------------

std::wstring className(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

std::wstring text(HWND window) {
    bool ok = false;
    // The length comes first, then the text into a buffer one larger for the NUL.
    LRESULT length = send(window, WM_GETTEXTLENGTH, 0, 0, &ok);
    if (!ok || length <= 0) return L"";
    std::wstring value(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = send(window, WM_GETTEXT, value.size(), reinterpret_cast<LPARAM>(value.data()));
    // The count is kept between 0 and the first length, in case the text changed between the two
    // sends.
    value.resize(static_cast<size_t>(std::max<LRESULT>(0, std::min<LRESULT>(got, length))));
    return value;
}

RECT rectIn(HWND window, HWND reference) {
    RECT r{};
    GetWindowRect(window, &r);
    // A RECT read as two POINTs: both corners go from screen to the reference's client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::vector<HWND> descendants(HWND top) {
    std::vector<HWND> found;
    // EnumChildWindows visits every descendant, not only direct children.
    EnumChildWindows(top, collectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND findClass(HWND top, const std::wstring& cls) {
    for (HWND w : descendants(top))
        if (sameClass(w, cls)) return w;
    return nullptr;
}

HWND findByText(HWND top, const std::wstring& cls, const std::wstring& caption) {
    for (HWND w : descendants(top))
        if (sameClass(w, cls) && text(w) == caption) return w;
    return nullptr;
}

// Compares each candidate's top-left corner, in `top`'s client coordinates, with (x, y). Both
// offsets must be within the tolerance, and the smallest sum wins: a button at 310,40 sought at
// 312,38 scores 2 + 2 = 4. On a tie the first window found stays.
HWND findAt(HWND top, const std::wstring& cls, int x, int y, int tolerance) {
    HWND best = nullptr;
    int bestDistance = 0;
    for (HWND w : descendants(top)) {
        if (!sameClass(w, cls)) continue;
        RECT r = rectIn(w, top);
        int dx = std::abs(r.left - x), dy = std::abs(r.top - y);
        if (dx > tolerance || dy > tolerance) continue;
        if (!best || dx + dy < bestDistance) {
            best = w;
            bestDistance = dx + dy;
        }
    }
    return best;
}

HWND findNear(HWND top, HWND anchor, const std::wstring& cls, int dx, int dy, int tolerance) {
    if (!anchor) return nullptr;
    // The offset is taken from the anchor's top-left corner.
    RECT r = rectIn(anchor, top);
    return findAt(top, cls, r.left + dx, r.top + dy, tolerance);
}

bool click(HWND button) {
    bool ok = false;
    // Sent, so it returns after the button has handled the click; false when the send failed or
    // timed out.
    send(button, BM_CLICK, 0, 0, &ok);
    return ok;
}

// For clicks that open a modal box, where a send would not return until the box closed or the
// timeout ran out.
void clickLater(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

bool checked(HWND button) { return send(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool setText(HWND edit, const std::wstring& value) {
    return send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str())) != 0;
}

HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus is per thread, so the GUI thread of the window's owner is asked; null when that fails.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

namespace {

std::wstring probePath() {
    std::wstring named = environment(L"VEL_E2E_PROBE");
    // VEL_E2E_PROBE overrides the default, a file named e2e_probe.dll next to this test program.
    if (!named.empty()) return windowsPath(named);
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.rfind(L'\\') + 1) + L"e2e_probe.dll";
}

// The probe as this process loaded it: the hook procedure handed to the system.
struct LocalProbe {
    HMODULE module = nullptr;
    HOOKPROC hook = nullptr;
};

const LocalProbe& localProbe() {
    // Loaded once for the whole test process. SetWindowsHookExW needs both the module and the hook
    // procedure in it.
    static const LocalProbe probe = [] {
        LocalProbe p;
        p.module = LoadLibraryW(probePath().c_str());
        if (p.module)
            p.hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(p.module, kProbeHook)));
        return p;
    }();
    return probe;
}

constexpr size_t kBlockAlign = 16;
// The header's size rounded up to the next multiple of 16, where the lent blocks begin; a 40-byte
// header puts them at 48.
constexpr size_t kBuffersStart = (sizeof(ProbeHeader) + kBlockAlign - 1) / kBlockAlign * kBlockAlign;

}  // namespace

// The probe in one program under test: the section this process shares with
// it, and the blocks of that section lent out as buffers.
class ProbeLink {
public:
    explicit ProbeLink(DWORD pid) {
        // SYNCHRONIZE is all that ended() needs.
        process_ = OpenProcess(SYNCHRONIZE, FALSE, pid);
        wchar_t name[64];
        // The name is built from both process ids, so each pair of test program and target has a
        // section of its own.
        probeSectionName(name, GetCurrentProcessId(), pid);
        section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kProbeSectionSize), name);
        if (section_) view_ = static_cast<char*>(MapViewOfFile(section_, FILE_MAP_WRITE, 0, 0, kProbeSectionSize));
    }
    ~ProbeLink() {
        if (view_) UnmapViewOfFile(view_);
        if (section_) CloseHandle(section_);
        if (process_) CloseHandle(process_);
    }
    ProbeLink(const ProbeLink&) = delete;
    ProbeLink& operator=(const ProbeLink&) = delete;

    // The process ended (its id may come back for another one).
    bool ended() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    ProbeHeader* header() const { return reinterpret_cast<ProbeHeader*>(view_); }
    char* view() const { return view_; }
    // Where the section lies in the program; 0 until the probe has mapped it.
    uintptr_t base() const { return base_; }

    // Hooks the probe on `window`'s thread, sends it the request and unhooks
    // it; true when the probe answered.
    bool call(HWND window, ProbeOp op) {
        // A request other than the map first maps the section, once, when its base is still
        // unknown.
        if (!view_ || !localProbe().hook) return false;
        if (op != ProbeOp::map && !base_ && !call(window, ProbeOp::map)) return false;
        Step step("probe");
        static const UINT message = RegisterWindowMessageW(kProbeMessage);
        ProbeHeader* h = header();
        h->op = op;
        // The serial tells this request's answer apart from a stale one.
        h->serial = ++serial_;
        h->done = 0;
        // A WH_CALLWNDPROC hook on another process's thread makes that process load the probe
        // module and call its hook for each message sent there.
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, localProbe().hook, localProbe().module,
                                       GetWindowThreadProcessId(window, nullptr));
        if (!hook) return false;
        DWORD_PTR result = 0;
        // wParam carries this process's id; the call waits at most kWaitMs.
        SendMessageTimeoutW(window, message, GetCurrentProcessId(), 0, SMTO_NORMAL, kWaitMs, &result);
        // The hook lives for this one request only.
        UnhookWindowsHookEx(hook);
        // The probe counts as having answered only when it has set done to this request's serial.
        if (h->done != serial_) return false;
        if (op == ProbeOp::map) base_ = h->base;
        return true;
    }

    // A block of `size` bytes of the section; its offset, or 0 when full.
    size_t lend(size_t size) {
        // First fit over blocks sorted by offset, with sizes rounded up to 16 (and 0 to 16). With
        // blocks {48: 32, 112: 16}, a request of 20 becomes 32: the gap at 48 is empty, the one
        // from 80 to 112 holds 32, so 80 is lent. Offset 0 is never lent, since blocks start at
        // kBuffersStart.
        size = (std::max<size_t>(size, 1) + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
        size_t at = kBuffersStart;
        for (const auto& [offset, length] : lent_) {
            // `offset - at` is the free gap before the next lent block.
            if (offset - at >= size) break;
            at = offset + length;
        }
        // 0 reports a section too full for the block.
        if (at + size > kProbeSectionSize) return 0;
        lent_[at] = size;
        return at;
    }
    void giveBack(size_t offset) { lent_.erase(offset); }

private:
    HANDLE process_ = nullptr, section_ = nullptr;
    char* view_ = nullptr;
    uintptr_t base_ = 0;
    uint32_t serial_ = 0;
    std::map<size_t, size_t> lent_;  // offset, size
};

namespace {

// The probe link to the process that owns `window`, made on first use.
std::shared_ptr<ProbeLink> probeOf(HWND window) {
    static std::map<DWORD, std::shared_ptr<ProbeLink>> links;
    // Links to processes that have ended are dropped first, since a new process may get the same
    // id.
    for (auto it = links.begin(); it != links.end();) it = it->second->ended() ? links.erase(it) : std::next(it);
    DWORD pid = processOf(window);
    if (!pid) return nullptr;
    // Shared, so a RemoteMemory keeps its link alive for as long as it needs it.
    std::shared_ptr<ProbeLink>& link = links[pid];
    if (!link) link = std::make_shared<ProbeLink>(pid);
    return link;
}

struct MenuEntry {
    UINT id;
    std::wstring path;  // cleaned captions joined by ">"
};

// The command items of `window`'s menu bar, read inside its process by the
// probe: Wine keeps menus per process.
std::vector<MenuEntry> readMenu(HWND window) {
    std::vector<MenuEntry> entries;
    std::shared_ptr<ProbeLink> link = probeOf(window);
    if (!link || !link->call(window, ProbeOp::readMenu)) return entries;
    const ProbeHeader* answer = link->header();
    // The count from the section is held to 0 through kProbeItemsMax.
    for (int i = 0; i < std::clamp(answer->count, 0, kProbeItemsMax); ++i) {
        // A raw path holds the captions from the bar down, separated by '\n'. Each is cleaned by
        // menuLabel and the parts are joined with '>': "编辑(&E)\n更多\n全选" becomes "编辑>更多>全选".
        std::wstring raw(answer->items[i].path, wcsnlen(answer->items[i].path, kProbePathMax)), path;
        size_t from = 0;
        for (size_t to; (to = raw.find(L'\n', from)) != std::wstring::npos; from = to + 1)
            path += menuLabel(raw.substr(from, to - from)) + L">";
        entries.push_back({answer->items[i].id, path + menuLabel(raw.substr(from))});
    }
    return entries;
}

}  // namespace

bool chooseMenu(HWND window, const std::wstring& caption) {
    for (const MenuEntry& entry : readMenu(window)) {
        size_t last = entry.path.rfind(L'>');
        // Only the last caption is compared, and the first match in menu order is taken.
        if (entry.path.substr(last == std::wstring::npos ? 0 : last + 1) == caption)
            return PostMessageW(window, WM_COMMAND, MAKEWPARAM(entry.id, 0), 0) != 0;
    }
    return false;
}

std::vector<std::wstring> menuCaptions(HWND window) {
    std::vector<std::wstring> lines;
    for (const MenuEntry& entry : readMenu(window)) lines.push_back(entry.path);
    return lines;
}

// ---- memory the program under test sees ------------------------------------------------------------

RemoteMemory::RemoteMemory(HWND owner, size_t size) : link_(probeOf(owner)) {
    // Without a link or a mapped section, offset_ and size_ stay 0.
    if (!link_ || (!link_->base() && !link_->call(owner, ProbeOp::map))) return;
    offset_ = link_->lend(size);
    // size_ is the size asked for, not the rounded block size.
    size_ = offset_ ? size : 0;
}

RemoteMemory::~RemoteMemory() {
    // 0 is never a lent offset, so it marks an unused object.
    if (offset_) link_->giveBack(offset_);
}

// An address in the target: the section's base there plus the block and the offset. It means
// nothing in this process.
LPARAM RemoteMemory::at(size_t offset) const { return static_cast<LPARAM>(link_->base() + offset_ + offset); }

bool RemoteMemory::write(size_t offset, const void* data, size_t size) {
    // The check is written so that offset + size cannot overflow.
    if (!ok() || offset > size_ || size > size_ - offset) return false;
    std::memcpy(link_->view() + offset_ + offset, data, size);
    return true;
}

bool RemoteMemory::read(size_t offset, void* data, size_t size) const {
    if (!ok() || offset > size_ || size > size_ - offset) return false;
    std::memcpy(data, link_->view() + offset_ + offset, size);
    return true;
}

// ---- list view -------------------------------------------------------------------------------------

int ListView::count() const { return static_cast<int>(send(list_, LVM_GETITEMCOUNT, 0, 0)); }

int ListView::selectedCount() const { return static_cast<int>(send(list_, LVM_GETSELECTEDCOUNT, 0, 0)); }

std::wstring ListView::header(int column) const {
    RemoteMemory memory(list_, sizeof(LVCOLUMNW) + kTextMax * sizeof(wchar_t));
    if (!memory.ok()) return L"";
    LVCOLUMNW request{};
    request.mask = LVCF_TEXT;
    request.pszText = reinterpret_cast<LPWSTR>(memory.at(sizeof(LVCOLUMNW)));
    request.cchTextMax = kTextMax;
    memory.write(0, &request, sizeof request);
    if (!send(list_, LVM_GETCOLUMNW, column, memory.at())) return L"";
    std::wstring value(kTextMax, L'\0');
    memory.read(sizeof(LVCOLUMNW), value.data(), kTextMax * sizeof(wchar_t));
    value.resize(wcsnlen(value.c_str(), kTextMax));
    return value;
}

std::wstring ListView::cell(int row, int column) const {
    RemoteMemory memory(list_, sizeof(LVITEMW) + kTextMax * sizeof(wchar_t));
    if (!memory.ok()) return L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<LPWSTR>(memory.at(sizeof(LVITEMW)));
    item.cchTextMax = kTextMax;
    memory.write(0, &item, sizeof item);
    // The list reads iSubItem and pszText from the block and returns the text's length.
    LRESULT length = send(list_, LVM_GETITEMTEXTW, row, memory.at());
    if (length <= 0) return L"";
    // At most kTextMax characters are copied back.
    std::wstring value(static_cast<size_t>(std::min<LRESULT>(length, kTextMax)), L'\0');
    memory.read(sizeof(LVITEMW), value.data(), value.size() * sizeof(wchar_t));
    return value;
}

std::vector<std::wstring> ListView::column(int column) const {
    std::vector<std::wstring> cells;
    for (int row = 0, n = count(); row < n; ++row) cells.push_back(cell(row, column));
    return cells;
}

int ListView::rowOf(const std::wstring& name) const {
    for (int row = 0, n = count(); row < n; ++row)
        if (cell(row, 0) == name) return row;
    return -1;
}

std::vector<int> ListView::selectedRows() const {
    std::vector<int> rows;
    // Starting from -1 searches from the first row; the search stops at -1, or after more than
    // 100000 rows.
    for (LRESULT row = send(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); row >= 0;
         row = send(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)) {
        rows.push_back(static_cast<int>(row));
        if (rows.size() > 100000) break;
    }
    return rows;
}

bool ListView::select(int row, bool on) const {
    // Only the state and its mask are set; the row comes in wParam.
    RemoteMemory memory(list_, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = on ? LVIS_SELECTED : 0;
    return memory.write(0, &item, sizeof item) && send(list_, LVM_SETITEMSTATE, row, memory.at()) != 0;
}

POINT ListView::rowPoint(int row) const {
    RemoteMemory memory(list_, sizeof(RECT));
    RECT r{};
    // For LVM_GETITEMRECT, `left` selects which rectangle is wanted; here it is the label's.
    r.left = LVIR_LABEL;
    if (!memory.write(0, &r, sizeof r) || !send(list_, LVM_GETITEMRECT, row, memory.at())) return POINT{-1, -1};
    memory.read(0, &r, sizeof r);
    // 4 pixels into the label and halfway down, in the list's client coordinates; {-1, -1} when
    // the rectangle could not be read.
    return POINT{r.left + 4, (r.top + r.bottom) / 2};
}

int ListView::image(int row) const {
    RemoteMemory memory(list_, sizeof(LVITEMW));
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!memory.write(0, &item, sizeof item) || !send(list_, LVM_GETITEMW, 0, memory.at())) return -1;
    memory.read(0, &item, sizeof item);
    return item.iImage;
}

bool ListView::clickHeader(int column) const {
    auto header = reinterpret_cast<HWND>(send(list_, LVM_GETHEADER, 0, 0));
    RemoteMemory memory(list_, sizeof(RECT));
    RECT r{};
    // The header is a child of the list, and HDM_GETITEMRECT gives the rectangle in the header's
    // own coordinates.
    if (!header || !memory.ok() || !send(header, HDM_GETITEMRECT, column, memory.at())) return false;
    memory.read(0, &r, sizeof r);
    // Posted to the middle of the column's header item.
    postClick(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return true;
}

int ListView::sortMark(int column) const {
    auto header = reinterpret_cast<HWND>(send(list_, LVM_GETHEADER, 0, 0));
    RemoteMemory memory(list_, sizeof(HDITEMW));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!header || !memory.write(0, &item, sizeof item) || !send(header, HDM_GETITEMW, column, memory.at())) return 0;
    memory.read(0, &item, sizeof item);
    // 1 for an ascending mark, -1 for a descending one, 0 for none.
    return (item.fmt & HDF_SORTUP) ? 1 : (item.fmt & HDF_SORTDOWN) ? -1 : 0;
}

POINT ListView::belowRows() const {
    RECT client{};
    GetClientRect(list_, &client);
    // 20 pixels from the left and 4 above the bottom of the list's client area.
    return POINT{20, client.bottom - 4};
}

// ---- status bar, tree view, combo box -------------------------------------------------------------

std::wstring statusText(HWND bar, int part) {
    // The LOWORD is the length; the HIWORD holds the drawing type.
    size_t length = LOWORD(send(bar, SB_GETTEXTLENGTHW, part, 0));
    // One more character for the NUL that the bar writes.
    RemoteMemory memory(bar, (length + 1) * sizeof(wchar_t));
    if (!memory.ok()) return L"";
    send(bar, SB_GETTEXTW, part, memory.at());
    std::wstring value(length, L'\0');
    memory.read(0, value.data(), length * sizeof(wchar_t));
    return value;
}

std::vector<int> statusParts(HWND bar) {
    constexpr int kMost = 256;
    RemoteMemory memory(bar, kMost * sizeof(int));
    // Returns the number of parts and fills the right edge of each; the last edge may be -1.
    int n = static_cast<int>(send(bar, SB_GETPARTS, kMost, memory.at()));
    std::vector<int> rights(std::clamp(n, 0, kMost));
    if (!rights.empty()) memory.read(0, rights.data(), rights.size() * sizeof(int));
    return rights;
}

// The tree's item for a path such as "C:\folder\sub", opening the levels on
// the way; null when a level is missing.
static HTREEITEM treeItemOf(HWND tree, const std::wstring& path) {
    // The first part is matched as a drive by findDrive, and each later one by a case-insensitive
    // exact match among the children. treeChildren expands each level before it is read.
    std::vector<std::wstring> parts = splitPath(path);
    if (parts.empty()) return nullptr;
    HTREEITEM item = findDrive(tree, parts[0]);
    for (size_t i = 1; item && i < parts.size(); ++i) {
        HTREEITEM next = nullptr;
        for (HTREEITEM child : treeChildren(tree, item))
            if (lower(treeItemText(tree, child)) == lower(parts[i])) {
                next = child;
                break;
            }
        item = next;
    }
    return item;
}

bool selectTreePath(HWND tree, const std::wstring& path) {
    HTREEITEM item = treeItemOf(tree, path);
    if (!item) return false;
    send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // True only when the selection has really moved to the item.
    return treeNext(tree, TVGN_CARET, nullptr) == item;
}

std::vector<std::wstring> treeChildNames(HWND tree, const std::wstring& path) {
    std::vector<std::wstring> names;
    HTREEITEM item = treeItemOf(tree, path);
    if (!item) return names;
    // The children are read right after the expansion, without the wait that treeChildren allows.
    send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    for (HTREEITEM c = treeNext(tree, TVGN_CHILD, item); c; c = treeNext(tree, TVGN_NEXT, c))
        names.push_back(treeItemText(tree, c));
    return names;
}

std::wstring treeSelectionText(HWND tree) {
    HTREEITEM item = treeNext(tree, TVGN_CARET, nullptr);
    return item ? treeItemText(tree, item) : L"";
}

bool chooseComboItem(HWND combo, const std::wstring& item) {
    // Combo box messages < WM_USER are marshalled, so a local text will do.
    LRESULT index = send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
    if (index == CB_ERR) return false;
    send(combo, CB_SETCURSEL, index, 0);
    bool ok = false;
    // CB_SETCURSEL notifies nobody, so the CBN_SELCHANGE that a user's choice would bring is sent
    // to the parent by hand. `ok` reports whether it was delivered.
    send(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo),
         &ok);
    return ok;
}

// ---- mouse and keys ------------------------------------------------------------------

void postClick(HWND window, POINT at, bool right, WPARAM keys) {
    LPARAM where = MAKELPARAM(at.x, at.y);
    // The button-down carries its MK_ flag and the button-up does not, as with real input; `at` is
    // in `window`'s client coordinates.
    PostMessageW(window, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, keys | (right ? MK_RBUTTON : MK_LBUTTON), where);
    PostMessageW(window, right ? WM_RBUTTONUP : WM_LBUTTONUP, keys, where);
}

void postKey(HWND window, UINT vk) {
    PostMessageW(window, WM_KEYDOWN, vk, 1);
    // A repeat count of 1, plus the previous-state and transition bits that a key release carries.
    PostMessageW(window, WM_KEYUP, vk, 0xC0000001);
}

HWND openPopupMenu(DWORD pid) {
    // "#32768" is the window class of an open popup menu.
    for (HWND w : topWindows(pid))
        if (className(w) == L"#32768") return w;
    return nullptr;
}

// ---- screenshot -----------------------------------------------------------------------------------

bool screenshot(HWND window, const std::wstring& name) {
    std::wstring folder = environment(L"VEL_E2E_SCREENSHOTS");
    // Without a screenshot folder there is nothing to do, and that counts as success.
    if (folder.empty()) return true;
    folder = windowsPath(folder);
    std::wstring request = folder + L"\\screenshot.request", done = folder + L"\\screenshot.done";
    // An old answer is removed first, so it cannot be taken for this request's.
    DeleteFileW(done.c_str());
    // Paint everything now, so the picture shows what the controls hold.
    std::shared_ptr<ProbeLink> link = probeOf(window);
    if (!link || !link->call(window, ProbeOp::redraw)) return false;
    RECT r{};
    GetWindowRect(window, &r);
    // The line is left, top, width, height and the name. Any character in the name that is neither
    // alphanumeric nor '-' becomes '_', so "my demo" gives "my_demo".
    std::string line = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
                       " " + std::to_string(r.bottom - r.top) + " ";
    for (wchar_t c : name) line += static_cast<char>(std::iswalnum(c) || c == L'-' ? c : L'_');
    line += "\n";
    // Written aside and renamed, so the script never reads half a request.
    std::wstring partial = request + L".part";
    if (!writeFile(partial, line) || !MoveFileExW(partial.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    // The script has 30 seconds, and its answer must begin with "ok".
    bool answered = waitFor([&] { return exists(done); }, 30000);
    std::string result = readFile(done);
    DeleteFileW(done.c_str());
    return answered && result.rfind("ok", 0) == 0;
}

}  // namespace vel::e2e
