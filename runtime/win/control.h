// One Win32 control of a built window. The window builder creates one object
// per ControlDef (by kind, through makeControl) and routes properties,
// library commands, notifications and events to it.
//
// Every control is a child of the top-level window's client area, placed at
// bounds() (the definition's place made absolute through its containers).
// The builder, not the control, then sets the font (setFont), hooks the
// common mouse, focus and key events, applies the disabled flag and shows or
// hides the control as its own and its containers' visibility say.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "image/contract.h"
#include "image/value.h"
#include "runtime/args.h"
#include "runtime/win/gbk_win.h"

namespace vel::win {

class BuiltWindow;

class Control {
public:
    Control(BuiltWindow& owner, const ControlDef& def)
        : owner_(owner), def_(def), visible_((def.flags & kVisible) != 0) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Creates the Win32 window(s) under `parent` (the top-level window) at
    // bounds(), with childId() as the control identifier, not yet visible.
    virtual void create(HWND parent) = 0;
    virtual HWND hwnd() const { return hwnd_; }

    // Properties by number; texts returned are new allocations of the runtime.
    // The base serves visible and disabled for every kind; a kind's override
    // passes the numbers it does not know on to it.
    virtual Value read(uint32_t property);
    virtual void write(uint32_t property, const Value& v);
    // Library commands addressed to this control (report list, status bar, tree).
    virtual Value command(uint32_t library, uint32_t command, const Args& a);

    // Messages the parent receives for this control. Return true when handled.
    virtual bool onCommand(WORD code, LRESULT& result);
    virtual bool onNotify(NMHDR* hdr, LRESULT& result);
    // WM_CTLCOLOR* for this control: a brush, or null for the default colours.
    virtual HBRUSH onColour(HDC dc, UINT message);
    virtual bool onDrawItem(DRAWITEMSTRUCT* item);
    virtual void onTimer();
    // Shows or hides the control's windows (the builder decides which).
    virtual void show(bool on);
    // The font the builder chose for the control (WM_SETFONT by default).
    virtual void setFont(HFONT font);

    // Runs the bound handler of `event`, if any; true when none or it allows
    // the default handling. Events wait until the window is fully built.
    bool fire(int32_t event, const EventArgs& args = {});
    // Sends the common events (mouse, focus, key) of `h` to this control; the
    // builder does it for hwnd(), a kind does it for inner windows of its own.
    void hookCommonEvents(HWND h);

    const ControlDef& def() const { return def_; }
    BuiltWindow& owner() const { return owner_; }
    const RECT& bounds() const { return bounds_; }
    int childId() const { return childId_; }
    bool visibleFlag() const { return visible_; }
    void place(const RECT& r, int id) {
        bounds_ = r;
        childId_ = id;
    }

protected:
    BuiltWindow& owner_;
    const ControlDef& def_;
    HWND hwnd_ = nullptr;
    RECT bounds_{};
    int childId_ = 0;
    bool visible_;
};

std::unique_ptr<Control> makeControl(BuiltWindow& owner, const ControlDef& def);

// Factories of the extended controls, each in its own file.
std::unique_ptr<Control> makeReportList(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeDirTree(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeStatusBar(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeTabBox(BuiltWindow& owner, const ControlDef& def);

// GBK <-> UTF-16 (widen, narrow) come from gbk_win.h.
// A text for the program: a new allocation it releases through the slots.
Value newText(std::string_view s);

}  // namespace vel::win
