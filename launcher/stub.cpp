#include "launcher/stub.h"

#include <windows.h>

#include <cstdint>

#include "image/contract.h"
#include "runtime/win/handle.h"

namespace vel {
namespace {

const char kBesideName[] = "corelib.lbr";
const char kInstalledName[] = "corelib.lbe";
const char kEntryName[] = "GetNewSock";
const char kInstallKey[] = "Software\\Tamrik\\Lume\\Install";
const char kInstallValue[] = "Path";
const char kErrorText[] = "Not found the kernel library or the kernel library is invalid!";
const char kErrorCaption[] = "Error";

using GetNewSockFn = StartRoutine(__stdcall*)(uint32_t);

using PathBuffer = char[MAX_PATH];

// Index of the last "\" in text[0, length), or -1. Walks characters rather
// than bytes: in code page 936 a trail byte can be 0x5C.
int lastSeparator(const char* text, int length) {
    int found = -1;
    for (int i = 0; i < length; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) {
            ++i;
        } else if (text[i] == '\\') {
            found = i;
        }
    }
    return found;
}

// Appends `name` to the `length` bytes already in `path`, unless the result
// and its terminator would not fit in the buffer.
bool appendName(PathBuffer& path, int length, const char* name) {
    if (length + lstrlenA(name) + 1 > MAX_PATH) return false;
    lstrcatA(path, name);
    return true;
}

// "corelib.lbe" in the folder the installed runtime recorded for the user.
HMODULE loadInstalled(PathBuffer& path) {
    win::RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
        return nullptr;
    }
    // One byte short of the buffer: a value stored without its terminator
    // still gets one.
    DWORD size = MAX_PATH - 1;
    LONG read = RegQueryValueExA(key.get(), kInstallValue, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
    key.reset();
    if (read != ERROR_SUCCESS) return nullptr;
    path[size] = '\0';

    int length = lstrlenA(path);
    if (length == 0) return nullptr;  // no folder at all
    if (lastSeparator(path, length) != length - 1) {
        if (length + 1 >= MAX_PATH) return nullptr;
        path[length++] = '\\';
        path[length] = '\0';
    }
    if (!appendName(path, length, kInstalledName)) return nullptr;
    return LoadLibraryA(path);
}

int fail() {
    MessageBoxA(nullptr, kErrorText, kErrorCaption, MB_OK | MB_ICONERROR);
    return -1;
}

}  // namespace

int runStub(const void* image) {
    PathBuffer path;
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A full buffer means the path was cut short: its folder is unknown.
    if (length == 0 || length >= MAX_PATH) return fail();
    int cut = lastSeparator(path, static_cast<int>(length));
    if (cut < 0) return fail();
    path[cut + 1] = '\0';

    // Only the first file that loads is used: a "corelib.lbr" beside the
    // executable that turns out unusable is not followed by the installed one.
    // A folder too long to name the file in is the same as no file there.
    win::Module library;
    if (appendName(path, cut + 1, kBesideName)) library.reset(LoadLibraryA(path));
    if (!library) library.reset(loadInstalled(path));
    if (!library) return fail();

    FARPROC entry = GetProcAddress(library.get(), kEntryName);
    StartRoutine start = nullptr;
    if (entry) {
        // Through void (*)(), the one pointer type GCC lets any function
        // pointer become without a cast warning.
        auto getNewSock = reinterpret_cast<GetNewSockFn>(reinterpret_cast<void (*)()>(entry));
        start = getNewSock(kGetNewSockMagic);
    }
    if (!start) return fail();

    // The library stays loaded: the program runs inside it until the end.
    library.release();
    start(image);
    ExitProcess(0);
}

}  // namespace vel
