// One move-only owner for every Windows handle the runtime and the start-up
// stub hold: kernel objects, searches, GDI objects, registry keys, modules.
// Each kind is the handle type and the function that closes it; a handle is
// empty when null or INVALID_HANDLE_VALUE, as the creating functions report
// failure either way.
#pragma once

#include <windows.h>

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

    bool valid() const { return h_ != T{} && reinterpret_cast<intptr_t>(h_) != -1; }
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

using KernelHandle = Handle<HANDLE, &CloseHandle>;
using FindHandle = Handle<HANDLE, &FindClose>;
using RegistryKey = Handle<HKEY, &RegCloseKey>;
using Module = Handle<HMODULE, &FreeLibrary>;
template <typename T>
using GdiObject = Handle<T, &DeleteObject>;

}  // namespace vel::win
