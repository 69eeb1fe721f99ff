// The start-up stub of vellorin.exe: finds the core library, loads it, asks it
// for its start routine and hands that routine the program image.
#pragma once

namespace vel {

// Looks for the core library in this order and uses only the first file that
// loads:
//   1. "corelib.lbr" in the executable's own folder;
//   2. "corelib.lbe" in the folder named by HKCU\Software\Tamrik\Lume\Install,
//      value "Path".
// The library's GetNewSock(1000) gives the start routine, which is called with
// `image` (the first byte of the program image) and runs the whole program.
//
// When the start routine returns, runStub ends the process itself with
// ExitProcess(0); it never returns on that path. On any failure it shows the
// one error box and returns -1, which the caller passes to ExitProcess:
//
//     ExitProcess(vel::runStub(&programImage));
int runStub(const void* image);

}  // namespace vel
