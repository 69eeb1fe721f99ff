// The program's four windows, as data.
#pragma once

#include "image/contract.h"

namespace vel::ui {

const WindowDef& mainWindow();
const WindowDef& aboutWindow();
const WindowDef& mailWindow();
const WindowDef& importWindow();

// The program image that the start-up stub hands to the runtime.
const ProgramImage& programImage();

}  // namespace vel::ui
