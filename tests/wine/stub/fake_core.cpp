// Stand-ins for the core library, one source built three ways:
//   FAKE_CORE_GOOD       GetNewSock(1000) hands out a start routine
//   FAKE_CORE_REFUSES    GetNewSock returns null
//   FAKE_CORE_NO_ENTRY   there is no GetNewSock
// Each appends what happens to it to the file named by VEL_STUB_LOG, one
// "<its own path> | <event>" line at a time, so a test can tell which copy the
// stub loaded, what it passed and whether it let go of the library.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "image/contract.h"
#include "tests/wine/stub/fake_image.h"

namespace {

HMODULE self;

void logLine(const char* event) {
    char logPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VEL_STUB_LOG", logPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char line[2 * MAX_PATH + 16];
    length = GetModuleFileNameA(self, line, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wsprintfA(line + length, " | %s\n", event);
    HANDLE file = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, line, lstrlenA(line), &written, nullptr);
    CloseHandle(file);
}

#if defined(FAKE_CORE_GOOD)

// The image must be the probe's own banner, inside the executable.
bool isProbeImage(const void* image) {
    MEMORY_BASIC_INFORMATION info;
    if (!image || VirtualQuery(image, &info, sizeof info) == 0) return false;
    return info.AllocationBase == GetModuleHandleA(nullptr) && std::memcmp(image, vel_test::kFakeBanner, 36) == 0;
}

// Which comctl32 the executable's manifest gives the process.
void logCommonControls() {
    char line[MAX_PATH + 16] = "comctl32 ";
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    if (comctl) GetModuleFileNameA(comctl, line + 9, MAX_PATH);
    logLine(line);
}

int32_t __stdcall start(const void* image) {
    logLine(isProbeImage(image) ? "start image ok" : "start image wrong");
    logCommonControls();
    return 7;  // the stub ends with 0 whatever the program returns
}

#endif

}  // namespace

#if defined(FAKE_CORE_GOOD) || defined(FAKE_CORE_REFUSES)

extern "C" __declspec(dllexport) vel::StartRoutine __stdcall GetNewSock(uint32_t magic) {
    char line[32];
    wsprintfA(line, "GetNewSock %lu", static_cast<unsigned long>(magic));
    logLine(line);
#if defined(FAKE_CORE_GOOD)
    if (magic == vel::kGetNewSockMagic) return start;
#endif
    return nullptr;
}

#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        logLine("loaded");
    } else if (reason == DLL_PROCESS_DETACH) {
        // Null when FreeLibrary lets go of it, set when the process ends.
        logLine(reserved ? "process end" : "freed");
    }
    return TRUE;
}
