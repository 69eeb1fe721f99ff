#include "image/program.h"

namespace vel {

namespace {
ProgramState g_state;
const ProgramImage* g_image = nullptr;
}  // namespace

ProgramState& state() { return g_state; }

void resetState() {
    g_state.pendingOld.clear();
    g_state.pendingNew.clear();
    g_state.currentFolder.clear();
    g_state.previewFlag = false;
    g_state.driverRun = false;
}

void bindImage(const ProgramImage& image) {
    g_image = &image;
    bindSlots(image.slots);
}

const ProgramImage& image() { return *g_image; }

Form form(WindowIndex w) { return Form(*g_image->windows[w]); }

}  // namespace vel
