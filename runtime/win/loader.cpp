// The entry of corelib.lbr: GetNewSock hands out the start routine, which
// checks the image, fills its slots, binds its external functions and runs it.
#include <windows.h>

#include <commctrl.h>

#include "runtime/image_check.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"

namespace vel::win {

namespace {

const ProgramImage* g_image = nullptr;
Win32Files g_files;

int defaultMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags | (owner ? 0 : MB_TASKMODAL));
}
void defaultExit(int32_t code) { ExitProcess(static_cast<UINT>(code)); }

Host g_host = {defaultMessageBox, defaultExit};

int32_t VEL_STDCALL startRoutine(const void* image) { return runImage(image); }

}  // namespace

Host& host() { return g_host; }
const ProgramImage* loadedImage() { return g_image; }
Files& files() { return g_files; }

const WindowDef* windowDef(uint32_t id) {
    if (!g_image) return nullptr;
    for (uint32_t i = 0; i < g_image->windowCount; ++i)
        if (g_image->windows[i] && g_image->windows[i]->id == id) return g_image->windows[i];
    return nullptr;
}

std::wstring runFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) return L".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"." : path.substr(0, cut);
}

int32_t runImage(const void* image) {
    const auto* img = static_cast<const ProgramImage*>(image);
    std::string why = checkImage(img);
    if (!why.empty()) {
        host().messageBox(nullptr, L"这个程序无法运行: " + widen(why), L"Vellorin", MB_ICONERROR | MB_OK);
        return -1;
    }
    g_image = img;
    fillSlots(*img->slots);
    bindExternals(*img);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    return img->mainRoutine();
}

}  // namespace vel::win

// GetNewSock(1000) is the only door into the library; any other number is a
// caller that does not know it, and gets nothing.
extern "C" vel::StartRoutine VEL_STDCALL GetNewSock(uint32_t magic) {
    return magic == vel::kGetNewSockMagic ? vel::win::startRoutine : nullptr;
}
