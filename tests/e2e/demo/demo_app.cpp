// A small window program the harness is proved against: a report list, an
// edit box, buttons, radios that switch two pages, a drop-down box, a tree that
// fills itself on expansion, a status bar, a menu, a modal window and a
// question box. It reports what it was asked to do in its status bar.
// Wide API throughout, so the common-control macros take the W structures.
#define UNICODE
#define _UNICODE
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

// A window program whose controls each report what was done to them, in the status bar or in the
// list. WinMain registers the main and about window classes, creates the main window with the bar
// from buildMenu and runs the message loop. The WM_CREATE branch of mainProc stores the handle in
// mainWindow before create() builds every child through child(). The other branches of mainProc
// use the control handles that create() keeps in globals. The ids serve both as control ids of the
// children and as command ids of the menu items, and both arrive as the LOWORD of WM_COMMAND's
// wParam.
enum Id : int {
    kList = 100,
    kEdit,
    kPreview,
    kAsk,
    kCombo,
    kPageOne,
    kPageTwo,
    kLabelOne,
    kLabelTwo,
    kTree,
    kStatus,
    kMenuAbout = 200,
    kMenuExit,
    kMenuSelectAll,
    kAboutOk = 300,
};

// "退出" ends the program with this code, so a test can tell it was read.
constexpr int kExitCode = 7;

// Set in WinMain before any window is created; child() and showAbout pass it on to every
// CreateWindowExW.
HINSTANCE instance;
// Assigned during WM_CREATE. mainWindow must be set before create() runs, because child() parents
// every control to it.
HWND mainWindow, list, edit, combo, tree, status, labelOne, labelTwo;
// True while the about window exists: showAbout's loop runs while it holds, and aboutProc clears
// it on WM_DESTROY.
bool aboutOpen = false;

// Every control gets WS_CHILD | WS_VISIBLE plus `style`. For a child window the HMENU argument
// carries the control id, which comes back as LOWORD(wParam) in WM_COMMAND and as idFrom in
// WM_NOTIFY.
HWND child(const wchar_t* cls, const wchar_t* caption, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExW(0, cls, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, mainWindow,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// `part` is 0-based. The string only has to live for the call, since SendMessageW returns after
// the bar has handled it.
void setStatus(int part, const std::wstring& value) {
    SendMessageW(status, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(value.c_str()));
}

// Inserting at the current count appends, so rows keep the order in which they are added. Only
// column 0 gets text here; column 1 is filled by preview().
void addRow(const wchar_t* name) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(name);
    ListView_InsertItem(list, &item);
}

// cChildren = 1 shows an expand button before any child exists, so the tree sends
// TVN_ITEMEXPANDING and fillOnExpand can add the children then.
HTREEITEM addTreeItem(HTREEITEM parent, const wchar_t* name, bool hasChildren) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(name);
    insert.item.cChildren = hasChildren ? 1 : 0;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Text is cut to 255 characters. The buffer starts zeroed, so a failed TreeView_GetItem gives an
// empty string.
std::wstring treeText(HTREEITEM item) {
    wchar_t buffer[256] = {};
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = buffer;
    request.cchTextMax = 256;
    TreeView_GetItem(tree, &request);
    return buffer;
}

// Climbs parent by parent until the root's null parent, putting each text in front. For example
// "其他" under "vel" under the root gives "本地磁盘 (C:)\vel\其他".
std::wstring treePath(HTREEITEM item) {
    std::wstring path;
    for (; item; item = TreeView_GetParent(tree, item)) path = treeText(item) + (path.empty() ? L"" : L"\\" + path);
    return path;
}

// Children appear only when their parent is first expanded, as in a folder tree.
void fillOnExpand(HTREEITEM item) {
    // A child already exists, so the item was filled on an earlier expansion; returning here keeps
    // a second expansion from adding duplicates.
    if (TreeView_GetChild(tree, item)) return;
    std::wstring name = treeText(item);
    // Only these two names get children. Every other item, such as "Windows" or "sub", was
    // inserted without the child flag.
    if (name == L"本地磁盘 (C:)") {
        addTreeItem(item, L"Windows", false);
        addTreeItem(item, L"vel", true);
    } else if (name == L"vel") {
        addTreeItem(item, L"sub", false);
        addTreeItem(item, L"其他", false);
    }
}

void preview() {
    wchar_t value[256] = {};
    GetWindowTextW(edit, value, 256);
    // Starting from -1 searches from the first row; the search ends when ListView_GetNextItem
    // returns -1. Each selected row gets the edit's text in column 1.
    for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
        ListView_SetItemText(list, row, 1, value);
    // The harness test checks that the focus lands on the list after the preview.
    SetFocus(list);
}

LRESULT CALLBACK aboutProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    // The OK button of the about window destroys it.
    if (message == WM_COMMAND && LOWORD(w) == kAboutOk) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        aboutOpen = false;
        // The loop in showAbout blocks in GetMessageW, so it would not see aboutOpen turn false
        // until some message arrives; the posted WM_NULL is that message.
        PostMessageW(mainWindow, WM_NULL, 0, 0);  // wakes the modal loop
    }
    return DefWindowProcW(window, message, w, l);
}

