// Runs the program on the headless runtime over in-memory files.
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "image/contract.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "ui/window_defs.h"

namespace vel::ui::test {

// Window indices for the runtime's calls. IdentifiersAndNames checks that the image lists the
// main, about, mail and import windows in this order.
enum { kMain = 0, kAbout = 1, kMail = 2, kImport = 3 };

// Linear search by control name. It returns null when the name is absent, and callers assert on
// that.
inline const ControlDef* findControl(const WindowDef& w, const char* name) {
    for (int i = 0; i < w.controlCount; ++i)
        if (std::strcmp(w.controls[i].name, name) == 0) return &w.controls[i];
    return nullptr;
}

// Matches menu items only, by exact caption, and returns the first match or null.
inline const ControlDef* findMenu(const WindowDef& w, const char* caption) {
    for (int i = 0; i < w.controlCount; ++i)
        if (w.controls[i].kind == kMenuItem && std::strcmp(w.controls[i].caption, caption) == 0) return &w.controls[i];
    return nullptr;
}

struct Program {
    headless::MemoryFiles files;
    // rt is built on files, so it must be declared after files, because members are initialized in
    // declaration order.
    headless::Runtime rt{files};
    // Each call runs the whole program image and then the script, and returns the exit code. The
    // default script does nothing.
    int32_t run(const std::function<void(headless::Runtime&)>& script = [](headless::Runtime&) {}) {
        return rt.run(programImage(), script);
    }
    headless::ControlState& main(const char* name) { return rt.control(kMain, name); }
};

}  // namespace vel::ui::test
