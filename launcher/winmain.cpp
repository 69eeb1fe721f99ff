// vellorin.exe: the start-up stub handing the program image to corelib.lbr.
#include <windows.h>

#include "launcher/stub.h"
#include "ui/window_defs.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ExitProcess(static_cast<UINT>(vel::runStub(&vel::ui::programImage())));
}
