// The program image: banner, header words, library table, declared external
// functions, windows, and the main routine.
#include "filelist/filelist.h"
#include "fileprops/name_import.h"
#include "fileprops/record.h"
#include "image/program.h"
#include "mail/feedback.h"
#include "ui/window_builder.h"
#include "ui/windows.h"

namespace vel::ui {

namespace {

ServiceSlots g_slots{};  // zero until the runtime fills them

// Library table: base name, identifier, major and minor version, description,
// separated by CR. The position (from 1) is the library's number.
const char kLibraryTable[] =
    "corelib\r" "5C0A16D2E3B84F7A9D41A7B2C3E4F501\r" "4\r" "4\r" "系统核心支持库\0"
    "dirtreelib\r" "{7F1E5B3A-2C4D-4E6F-8A9B-0C1D2E3F4A5B}\r" "1\r" "3\r" "目录树支持库\0"
    "uiextlib\r" "A1B2C3D4E5F60718293A4B5C6D7E8F90\r" "1\r" "2\r" "扩展界面支持库一\0"
    "uiext3lib\r" "0F1E2D3C4B5A69788796A5B4C3D2E1F0\r" "2\r" "6\r" "扩展界面支持库三\0"
    "speclib\r" "11223344556677889900AABBCCDDEEFF\r" "2\r" "1\r" "特殊功能支持库\0"
    "mp3infolib\r" "FEDCBA98765432100123456789ABCDEF\r" "1\r" "0\r" "MP3信息读取支持库\0"
    "apilib\r" "3A5C7E9B1D2F4A6C8E0B2D4F6A8C0E2B\r" "1\r" "1\r" "系统接口支持库\0"
    "netlib\r" "9E8D7C6B5A4F3E2D1C0B9A8F7E6D5C4B\r" "1\r" "0\r" "互联网支持库\0"
    "shelllib\r" "4B5C6D7E8F9A0B1C2D3E4F5A6B7C8D9E\r" "1\r" "0\r" "操作系统界面功能支持库\0"
    "htmlviewlib\r" "2D4F6A8C0E2B4D6F8A0C2E4B6D8F0A2C\r" "1\r" "1\r" "超文本浏览框支持库\0";

const char* const kExternalLibraries[kExternalCount] = {"", "", "", "", "", "Skin.dll"};
const char* const kExternalNames[kExternalCount] = {
    "CreateFileA", "GetFileTime", "SystemTimeToFileTime", "SetFileTime", "CloseHandle", "sppLoadSkin"};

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
    kFirstSegment, kHeaderWord1, kHeaderWord2, kHeaderWord3, kHeaderMagic,
    kExternalCount, mainRoutine, kExternalLibraries, kExternalNames, kLibraryTable,
    g_windows, 4, &g_slots,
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
    return g_image;
}

}  // namespace vel::ui
