// Driving another process's windows the way a user would: start a program,
// find its windows and controls, click, type, choose menu items and list
// items, answer message boxes, and read what the controls show. Messages that
// carry a pointer are not marshalled between processes, so their structures
// are placed in memory the target process sees (RemoteMemory); what only the
// target's own thread can do, the probe hooked into it does (probe.h).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/wine/remove_tree.h"

namespace vel::e2e {

// How long a wait lasts when the caller does not say.
constexpr DWORD kWaitMs = 10000;

// Polls `holds` until it is true or `timeoutMs` has passed; true when it held.
bool waitFor(const std::function<bool()>& holds, DWORD timeoutMs = kWaitMs);

// ---- files -------------------------------------------------------------------

// "/a/b" (a path on the Linux side) as "Z:\a\b"; other paths unchanged.
std::wstring windowsPath(const std::wstring& path);
std::wstring fromUtf8(const std::string& utf8);
std::wstring environment(const wchar_t* name);

bool exists(const std::wstring& path);
bool makeFolders(const std::wstring& path);  // every missing level
bool writeFile(const std::wstring& path, const std::string& bytes);
std::string readFile(const std::wstring& path);  // "" when missing
using vel::wintest::removeTree;
// Names in a folder (files and folders, without "." and ".."), sorted.
std::vector<std::wstring> folderNames(const std::wstring& folder);

// A fresh folder under %TEMP%, removed with its contents at the end.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// ---- a started program ---------------------------------------------------------

class Program {
public:
    // Starts `exe` in `folder` (its working folder); check running().
    Program(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments = L"");
    // Ends the process if it still runs, so no test leaves one behind.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool running() const;
    DWORD pid() const { return info_.dwProcessId; }
    DWORD startError() const { return startError_; }

    // A visible top-level window of this process whose caption is `title`.
    HWND window(const std::wstring& title) const;
    HWND waitWindow(const std::wstring& title, DWORD timeoutMs = kWaitMs) const;
    bool waitWindowGone(HWND window, DWORD timeoutMs = kWaitMs) const;

    // Waits for the end of the process; false on timeout.
    bool waitExit(DWORD timeoutMs = kWaitMs);
    // The exit code once ended; STILL_ACTIVE while running.
    DWORD exitCode() const;
    void kill();

private:
    PROCESS_INFORMATION info_{};
    DWORD startError_ = 0;
};

// ---- message boxes -----------------------------------------------------------

struct MessageBoxView {
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
};

// The first visible standard dialog (class "#32770") of process `pid`.
MessageBoxView messageBox(DWORD pid);
MessageBoxView waitMessageBox(DWORD pid, DWORD timeoutMs = kWaitMs);
// Presses IDYES, IDNO, IDOK or IDCANCEL; false when the box has no such button.
bool answer(const MessageBoxView& box, int button);

// ---- windows and controls ----------------------------------------------------------

std::wstring className(HWND window);
// The text through WM_GETTEXT, which is marshalled between processes (edit
// boxes keep theirs outside the window's caption).
std::wstring text(HWND window);
// The window's rectangle in the client coordinates of `reference`.
RECT rectIn(HWND window, HWND reference);

// Every window below `top`, at any depth, in creation order.
std::vector<HWND> descendants(HWND top);
// The first descendant of class `cls`.
HWND findClass(HWND top, const std::wstring& cls);
// The descendant of class `cls` (any class when empty) with text `caption`.
HWND findByText(HWND top, const std::wstring& cls, const std::wstring& caption);
// The descendant of class `cls` whose top-left corner lies closest to (x, y),
// in `top`'s client coordinates, no further than `tolerance` pixels each way.
HWND findAt(HWND top, const std::wstring& cls, int x, int y, int tolerance = 8);
// The same, but relative to the top-left corner of `anchor`: controls of one
// container keep their distances whatever the container's own offset.
HWND findNear(HWND top, HWND anchor, const std::wstring& cls, int dx, int dy, int tolerance = 8);

// Clicks and waits for the handler (a bounded wait, so a box it opens shows
// up as a failure rather than a hang); false when the handler did not return.
bool click(HWND button);
// Clicks without waiting: for clicks that open a modal box or window.
void clickLater(HWND button);
bool checked(HWND button);
// Replaces an edit box's text, as typing it would.
bool setText(HWND edit, const std::wstring& value);
// The keyboard focus of the thread that owns `window`.
HWND focusOf(HWND window);

// Chooses the menu item of `window`'s menu bar whose caption (without "&",
// a "(&X)" mnemonic or a shortcut after a tab) is `caption`, searching every menu;
// posted, so it may open a modal window. False when there is no such item.
// The menu is read inside the target process by the probe DLL (probe.h),
// found through VEL_E2E_PROBE or beside the test program as e2e_probe.dll.
bool chooseMenu(HWND window, const std::wstring& caption);
// Every command item as "menu>submenu>item", captions cleaned as above.
std::vector<std::wstring> menuCaptions(HWND window);

// ---- memory the program under test sees -------------------------------------------------

// A buffer for a message that carries a pointer: a block of a section that
// this process shares with the probe in the process that owns `owner` (see
// probe.h). at() is the address the program sees; write() and read() work on
// this side. The block is lent back when the object goes.
class ProbeLink;
class RemoteMemory {
public:
    RemoteMemory(HWND owner, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool ok() const { return offset_ != 0; }
    LPARAM at(size_t offset = 0) const;
    bool write(size_t offset, const void* data, size_t size);
    bool read(size_t offset, void* data, size_t size) const;

private:
    std::shared_ptr<ProbeLink> link_;
    size_t offset_ = 0, size_ = 0;
};

// ---- list view (report style) ------------------------------------------------------------

class ListView {
public:
    explicit ListView(HWND list) : list_(list) {}
    HWND hwnd() const { return list_; }

