// One move-only owner for every Windows handle the runtime and the start-up
// stub hold: kernel objects, searches, GDI objects, menus, image lists,
// registry keys, modules, sockets. Each kind is the handle type and the function that
// closes it; a handle is empty when null or INVALID_HANDLE_VALUE, as the
// creating functions report failure either way. No other file closes a
// handle by hand.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

namespace vel::win {

template <typename T, auto Close>
class Handle {
public:
    Handle() = default;
    explicit Handle(T h) : h_(h) {}
    Handle(Handle&& other) noexcept : h_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    // Null and INVALID_HANDLE_VALUE (INVALID_SOCKET for a socket) are none.
    bool valid() const { return h_ != T{} && h_ != (T)(intptr_t)-1; }
    explicit operator bool() const { return valid(); }
    T get() const { return h_; }
    // For functions that hand a new handle out through a pointer.
    T* receive() {
        reset();
        return &h_;
    }
    // Gives the handle up without closing it.
    T release() {
        T h = h_;
        h_ = T{};
        return h;
    }
    void reset(T h = T{}) {
        if (valid()) Close(h_);
        h_ = h;
    }

private:
    T h_{};
};

// The closers that take more than the handle, or return nothing to ignore.
inline void releaseScreenDc(HDC dc) { ReleaseDC(nullptr, dc); }
inline void freeLocal(wchar_t* block) { LocalFree(block); }
inline void closeSocket(SOCKET s) { closesocket(s); }

using KernelHandle = Handle<HANDLE, &CloseHandle>;
using FindHandle = Handle<HANDLE, &FindClose>;
using RegistryKey = Handle<HKEY, &RegCloseKey>;
using Module = Handle<HMODULE, &FreeLibrary>;
template <typename T>
using GdiObject = Handle<T, &DeleteObject>;
// A menu not (or not yet) given to a window: a window destroys its own bar.
using Menu = Handle<HMENU, &DestroyMenu>;
using Accelerators = Handle<HACCEL, &DestroyAcceleratorTable>;
using ImageList = Handle<HIMAGELIST, &ImageList_Destroy>;
// The screen's device context, GetDC(nullptr).
using ScreenDc = Handle<HDC, &releaseScreenDc>;
// Text the system allocated for us (FormatMessage's ALLOCATE_BUFFER).
using LocalText = Handle<wchar_t*, &freeLocal>;
using Socket = Handle<SOCKET, &closeSocket>;

}  // namespace vel::win
