// What the menu probe (probe.cpp), loaded into a program under test, hands
// back: Wine keeps menus per process, so another process cannot read them.
#pragma once

#include <windows.h>

namespace vel::e2e {

constexpr int kProbeItemsMax = 64;
constexpr int kProbePathMax = 160;

struct ProbeMenuItem {
    UINT id;
    // The raw captions from the menu bar down to the item, separated by '\n'.
    wchar_t path[kProbePathMax];
};

struct ProbeMenuQuery {
    HWND window;  // in: the window whose menu bar is read
    int count;    // out: items written (command items only)
    ProbeMenuItem items[kProbeItemsMax];
};

// The probe's export, run on a thread of the target: DWORD WINAPI (ProbeMenuQuery*).
constexpr char kProbeReadMenu[] = "velProbeReadMenu";

}  // namespace vel::e2e
