/*
 * Replaces the host's message box and exit with recorders: each box goes into a shared list and
 * gets the preset answer, and exit throws Exited. ScratchFolder builds a folder named from the
 * process id and a running number under the temporary folder, and removes the whole tree when it
 * goes.
 */
#include "tests/wine/runtime/test_host.h"

#include <shellapi.h>

#include "runtime/win/gbk_win.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/remove_tree.h"

namespace vel::test {

namespace {
std::vector<Box> g_boxes;
int g_answer = IDOK;

int recordBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    g_boxes.push_back({owner, text, caption, flags});
    return g_answer;
}
void recordExit(int32_t code) { throw Exited{code}; }

}  // namespace

void recordHost(int answer) {
    g_boxes.clear();
    g_answer = answer;
    win::host().messageBox = recordBox;
    win::host().exit = recordExit;
}

const std::vector<Box>& boxes() { return g_boxes; }

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    std::wstring dir =
        std::wstring(temp) + L"vel_rt_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
    // Clears any leftover folder of the same name before creating it anew.
    vel::wintest::removeTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    path_ = win::narrow(dir);
}

ScratchFolder::~ScratchFolder() { vel::wintest::removeTree(win::widen(path_)); }

}  // namespace vel::test
