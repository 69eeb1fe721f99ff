// Loaded into a program under test by the harness (a thread of that program
// runs LoadLibraryW, then velProbeReadMenu), to read its menu bar there.
#include "probe.h"

namespace {

using vel::e2e::ProbeMenuItem;
using vel::e2e::ProbeMenuQuery;

void walk(HMENU menu, const wchar_t* path, size_t pathLength, ProbeMenuQuery* query) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && query->count < vel::e2e::kProbeItemsMax; ++i) {
        wchar_t full[vel::e2e::kProbePathMax] = {};
        size_t length = pathLength;
        if (length > 0) {
            lstrcpynW(full, path, vel::e2e::kProbePathMax);
            if (length + 1 < vel::e2e::kProbePathMax) full[length++] = L'\n';
        }
        GetMenuStringW(menu, i, full + length, static_cast<int>(vel::e2e::kProbePathMax - length), MF_BYPOSITION);
        length = lstrlenW(full);
        if (HMENU sub = GetSubMenu(menu, i)) {
            walk(sub, full, length, query);
        } else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) {
            ProbeMenuItem& item = query->items[query->count++];
            item.id = id;
            lstrcpynW(item.path, full, vel::e2e::kProbePathMax);
        }
    }
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI velProbeReadMenu(void* parameter) {
    auto* query = static_cast<ProbeMenuQuery*>(parameter);
    query->count = 0;
    HMENU bar = GetMenu(query->window);
    if (!bar) return 0;
    walk(bar, L"", 0, query);
    return static_cast<DWORD>(query->count);
}
