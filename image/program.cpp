/*
 * Keeps the one loaded image for the program and passes its service slots to the facade's binding.
 */
#include "image/program.h"

namespace vel {

namespace {
const ProgramImage* g_image = nullptr;
}  // namespace

void bindImage(const ProgramImage& image) {
    g_image = &image;
    bindSlots(image.slots);
}

const ProgramImage& image() { return *g_image; }

Form form(WindowIndex w) { return Form(*g_image->windows[w]); }

}  // namespace vel
