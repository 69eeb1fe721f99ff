#include "tests/wine/runtime/test_host.h"

#include <shellapi.h>

#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"

namespace vel::test {

namespace {
std::vector<Box> g_boxes;
int g_answer = IDOK;

int recordBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    g_boxes.push_back({owner, text, caption, flags});
    return g_answer;
}
void recordExit(int32_t code) { throw Exited{code}; }

void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = dir + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}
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
    removeTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    path_ = win::narrow(dir);
}

ScratchFolder::~ScratchFolder() { removeTree(win::widen(path_)); }

}  // namespace vel::test
