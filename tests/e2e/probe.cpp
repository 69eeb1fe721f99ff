// Hooked into a program under test by the harness (probe.h): answers its
// requests in the thread that owns the window, where menus can be read and
// windows painted, through the section the harness made.
#include "probe.h"

namespace {

using vel::e2e::ProbeHeader;
using vel::e2e::ProbeMenuItem;
using vel::e2e::ProbeOp;

// The sections mapped so far, by harness; they stay mapped while the program
// runs, as the buffers the harness sends point into them.
struct Mapped {
    DWORD harness;
    ProbeHeader* view;
};
Mapped mapped[8];

ProbeHeader* sectionOf(DWORD harness) {
    for (const Mapped& m : mapped)
        if (m.view && m.harness == harness) return m.view;
    wchar_t name[64];
    vel::e2e::probeSectionName(name, harness, GetCurrentProcessId());
    HANDLE section = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!section) return nullptr;
    void* view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, vel::e2e::kProbeSectionSize);
    CloseHandle(section);  // the view keeps the section
    if (!view) return nullptr;
    for (Mapped& m : mapped)
        if (!m.view) {
            m = {harness, static_cast<ProbeHeader*>(view)};
            return m.view;
        }
    UnmapViewOfFile(view);
    return nullptr;
}

void walk(HMENU menu, const wchar_t* path, size_t pathLength, ProbeHeader* answer) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && answer->count < vel::e2e::kProbeItemsMax; ++i) {
        wchar_t full[vel::e2e::kProbePathMax] = {};
        size_t length = pathLength;
        if (length > 0) {
            lstrcpynW(full, path, vel::e2e::kProbePathMax);
            if (length + 1 < vel::e2e::kProbePathMax) full[length++] = L'\n';
        }
        GetMenuStringW(menu, i, full + length, static_cast<int>(vel::e2e::kProbePathMax - length), MF_BYPOSITION);
        length = lstrlenW(full);
        if (HMENU sub = GetSubMenu(menu, i)) {
            walk(sub, full, length, answer);
        } else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) {
            ProbeMenuItem& item = answer->items[answer->count++];
            item.id = id;
            lstrcpynW(item.path, full, vel::e2e::kProbePathMax);
        }
    }
}

void serve(HWND window, DWORD harness) {
    ProbeHeader* header = sectionOf(harness);
    if (!header) return;
    switch (header->op) {
        case ProbeOp::map: header->base = reinterpret_cast<uintptr_t>(header); break;
        case ProbeOp::readMenu:
            header->count = 0;
            if (HMENU bar = GetMenu(window)) walk(bar, L"", 0, header);
            break;
        case ProbeOp::redraw:
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            break;
        default: return;
    }
    header->done = header->serial;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK velProbeHook(int code, WPARAM w, LPARAM l) {
    static const UINT message = RegisterWindowMessageW(vel::e2e::kProbeMessage);
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
        if (call->message == message) {
            // The sections stay mapped after the hook is gone: so does the probe.
            HMODULE self = nullptr;
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                               reinterpret_cast<LPCWSTR>(&velProbeHook), &self);
            serve(call->hwnd, static_cast<DWORD>(call->wParam));
        }
    }
    return CallNextHookEx(nullptr, code, w, l);
}
