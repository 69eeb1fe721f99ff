// The test program: loads corelib.lbr beside it, hands it an image whose only
// window holds the three controls, and runs the tests inside the image's main
// routine, with the window built.
#include "tests/wine/listctl/listctl_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "ui/window_defs.h"

namespace vel::listctl {

namespace {

// The counters and texts the handlers write. Tests reset them by assigning Events{}.
Events g_events;

// Five column titles and five widths, matching itemCount 5 for the report list.
const char* const kColumns[] = {"原名称", "新名称", "类型", "大小", "修改时间"};
const int32_t kColumnWidths[] = {160, 120, 60, 60, 150};
const char* const kParts[] = {"总文件数", "选中文件数", "信息"};
// -1 gives the last part whatever width remains.
const int32_t kPartWidths[] = {100, 100, -1};

bool onSelection(const EventArgs&) {
    ++g_events.selectionChanged;
    return true;
}
bool onRightClick(const EventArgs&) {
    ++g_events.rightClicked;
    return true;
}
// The row is taken from v[0] only when the event carries a value, otherwise it is -1. The title
// and the typed text are both read while the handler runs.
bool onEditFinished(const EventArgs& a) {
    ++g_events.editFinished;
    g_events.editedRow = a.count >= 1 ? a.v[0] : -1;
    g_events.titleDuringEvent = list().cell(g_events.editedRow, 0);
    g_events.editedText = list().editedText();
    // The return value decides whether the new title is kept.
    return g_events.acceptEdit;
}
bool onColumnClicked(const EventArgs& a) {
    g_events.columnsClicked.push_back(a.count >= 1 ? a.v[0] : -1);
    return true;
}
bool onTreeChanged(const EventArgs&) {
    ++g_events.treeChanged;
    return true;
}

// The tables are attached to the controls in testWindow. Their lengths, 4 and 1, must match the
// eventCount set there.
const EventBinding kListEvents[] = {{kEvSelectionChanged, onSelection},
                                    {kEvRightClicked, onRightClick},
                                    {kEvEditFinished, onEditFinished},
                                    {kEvColumnClicked, onColumnClicked}};
const EventBinding kTreeEvents[] = {{kEvChanged, onTreeChanged}};

// Serials 1, 2 and 3 give each control a distinct id. Every control starts visible and able to
// take the focus, with an empty caption and default colours.
ControlDef control(uint32_t serial, const char* name, uint32_t kind, int32_t l, int32_t t, int32_t w, int32_t h) {
    ControlDef d{};
    d.id = kControlIdBase + 0x5100 + serial;
    d.name = name;
    d.kind = kind;
    d.left = l, d.top = t, d.width = w, d.height = h;
    d.flags = kVisible | kTakesFocus;
    d.caption = "";
    d.textColour = d.backColour = kDefaultColour;
    return d;
}

const WindowDef& testWindow() {
    // The definitions are built on first use into statics, so the returned reference outlives
    // every caller. A nonzero window id marks them as built.
    static ControlDef controls[3];
    static WindowDef window{};
    if (window.id) return window;
    controls[0] = control(1, "目录树1", kDirTree, 0, 0, 208, 352);
    controls[0].events = kTreeEvents;
    controls[0].eventCount = 1;
    controls[1] = control(2, "超级列表框1", kReportList, 208, 0, 586, 352);
    controls[1].items = kColumns;
    controls[1].itemCount = 5;
    controls[1].widths = kColumnWidths;
    controls[1].events = kListEvents;
    controls[1].eventCount = 4;
    controls[2] = control(3, "状态条1", kStatusBar, 0, 527, 794, 20);
    controls[2].items = kParts;
    controls[2].itemCount = 3;
    controls[2].widths = kPartWidths;
    // The status bar loses kTakesFocus, unlike the tree and the list.
    controls[2].flags = kVisible;
    window.id = kWindowIdBase + 0x51;
    window.formId = 0x19010051;
    window.caption = "listctl";
    window.left = 50, window.top = 50, window.width = 800, window.height = 600;
    window.controls = controls;
    window.controlCount = 3;
    return window;
}

ServiceSlots g_slots{};
const WindowDef* g_windows[1];
ProgramImage g_image;

// Runs as the image's main routine. It binds the slots, loads the one window, and pumps so the
// window is built before any test runs.
int32_t VEL_CALL testMain() {
    bindSlots(g_image.slots);
    slots().loadWindow(testWindow().id);
    pump();
    return RUN_ALL_TESTS();
}

// The program's own image, with this window and main routine in place of its own.
const ProgramImage& testImage() {
    // The program's own image is copied, and only its window table, main routine and slots are
    // replaced.
    g_image = ui::programImage();
    g_windows[0] = &testWindow();
    g_image.windows = g_windows;
    g_image.windowCount = 1;
    g_image.mainRoutine = testMain;
    g_image.slots = &g_slots;
    return g_image;
}

HWND child(const wchar_t* cls) {
    // The top window is found once by its caption and cached. Each control is the first child of
    // its class, and there is only one of each class.
    static HWND top = nullptr;
    if (!top) top = FindWindowW(nullptr, L"listctl");
    return FindWindowExW(top, nullptr, cls, nullptr);
}

// Sets or clears the high bit of Shift and Control in the thread's keyboard state, so code that
// reads the keys' state, not only wParam, sees the same modifiers.
void setKeys(WPARAM keys) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = (keys & MK_SHIFT) ? 0x80 : 0;
    state[VK_CONTROL] = (keys & MK_CONTROL) ? 0x80 : 0;
    SetKeyboardState(state);
}

LPARAM rowPoint(int row) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(listWindow(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The point lies 6 pixels inside the title's left edge at the row's vertical middle, so the
    // click lands on the title.
    return MAKELPARAM(r.left + 6, (r.top + r.bottom) / 2);
}

void click(LPARAM at, WPARAM keys) {
    setKeys(keys);
    SendMessageW(listWindow(), WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    SendMessageW(listWindow(), WM_LBUTTONUP, keys, at);
    // The modifiers are released before pumping, so posted messages see no keys held down.
    setKeys(0);
    pump();
}

}  // namespace

Events& events() { return g_events; }

ReportList list() { return ReportList(Form(testWindow()).ctl("超级列表框1")); }
StatusBar status() { return StatusBar(Form(testWindow()).ctl("状态条1")); }

bool setTreePath(const std::string& path) {
    Value args[2] = {Form(testWindow()).ctl("目录树1").value(), text(path)};
    return asBool(slots().libraryCommand(kLibDirTree, kTreeSetPath, 2, args));
}
std::string treePath() { return rt::treePath(Form(testWindow()).ctl("目录树1")); }
bool rereadTree() { return rt::rereadTree(Form(testWindow()).ctl("目录树1")); }

std::vector<std::wstring> selectedTreeChildren() {
    HWND tree = child(WC_TREEVIEWW);
    std::vector<std::wstring> names;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return names;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    auto next = [&](UINT how, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    };
    for (HTREEITEM c = next(TVGN_CHILD, item); c; c = next(TVGN_NEXT, c)) {
        wchar_t label[MAX_PATH] = L"";
        TVITEMW tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = c;
        tv.pszText = label;
        tv.cchTextMax = MAX_PATH;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        names.push_back(label);
    }
    return names;
}

std::wstring selectedTreeLabel() {
    HWND tree = child(WC_TREEVIEWW);
    wchar_t label[MAX_PATH] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = label;
    item.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return label;
}

HWND listWindow() { return child(WC_LISTVIEWW); }
HWND statusWindow() { return child(STATUSCLASSNAMEW); }

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void clickRow(int row, WPARAM keys) { click(rowPoint(row), keys); }

void doubleClickRow(int row, WPARAM keys) {
    LPARAM at = rowPoint(row);
    // Windows sends a plain click before the double click, so one is sent first here too.
    click(at, keys);
    setKeys(keys);
    SendMessageW(listWindow(), WM_LBUTTONDBLCLK, keys | MK_LBUTTON, at);
    SendMessageW(listWindow(), WM_LBUTTONUP, keys, at);
    setKeys(0);
    pump();
}

void clickBelowRows() {
    RECT client;
    GetClientRect(listWindow(), &client);
    click(MAKELPARAM(20, client.bottom - 4), 0);
}

void rightClickBelowRows() {
    RECT client;
    GetClientRect(listWindow(), &client);
    LPARAM at = MAKELPARAM(20, client.bottom - 4);
    // The release is posted before the press is sent. This way it is already queued when the list
    // view waits for it, as in rightClickRow.
    PostMessageW(listWindow(), WM_RBUTTONUP, 0, at);
    SendMessageW(listWindow(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    pump();
}

void rightClickRow(int row) {
    LPARAM at = rowPoint(row);
    // The list view waits for the release to tell a click from a drag.
    PostMessageW(listWindow(), WM_RBUTTONUP, 0, at);
    SendMessageW(listWindow(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    pump();
}

void pressKey(int vk, WPARAM keys) {
    setKeys(keys);
    // The lParam of 1 is the repeat count.
    SendMessageW(listWindow(), WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    setKeys(0);
    pump();
}

HWND header() { return reinterpret_cast<HWND>(SendMessageW(listWindow(), LVM_GETHEADER, 0, 0)); }

void clickHeader(int column) {
    RECT r{};
    SendMessageW(header(), HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    // The point is the middle of the column's header item. The mouse move comes before the press.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header(), WM_MOUSEMOVE, 0, at);
    SendMessageW(header(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header(), WM_LBUTTONUP, 0, at);
    pump();
}

int headerMark(int column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(header(), HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    // HDF_SORTUP maps to 1, HDF_SORTDOWN to -1 and no mark to 0, the same values setSortMark
    // takes.
    return (item.fmt & HDF_SORTUP) ? 1 : (item.fmt & HDF_SORTDOWN) ? -1 : 0;
}

}  // namespace vel::listctl

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring lib(path, n);
    // The part up to and including the last backslash is kept, and corelib.lbr is appended.
    // Without a backslash, npos + 1 is 0 and only the file name remains.
    lib = lib.substr(0, lib.find_last_of(L'\\') + 1) + L"corelib.lbr";
    HMODULE core = LoadLibraryW(lib.c_str());
    using GetNewSock = vel::StartRoutine(VEL_STDCALL*)(uint32_t);
    auto get =
        core ? reinterpret_cast<GetNewSock>(reinterpret_cast<void*>(GetProcAddress(core, "GetNewSock"))) : nullptr;
    // The exported routine hands back a start routine only when given kGetNewSockMagic. Each
    // failed step leaves start null, and the program then exits with 2.
    vel::StartRoutine start = get ? get(vel::kGetNewSockMagic) : nullptr;
    if (!start) {
        std::fprintf(stderr, "corelib.lbr not found or without GetNewSock\n");
        return 2;
    }
    return start(&vel::listctl::testImage());
}
