// The inside of corelib.lbr shared by its parts: the allocator, external
// calls, the loaded image, and the two ways out to the user (message box,
// process end) that tests replace.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "image/contract.h"
#include "runtime/files.h"

namespace vel::win {

// ---- memory (slots 6, 7, 8) --------------------------------------------------------
void* VEL_CALL allocate(uint32_t size);
void* VEL_CALL resize(void* block, uint32_t size);
void VEL_CALL release(void* block);
// Service 12, sub-code 2: a list still at a constant becomes a block of ours.
void prepareList(uint32_t elementSize, int32_t** list);
// A block made by allocate/resize and not yet released.
bool ownsBlock(const void* block);

// ---- external functions (slot 1) -----------------------------------------------------
// Calls `fn` with `argc` 32-bit arguments pushed last first, as a standard
// call. Sets *unbalanced when the stack pointer afterwards is not where a
// standard call leaves it (the stack is put back right either way).
extern "C" uint32_t velCallStdcall(const void* fn, uint32_t argc, const uint32_t* args, int32_t* unbalanced);
// Resolves the image's declared external functions; a missing one stays null.
void bindExternals(const ProgramImage& image);
uint32_t VEL_CALL callExternal(uint32_t function, uint32_t argc, const uint32_t* args, int32_t* status);

// ---- the loaded program -----------------------------------------------------------------
const ProgramImage* loadedImage();
const WindowDef* windowDef(uint32_t id);
Files& files();
// The start routine's work: checks, binds and runs the image.
int32_t runImage(const void* image);
void fillSlots(ServiceSlots& s);
// Runs the registered clean-up routine once.
void runCleanup();

// The folder of the program's executable, no trailing "\".
std::wstring runFolder();

// Hands an address to the system's browser; a bare host name gets "http://".
// "" when it went, else the system's reason, in GBK.
std::string openAddress(const std::string& address);
std::wstring addressWithScheme(const std::string& address);
// Opens a file or folder with its associated program.
// "" when opened, else the system's reason, in GBK.
std::string shellOpen(const std::string& path);

// ---- ways out, replaceable by tests -------------------------------------------------------
struct Host {
    int (*messageBox)(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
    void (*exit)(int32_t code);
};
Host& host();

}  // namespace vel::win