// A modal window of our own, as a runtime shows one: the owner disabled and
// a message loop of its own until it closes.
void showAbout() {
    // A popup owned by the main window, of the class that WinMain registers with aboutProc.
    HWND about = CreateWindowExW(0, L"E2EDemoAbout", L"关于", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, 300, 160,
                                 mainWindow, nullptr, instance, nullptr);
    CreateWindowExW(0, L"Button", L"确定", WS_CHILD | WS_VISIBLE, 100, 60, 80, 28, about,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAboutOk)), instance, nullptr);
    aboutOpen = true;
    // The owner is disabled before the popup is shown, so the only window that takes input is the
    // about window.
    EnableWindow(mainWindow, FALSE);
    ShowWindow(about, SW_SHOW);
    MSG msg;
    // The loop stops once aboutOpen is false, checked before each GetMessageW, or when GetMessageW
    // returns 0 or less.
    while (aboutOpen && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Gives the input back to the main window once the about window is gone.
    EnableWindow(mainWindow, TRUE);
}

void create() {
    list = child(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 0, 0, 300, 200, kList);
    const wchar_t* headers[] = {L"名称", L"结果"};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 120;
        column.pszText = const_cast<wchar_t*>(headers[i]);
        ListView_InsertColumn(list, i, &column);
    }
    // Four rows in this order; the harness test expects "乗.txt" at row 2.
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"乗.txt", L"c.log"}) addRow(name);

    edit = child(L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, 310, 10, 120, 20, kEdit);
    child(L"Button", L"预览", BS_PUSHBUTTON, 310, 40, 80, 24, kPreview);
    child(L"Button", L"确认", BS_PUSHBUTTON, 400, 40, 80, 24, kAsk);
    // CBS_DROPDOWN has an edit field; the height of 200 includes the list that drops down.
    combo = child(L"ComboBox", L"", CBS_DROPDOWN | WS_VSCROLL, 310, 72, 120, 200, kCombo);
    for (const wchar_t* item : {L"甲", L"乙", L"*.txt"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Shows item 0 at start. CB_SETCURSEL sends no CBN_SELCHANGE, so the status bar is not touched
    // here.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    // WS_GROUP starts the radio group, so clicking either auto radio clears the other.
    HWND one = child(L"Button", L"页一", BS_AUTORADIOBUTTON | WS_GROUP, 310, 104, 80, 24, kPageOne);
    child(L"Button", L"页二", BS_AUTORADIOBUTTON, 400, 104, 80, 24, kPageTwo);
    SendMessageW(one, BM_SETCHECK, BST_CHECKED, 0);
    // Both labels sit at the same place; the radios keep exactly one of them shown.
    labelOne = child(L"Static", L"第一页", 0, 310, 136, 80, 20, kLabelOne);
    labelTwo = child(L"Static", L"第二页", 0, 310, 136, 80, 20, kLabelTwo);
    ShowWindow(labelTwo, SW_HIDE);

    tree = child(WC_TREEVIEWW, L"", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER, 0,
                 210, 300, 150, kTree);
    // The single root, flagged as having children so that it can be expanded.
    addTreeItem(nullptr, L"本地磁盘 (C:)", true);

    // A status bar places and sizes itself along the parent's bottom edge, so the zero size is not
    // used.
    status = child(STATUSCLASSNAMEW, L"", 0, 0, 0, 0, 0, kStatus);
    // Right edges of the three parts in client pixels; -1 extends the last part to the window's
    // right edge.
    int rights[] = {100, 200, -1};
    SendMessageW(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights));
    setStatus(0, L"零");
    setStatus(1, L"一");
    setStatus(2, L"二");
}

LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CREATE:
            mainWindow = window;
            create();
            return 0;
        // Forwarding WM_SIZE makes the status bar lay itself out again along the new bottom edge.
        case WM_SIZE: SendMessageW(status, WM_SIZE, 0, 0); return 0;
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case kPreview: preview(); return 0;
                case kAsk: {
                    // MessageBoxW runs its own modal loop and returns the button pressed, which
                    // then goes to part 2.
                    int answer = MessageBoxW(window, L"继续吗?", L"问题", MB_YESNO | MB_ICONQUESTION);
                    setStatus(2, answer == IDYES ? L"是" : L"否");
                    return 0;
                }
                case kCombo:
                    // Only selection changes are reported, not edits in the field or the list
                    // dropping down.
                    if (HIWORD(w) == CBN_SELCHANGE) {
                        wchar_t item[64] = {};
                        LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item));
                        setStatus(2, std::wstring(L"选了") + item);
                    }
                    return 0;
                // Both radios share this branch: the label of the clicked radio is shown and the
                // other is hidden.
                case kPageOne:
                case kPageTwo:
                    ShowWindow(labelOne, LOWORD(w) == kPageOne ? SW_SHOW : SW_HIDE);
                    ShowWindow(labelTwo, LOWORD(w) == kPageTwo ? SW_SHOW : SW_HIDE);
                    return 0;
                case kMenuAbout: showAbout(); return 0;
                case kMenuSelectAll:
                    // Index -1 applies the state to every row; each change also raises
                    // LVN_ITEMCHANGED.
                    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
                    SetFocus(list);
                    return 0;
                // The quit message ends WinMain's loop, and its wParam of 7 becomes the process
                // exit code.
                case kMenuExit: PostQuitMessage(kExitCode); return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(l);
            // LVN_ITEMCHANGED comes for each change of each row, so the count is read again every
            // time.
            if (header->idFrom == kList && header->code == LVN_ITEMCHANGED)
                setStatus(1, L"被选择数:" + std::to_wstring(ListView_GetSelectedCount(list)));
            // TVN_ITEMEXPANDING comes before the item opens, so the children added here are
            // already there when it shows expanded.
            if (header->idFrom == kTree && header->code == TVN_ITEMEXPANDINGW)
                fillOnExpand(reinterpret_cast<NMTREEVIEWW*>(l)->itemNew.hItem);
            if (header->idFrom == kTree && header->code == TVN_SELCHANGEDW)
                setStatus(0, treePath(reinterpret_cast<NMTREEVIEWW*>(l)->itemNew.hItem));
            return 0;
        }
        // Closing the main window ends the program with code 0.
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

HMENU buildMenu() {
    // The local `edit` here is a popup menu and hides the global edit control handle inside this
    // function.
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu(), more = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kMenuAbout, L"关于");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    // The text after the tab is shown as the shortcut column; the harness drops it, and the (&X)
    // mnemonic, when it reads the caption.
    AppendMenuW(file, MF_STRING, kMenuExit, L"退出(&X)\tAlt+F4");
    AppendMenuW(more, MF_STRING, kMenuSelectAll, L"全选");
    // "更多" is a submenu inside "编辑", so its item reads as the path 编辑>更多>全选.
    AppendMenuW(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"更多");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"文件(&F)");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"编辑(&E)");
    return bar;
}

}  // namespace

int WINAPI WinMain(HINSTANCE self, HINSTANCE, LPSTR, int) {
    instance = self;
    // The list, tree and status bar classes must be registered before create() builds those
    // controls during WM_CREATE.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW cls{};
    cls.lpfnWndProc = mainProc;
    cls.hInstance = self;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour index plus one is the accepted form of a class background brush.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = L"E2EDemo";
    RegisterClassW(&cls);
    // The same structure is reused for the about class; only the procedure and the name change.
    cls.lpfnWndProc = aboutProc;
    cls.lpszClassName = L"E2EDemoAbout";
    RegisterClassW(&cls);
    // CreateWindowExW sends WM_CREATE before it returns, so all controls exist when it does. For a
    // top-level window the HMENU argument is its menu bar.
    CreateWindowExW(0, L"E2EDemo", L"E2E演示窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 520, 440, nullptr,
                    buildMenu(), self, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The wParam of WM_QUIT: 7 from the exit item, 0 from WM_DESTROY.
    return static_cast<int>(msg.wParam);
}
