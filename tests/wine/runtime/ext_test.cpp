// External functions for slot 1 to call: one with the right convention, one
// with the wrong one.
#include <cstdint>

extern "C" __declspec(dllexport) int32_t __stdcall StdAdd(int32_t a, int32_t b) { return a + b; }
extern "C" __declspec(dllexport) int32_t __cdecl CdeclAdd(int32_t a, int32_t b) { return a + b; }
