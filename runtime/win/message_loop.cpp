// The program's message loops: the main loop, the loop of a modal window,
// and the pump a long run calls, which paints and ticks but lets no input
// start another command. Every handler of the program runs through
// runHandler, which refuses while the pump runs.
#include "runtime/win/message_loop.h"

#include <memory>

#include "runtime/win/program_windows.h"
#include "runtime/win/window.h"

namespace vel::win {

namespace {

bool isTabKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    LRESULT wants = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    return !(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
}

int g_pumping = 0;

// What the user does to a window, and posted commands: none may start
// another command while a run pumps.
bool isInput(const MSG& msg) {
    UINT m = msg.message;
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK) || m == WM_COMMAND || m == WM_SYSCOMMAND || m == WM_CLOSE;
}

void dispatch(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (BuiltWindow* w = root ? windowOf(root) : nullptr) {
        if (w->accelerators() && TranslateAcceleratorW(root, w->accelerators(), &msg)) return;
        // Tab follows the definition's order, not the stacking of the controls.
        if (isTabKey(msg)) {
            w->moveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            return;
        }
        // Enter on a focused push button presses it, as in a dialog.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN &&
            (SendMessageW(msg.hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
            return;
        }
        if (IsDialogMessageW(root, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

bool runHandler(const EventBinding* events, int32_t count, int32_t event, const EventArgs& args) {
    // A long run of the program's is pumping messages: nothing starts meanwhile.
    if (g_pumping > 0) return true;
    for (int32_t i = 0; i < count; ++i) {
        if (events[i].event != event || !events[i].handler) continue;
        try {
            return events[i].handler(args);
        } catch (...) {
            // The program's code raises no exceptions; one that escapes anyway
            // must not unwind through the system's window procedures.
            return true;
        }
    }
    return true;
}

void showModal(const WindowDef& def) {
    HWND owner = programOwner();
    BuiltWindow* w = keepBuilt(std::make_unique<BuiltWindow>(def, owner, true));
    if (!w) return;
    BusyGuard guard(*w);
    if (owner) EnableWindow(owner, FALSE);
    w->showAndAnnounce();
    MSG msg;
    while (w->alive()) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
            break;
        }
        if (got < 0) break;
        dispatch(msg);
        collectClosedWindows();
    }
    if (w->alive()) w->close();
    if (owner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

void pumpMessages() {
    ++g_pumping;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop the run returns to
            break;
        }
        if (isInput(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    --g_pumping;
}

int32_t messageLoop() {
    if (!anyWindowOpen()) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        dispatch(msg);
        collectClosedWindows();
    }
    collectClosedWindows();
    return 0;
}

}  // namespace vel::win
