// Slot 1: the image's declared external functions, bound at load by library
// and name, called as standard calls with a check of the stack afterwards.
#include <vector>

#include "runtime/win/gbk_win.h"
#include "runtime/win/runtime.h"

// velCallStdcall(fn, argc, args, unbalanced), cdecl. The expected stack
// pointer after a standard call is the one before the arguments were pushed
// (the callee pops them); it is kept in EDI, which every x86 calling
// convention preserves, and written back whatever the callee did.
__asm__(
    ".text\n"
    ".globl _velCallStdcall\n"
    ".def _velCallStdcall; .scl 2; .type 32; .endef\n"
    "_velCallStdcall:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 12(%ebp), %ecx\n"  // argc
    "    movl 16(%ebp), %esi\n"  // args
    "    movl %esp, %edi\n"
    "1:  testl %ecx, %ecx\n"
    "    jz 2f\n"
    "    decl %ecx\n"
    "    pushl (%esi,%ecx,4)\n"
    "    jmp 1b\n"
    "2:  movl 8(%ebp), %edx\n"
    "    call *%edx\n"
    "    xorl %ecx, %ecx\n"
    "    cmpl %edi, %esp\n"
    "    setne %cl\n"
    "    movl %edi, %esp\n"
    "    movl 20(%ebp), %edx\n"
    "    testl %edx, %edx\n"
    "    jz 3f\n"
    "    movl %ecx, (%edx)\n"
    "3:  popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    ret\n");

namespace vel::win {

namespace {

std::vector<FARPROC> g_functions;

FARPROC systemFunction(const char* name) {
    // "" names the system's standard libraries.
    for (const wchar_t* lib : {L"kernel32.dll", L"user32.dll", L"advapi32.dll", L"gdi32.dll"}) {
        HMODULE m = GetModuleHandleW(lib);
        if (!m) m = LoadLibraryW(lib);
        if (!m) continue;
        if (FARPROC f = GetProcAddress(m, name)) return f;
    }
    return nullptr;
}

FARPROC libraryFunction(const char* library, const char* name) {
    // The program's folder first, so a library beside the program is the one used.
    std::wstring beside = runFolder() + L"\\" + widen(library);
    HMODULE m = LoadLibraryW(beside.c_str());
    if (!m) m = LoadLibraryW(widen(library).c_str());
    return m ? GetProcAddress(m, name) : nullptr;
}

}  // namespace

void bindExternals(const ProgramImage& image) {
    g_functions.assign(image.externalCount, nullptr);
    for (uint32_t i = 0; i < image.externalCount; ++i) {
        const char* library = image.externalLibraries[i];
        const char* name = image.externalNames[i];
        if (!name || !*name) continue;
        g_functions[i] = (!library || !*library) ? systemFunction(name) : libraryFunction(library, name);
    }
}

uint32_t VEL_CALL callExternal(uint32_t function, uint32_t argc, const uint32_t* args, int32_t* status) {
    if (function >= g_functions.size() || !g_functions[function] || (argc > 0 && !args)) {
        if (status) *status = kExternalMissing;
        return 0;
    }
    int32_t unbalanced = 0;
    uint32_t result = velCallStdcall(reinterpret_cast<const void*>(g_functions[function]), argc, args, &unbalanced);
    if (status) *status = unbalanced ? kExternalUnbalanced : kExternalOk;
    return result;
}

}  // namespace vel::win
