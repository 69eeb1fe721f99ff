// What the harness and the probe (probe.cpp) share. The probe is a hook
// procedure: the harness hooks it on the thread of a window of the program
// under test (SetWindowsHookExW, WH_CALLWNDPROC), so the system loads it into
// that process, then sends that window kProbeMessage. The probe answers in
// the thread that owns the window, through a named section that both
// processes map: no thread is started in the program and no memory of it is
// touched from outside.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vel::e2e {

// The registered message the probe answers; wParam is the harness's process id.
constexpr wchar_t kProbeMessage[] = L"vel.e2e.probe";
// The hook procedure the probe exports.
constexpr char kProbeHook[] = "velProbeHook";

// The section of harness `harness` and program `program`:
// "vel-e2e-probe-<harness>-<program>".
inline void probeSectionName(wchar_t (&name)[64], DWORD harness, DWORD program) {
    wsprintfW(name, L"vel-e2e-probe-%lu-%lu", harness, program);
}

enum class ProbeOp : uint32_t {
    map = 1,       // map the section; answers base
    readMenu = 2,  // read the menu bar of the window sent the message; answers count and items
    redraw = 3,    // paint the window sent the message and its children now
};

constexpr int kProbeItemsMax = 64;
constexpr int kProbePathMax = 160;

struct ProbeMenuItem {
    UINT id;
    // The raw captions from the menu bar down to the item, separated by '\n'.
    wchar_t path[kProbePathMax];
};

// The start of the section: one request and its answer at a time.
struct ProbeHeader {
    ProbeOp op;       // in
    uint32_t serial;  // in: the request's number, copied to done when answered
    uint32_t done;    // out
    uintptr_t base;   // out: where the section lies in the program's memory
    int count;        // out: menu items written (command items only)
    ProbeMenuItem items[kProbeItemsMax];
};

// The section's size; what follows the header holds the buffers of messages
// that carry a pointer, at base + offset in the program.
constexpr size_t kProbeSectionSize = 1 << 20;

}  // namespace vel::e2e
