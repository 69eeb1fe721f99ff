// A top-level window built from its WindowDef: the window, its menu bar, its
// controls in table order, their focus order and visibility, and the routing
// of the window's messages to them. The program's set of open windows is in
// program_windows.h, the message loops in message_loop.h.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "image/contract.h"
#include "runtime/win/control.h"
#include "runtime/win/handle.h"

namespace vel::win {

class BuiltWindow {
public:
    BuiltWindow(const WindowDef& def, HWND owner, bool modal);
    ~BuiltWindow();
    BuiltWindow(const BuiltWindow&) = delete;
    BuiltWindow& operator=(const BuiltWindow&) = delete;

    // Creates the window, its menu bar and its controls, not yet shown.
    bool build();
    // Shows the window, then runs its created event.
    void showAndAnnounce();

    HWND hwnd() const { return hwnd_; }
    bool alive() const { return hwnd_ != nullptr; }
    bool modal() const { return modal_; }
    // True once every control exists: events run only from then on.
    bool ready() const { return ready_; }
    const WindowDef& def() const { return def_; }
    HACCEL accelerators() const { return accelerators_.get(); }
    HFONT font() const { return font_; }

    Control* control(uint32_t id) const;
    Control* controlOf(HWND h) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Shows each control exactly when it, its containers and (inside a tab
    // box) its page are visible.
    void updateVisibility();
    bool shownInside(const Control& c) const;

    // Moves the keyboard focus to the next (+1) or previous (-1) control that
    // takes it, in tab order.
    void moveFocus(int step);
    // The definition's order with each container's controls right after it.
    std::vector<Control*> tabOrder() const;

    // The bar menu (or sub-menu) that holds menu item `item`; the menu
    // itself when `item` is a menu on the bar.
    HMENU menuHolding(uint32_t item) const;

    Value readProperty(uint32_t control, uint32_t property);
    void writeProperty(uint32_t control, uint32_t property, const Value& v);

    // Destroys the window; a modal one gives the input back to its owner first.
    void close();

    // Kept while a message or handler of this window is on the stack, so the
    // object outlives a handler that closes its own window.
    int busy = 0;

private:
    static LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    // The menu bar with its menus, null for a window without menu items.
    Menu buildMenu();
    void createControls();
    bool runMenuItem(int index);
    bool takesTab(const Control& c) const;
    HFONT fontFor(const ControlDef& d);

    const WindowDef& def_;
    HWND owner_;
    bool modal_;
    HWND hwnd_ = nullptr;
    bool ready_ = false;
    HMENU bar_ = nullptr;  // the window's own, destroyed with it
    Accelerators accelerators_;
    HFONT font_ = nullptr;
    std::map<const FontDef*, GdiObject<HFONT>> fonts_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<uint32_t, HMENU> menus_;     // menu item id -> the menu holding it
    std::map<uint32_t, HMENU> submenus_;  // menu on the bar -> its own menu
    HWND lastFocus_ = nullptr;
};

struct BusyGuard {
    explicit BusyGuard(BuiltWindow& w) : w_(w) { ++w_.busy; }
    ~BusyGuard() { --w_.busy; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    BuiltWindow& w_;
};

// The default font of every control without a font of its own.
HFONT defaultFont();

}  // namespace vel::win
