// Program-wide state and the windows of the loaded image, shared by the
// program's subsystems.
#pragma once

#include <string>

#include "image/contract.h"
#include "image/facade.h"
#include "image/text_list.h"

namespace vel {

struct ProgramState {
    // The listed folder, always ending in "\" once a folder has been listed.
    std::string currentFolder;
    // True only while a preview runs; every driver run ends by clearing it.
    bool previewFlag = false;
    // Set by the first driver run, preview or apply; never cleared.
    bool driverRun = false;
    // The pending pairs of the running driver.
    TextList pendingOld;
    TextList pendingNew;
};

ProgramState& state();
// Releases the global lists and resets every field (the end-of-program
// clean-up routine, and tests between programs).
void resetState();

// The image's windows, in image order.
enum WindowIndex { kMainWindow = 0, kAboutWindow = 1, kMailWindow = 2, kImportWindow = 3 };

// Binds the image the runtime loaded: its slots and its windows.
void bindImage(const ProgramImage& image);
const ProgramImage& image();
Form form(WindowIndex w);
inline Form mainForm() { return form(kMainWindow); }

}  // namespace vel
