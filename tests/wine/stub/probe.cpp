// vellorin.exe as far as start-up goes: the stub, the resources, and an image
// that is only a banner. The tests copy it into folders of their own making.
#include <windows.h>

#include "launcher/stub.h"
#include "tests/wine/stub/fake_image.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ExitProcess(vel::runStub(vel_test::kFakeBanner)); }
