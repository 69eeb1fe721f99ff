// The program image: banner, header words, library table, declared external
// functions, windows, and the main routine.
#include "image/program.h"
#include "filelist/filelist.h"
#include "filelist/name_import.h"
#include "mail/feedback.h"
#include "rename/record.h"
#include "ui/window_builder.h"
#include "ui/window_defs.h"

namespace vel::ui {

namespace {

ServiceSlots g_slots{};  // zero until the runtime fills them

// The external functions' columns, as the image lays them out.
const char* g_externalLibraries[kExternalCount];
const char* g_externalNames[kExternalCount];

// What the program keeps between events starts afresh with every start.
void VEL_CALL cleanUp() {
    filelist::reset();
    record::reset();
    nameimport::forget();
    mail::forget();
}

int32_t startRoutine() { return 0; }

int32_t VEL_CALL mainRoutine();

const WindowDef* g_windows[4];

ProgramImage g_image = {
    "Vellorin program image 1.0.1       ",
    kFirstSegment,
    kHeaderWord1,
    kHeaderWord2,
    kHeaderWord3,
    kHeaderMagic,
    kExternalCount,
    mainRoutine,
    g_externalLibraries,
    g_externalNames,
    kLibraryTable,
    g_windows,
    4,
    &g_slots,
};

int32_t VEL_CALL mainRoutine() {
    bindImage(g_image);
    cleanUp();
    // A control placed in a container its window does not define.
    for (const std::string& name : unknownContainers()) raise(kErrUnknownName, name);
    Value cleanup = pointer(reinterpret_cast<const void*>(&cleanUp));
    slots().auxiliary(kAuxRegisterCleanup, 1, &cleanup);
    startRoutine();
    slots().loadWindow(mainWindow().id);
    slots().messageLoop(0);
    slots().endProgram(0);
    return 0;
}

}  // namespace

const ProgramImage& programImage() {
    g_windows[0] = &mainWindow();
    g_windows[1] = &aboutWindow();
    g_windows[2] = &mailWindow();
    g_windows[3] = &importWindow();
    for (const ExternalDef& e : kExternals) {
        g_externalLibraries[e.number] = e.library;
        g_externalNames[e.number] = e.name;
    }
    return g_image;
}

}  // namespace vel::ui
