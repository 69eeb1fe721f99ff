// The mouse, key and focus events every control shares, taken from its
// window's messages by a subclass: a handler may refuse a press or a key, and
// the system then never sees it.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include "runtime/win/control.h"
#include "runtime/win/window.h"

namespace vel::win {

namespace {

// Modifier bits of a key event, in the mouse messages' MK_* terms.
int32_t keyModifiers() {
    int32_t m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) m |= MK_CONTROL;
    if (GetKeyState(VK_MENU) < 0) m |= 0x20;  // MK_ALT
    return m;
}

struct Hook {
    Control* control;
    bool swallowChar = false;   // the key down before it was refused
    bool refusedRight = false;  // the right button down was refused
};

LRESULT CALLBACK commonEvents(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    auto* hook = reinterpret_cast<Hook*>(ref);
    Control* c = hook->control;
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(h, commonEvents, id);
        delete hook;
        return DefSubclassProc(h, msg, wp, lp);
    }
    BusyGuard guard(c->owner());
    auto mouse = [&](int32_t event) {
        EventArgs a;
        a.count = 3;
        a.v[0] = GET_X_LPARAM(lp);
        a.v[1] = GET_Y_LPARAM(lp);
        a.v[2] = static_cast<int32_t>(wp & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
        return c->fire(event, a);
    };
    bool allow = true;
    try {
        switch (msg) {
            case WM_LBUTTONDOWN: allow = mouse(kEvMouseDown); break;
            case WM_LBUTTONUP: allow = mouse(kEvMouseUp); break;
            case WM_LBUTTONDBLCLK: allow = mouse(kEvDoubleClick); break;
            case WM_RBUTTONDOWN:
                allow = mouse(kEvRightDown);
                hook->refusedRight = !allow;
                break;
            case WM_RBUTTONUP:
                // The context menu follows the button's release, not its press.
                allow = !hook->refusedRight;
                break;
            case WM_CONTEXTMENU:
                allow = !hook->refusedRight;
                hook->refusedRight = false;
                break;
            case WM_KEYDOWN: {
                EventArgs a;
                a.count = 2;
                a.v[0] = static_cast<int32_t>(wp);
                a.v[1] = keyModifiers();
                allow = c->fire(kEvKeyDown, a);
                hook->swallowChar = !allow;
                break;
            }
            case WM_CHAR:
                if (hook->swallowChar) {
                    hook->swallowChar = false;
                    allow = false;
                }
                break;
            case WM_SETFOCUS: {
                // The control takes the focus first, so the handler sees it focused.
                LRESULT r = DefSubclassProc(h, msg, wp, lp);
                if (IsWindow(h)) c->fire(kEvFocus);
                return r;
            }
            default: break;
        }
    } catch (...) {
        allow = true;  // nothing of ours may unwind through the system
    }
    if (!allow || !IsWindow(h)) return 0;
    return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

void Control::hookCommonEvents(HWND h) {
    if (h) SetWindowSubclass(h, commonEvents, 1, reinterpret_cast<DWORD_PTR>(new Hook{this}));
}

}  // namespace vel::win
