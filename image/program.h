// The windows of the loaded image, shared by the program's subsystems.
#pragma once

#include "image/contract.h"
#include "image/facade.h"

namespace vel {

// The image's windows, in image order.
enum WindowIndex { kMainWindow = 0, kAboutWindow = 1, kMailWindow = 2, kImportWindow = 3 };

// Binds the image the runtime loaded: its slots and its windows.
void bindImage(const ProgramImage& image);
const ProgramImage& image();
Form form(WindowIndex w);
inline Form mainForm() { return form(kMainWindow); }

}  // namespace vel