    int count() const;
    int selectedCount() const;
    std::wstring header(int column) const;  // "" past the last column
    std::wstring cell(int row, int column) const;
    std::vector<std::wstring> column(int column) const;
    int rowOf(const std::wstring& name) const;  // by column 0; -1 when absent
    std::vector<int> selectedRows() const;      // ascending
    bool select(int row, bool on = true) const;
    // Where row `row`'s title lies, in the list's client coordinates.
    POINT rowPoint(int row) const;
    // A point of the list's client area below its last row.
    POINT belowRows() const;
    // The row's picture (its image index); -1 when it cannot be read.
    int image(int row) const;
    // Posts a click on the header of `column`; false when it has none.
    bool clickHeader(int column) const;
    // The sort mark on the header of `column`: 1 up, -1 down, 0 none.
    int sortMark(int column) const;

private:
    HWND list_;
};

// ---- status bar, tree view, combo box -------------------------------------------------------

std::wstring statusText(HWND bar, int part);
// Right edges of the parts, as the bar reports them.
std::vector<int> statusParts(HWND bar);

// Expands the tree down a path such as "C:\folder\sub" and selects its last
// folder, so the tree notifies its owner as a click would. The first level
// accepts an item naming the drive in any form ("C:", "C:\", "本地磁盘 (C:)"),
// under a root item such as the computer's.
bool selectTreePath(HWND tree, const std::wstring& path);
std::wstring treeSelectionText(HWND tree);

// The texts of the children of the tree item at `path` (found as
// selectTreePath finds it, expanding the way there), without selecting it;
// empty when there is no such item.
std::vector<std::wstring> treeChildNames(HWND tree, const std::wstring& path);

// Chooses the item `item` and tells the owner as a choice from the list would.
bool chooseComboItem(HWND combo, const std::wstring& item);

// ---- mouse and keys ------------------------------------------------------------------

// Posts a press, then a release, of a mouse button at `at` (client
// coordinates of `window`); `keys` adds MK_CONTROL or MK_SHIFT. Both are in
// the queue before the target runs either, as a list view's drag check wants.
void postClick(HWND window, POINT at, bool right = false, WPARAM keys = 0);
// Posts a key press and release to `window`.
void postKey(HWND window, UINT vk);
// A visible pop-up menu of process `pid`, null when none is open.
HWND openPopupMenu(DWORD pid);

// ---- screenshot ------------------------------------------------------------------------

// Asks the script that runs the tests to save a picture of `window` as
// screenshot-<name>.png (it takes the picture from the X side). False when no script answers or it failed;
// when the tests run without that script (VEL_E2E_SCREENSHOTS unset) it does
// nothing and returns true.
bool screenshot(HWND window, const std::wstring& name);

}  // namespace vel::e2e
