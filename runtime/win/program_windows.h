// The program's open windows: each one built from its definition, found by
// definition or by window handle, and freed once closed and idle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "image/contract.h"

namespace vel::win {

class BuiltWindow;
class Control;

BuiltWindow* findWindow(uint32_t id);  // the open window of that definition
BuiltWindow* windowOf(HWND topLevel);
Control* findControl(uint32_t window, uint32_t control);
// The window a message box or dialog belongs to: the program's active
// window, else its newest enabled one; null when none is open.
HWND programOwner();
bool anyWindowOpen();

// The first window loaded is the main one: closing it ends the message loop.
BuiltWindow* openWindow(const WindowDef& def);
bool isMainWindow(const BuiltWindow& w);
// Builds the window and keeps it among the program's windows; null, and
// nothing kept, when it could not be built.
BuiltWindow* keepBuilt(std::unique_ptr<BuiltWindow> w);
// Frees windows that have been destroyed and have no handler running.
void collectClosedWindows();

}  // namespace vel::win
