// One Win32 control of a built window. The window builder creates one object
// per ControlDef (by kind, through makeControl) and routes properties,
// library commands, notifications and events to it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "image/contract.h"

namespace vel::win {

class BuiltWindow;

class Control {
public:
    Control(BuiltWindow& owner, const ControlDef& def) : owner_(owner), def_(def) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Creates the Win32 window(s) under `parent` (the window's client area or
    // the container's window) at the definition's place.
    virtual void create(HWND parent) = 0;
    virtual HWND hwnd() const { return hwnd_; }

    // Properties by number; texts returned are new allocations of the runtime.
    virtual Value read(uint32_t property);
    virtual void write(uint32_t property, const Value& v);
    // Library commands addressed to this control (report list, status bar, tree).
    virtual Value command(uint32_t library, uint32_t command, uint32_t argc, const Value* args);

    // Messages the parent receives for this control. Return true when handled.
    virtual bool onCommand(WORD code, LRESULT& result);
    virtual bool onNotify(NMHDR* hdr, LRESULT& result);

    const ControlDef& def() const { return def_; }
    BuiltWindow& owner() const { return owner_; }

protected:
    // Runs the bound handler of `event`, if any; true when none or it allows
    // the default handling.
    bool fire(int32_t event, const EventArgs& args = {});
    BuiltWindow& owner_;
    const ControlDef& def_;
    HWND hwnd_ = nullptr;
};

std::unique_ptr<Control> makeControl(BuiltWindow& owner, const ControlDef& def);

// Factories of the extended controls, each in its own file.
std::unique_ptr<Control> makeReportList(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeDirTree(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeStatusBar(BuiltWindow& owner, const ControlDef& def);
std::unique_ptr<Control> makeTabBox(BuiltWindow& owner, const ControlDef& def);

// GBK <-> UTF-16 at the Win32 calls that need it, code page 936 named.
std::wstring widen(const std::string& gbk);
std::string narrow(const std::wstring& wide);
// A text for the program: a new allocation it releases through the slots.
Value newText(const std::string& s);

}  // namespace vel::win
