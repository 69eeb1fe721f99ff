// A small program image for runtime tests: two windows (a main window and a
// modal dialog) whose handlers log what they were asked to do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image/contract.h"

namespace vel::fixture {

enum WindowIndex { kMain = 0, kDialog = 1 };
constexpr uint32_t kMainId = kWindowIdBase + 1;
constexpr uint32_t kDialogId = kWindowIdBase + 2;
constexpr uint32_t kEditMenuId = kMenuIdBase + 3;  // "编辑(&E)"

// A valid image; each call resets the log, the hooks and the header fields
// a test may have spoiled.
ProgramImage& testImage();
const WindowDef& mainDef();
const WindowDef& dialogDef();

// What the handlers did, in order, e.g. "按钮1 clicked", "selection 2".
std::vector<std::string>& eventLog();
// Runs inside the dialog's created event, when set.
std::function<void()>& onDialogCreated();
// Runs inside the main window's created event, when set.
std::function<void()>& onMainCreated();
int cleanups();  // times the registered clean-up routine ran
bool mainRoutineRan();

}  // namespace vel::fixture
