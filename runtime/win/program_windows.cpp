/*
 * Keeps the program's windows in opening order: lookups skip any window no longer alive, the
 * definition search goes newest first, and collectClosedWindows frees the dead ones. g_main points
 * at the main window; openWindow sets it and collection clears it when that window is freed.
 */
#include "runtime/win/program_windows.h"

#include <algorithm>
#include <vector>

#include "runtime/win/window.h"

namespace vel::win {

namespace {

// Never destroyed: at process end the library is detached, and destroying
// windows from there is not safe.
std::vector<std::unique_ptr<BuiltWindow>>& g_windows = *new std::vector<std::unique_ptr<BuiltWindow>>;
BuiltWindow* g_main = nullptr;

}  // namespace

// Newest first, so a definition opened twice finds its most recent live window.
BuiltWindow* findWindow(uint32_t id) {
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
        if ((*it)->alive() && (*it)->def().id == id) return it->get();
    return nullptr;
}

BuiltWindow* windowOf(HWND topLevel) {
    for (auto& w : g_windows)
        if (w->alive() && w->hwnd() == topLevel) return w.get();
    return nullptr;
}

Control* findControl(uint32_t window, uint32_t control) {
    BuiltWindow* w = findWindow(window);
    return w ? w->control(control) : nullptr;
}

HWND programOwner() {
    HWND active = GetActiveWindow();
    // The active window counts only if it is one of the program's; otherwise the newest enabled
    // live window is chosen.
    if (active && windowOf(active)) return active;
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
        if ((*it)->alive() && IsWindowEnabled((*it)->hwnd())) return (*it)->hwnd();
    return nullptr;
}

bool anyWindowOpen() {
    return std::any_of(g_windows.begin(), g_windows.end(), [](const auto& w) { return w->alive(); });
}

BuiltWindow* keepBuilt(std::unique_ptr<BuiltWindow> w) {
    if (!w->build()) return nullptr;
    g_windows.push_back(std::move(w));
    return g_windows.back().get();
}

BuiltWindow* openWindow(const WindowDef& def) {
    BuiltWindow* w = keepBuilt(std::make_unique<BuiltWindow>(def, nullptr, false));
    if (!w) return nullptr;
    // A later window becomes main only once the previous main window is no longer alive.
    if (!g_main || !g_main->alive()) g_main = w;
    BusyGuard guard(*w);
    w->showAndAnnounce();
    return w;
}

bool isMainWindow(const BuiltWindow& w) { return &w == g_main; }

void collectClosedWindows() {
    g_windows.erase(std::remove_if(g_windows.begin(), g_windows.end(),
                                   [](const std::unique_ptr<BuiltWindow>& w) {
                                       // A destroyed window whose handler is still running stays
                                       // in the list, so pointers to it stay valid until the
                                       // handler returns.
                                       bool gone = !w->alive() && w->busy == 0;
                                       if (gone && w.get() == g_main) g_main = nullptr;
                                       return gone;
                                   }),
                    g_windows.end());
}

}  // namespace vel::win
