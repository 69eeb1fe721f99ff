// The loaded image as the program's subsystems share it: its windows, the
// names of the controls more than one subsystem works on, the status bar's
// parts, and the external functions it declares.
#pragma once

#include <cstdint>
#include <iterator>

#include "image/contract.h"
#include "image/facade.h"

namespace vel {

// The image's windows, in image order.
enum WindowIndex { kMainWindow = 0, kAboutWindow = 1, kMailWindow = 2, kImportWindow = 3 };

// Binds the image the runtime loaded: its slots and its windows.
void bindImage(const ProgramImage& image);
const ProgramImage& image();
Form form(WindowIndex w);
inline Form mainForm() { return form(kMainWindow); }

// The main window's controls that the window's definition, its handlers, the
// file list and the rename path all name.
namespace mainwin {
inline constexpr char kFolderTree[] = "目录树1";
inline constexpr char kFileList[] = "超级列表框1";
inline constexpr char kFilterBox[] = "组合框1";
inline constexpr char kPages[] = "高级选择夹1";  // the change types' pages
inline constexpr char kStatusBar[] = "状态条1";

// The status bar's parts, as the definition gives their captions.
enum StatusPart : int32_t {
    kCountPart = 0,      // 总文件数: the rows listed
    kSelectionPart = 1,  // 选中文件数: the rows selected
    kInfoPart = 2,       // 信息: what a command did, the program's word to the user
};
}  // namespace mainwin

// The import window's controls that its definition and its handlers name.
namespace importwin {
inline constexpr char kNameList[] = "超级列表框1";
inline constexpr char kCountLabel[] = "标签1";
inline constexpr char kCloseTimer[] = "时钟1";
inline constexpr char kFileDialog[] = "通用对话框1";
}  // namespace importwin

// The external functions the image declares, by their numbers; the runtime
// binds each by its library and name at load.
enum ExternalFunction : uint32_t {
    kOpenFile,              // kernel32's CreateFileA
    kGetFileTimes,          // GetFileTime
    kSystemTimeToFileTime,  // SystemTimeToFileTime
    kSetFileTimes,          // SetFileTime
    kCloseFile,             // the handle kOpenFile gave
    kLoadSkin,              // sppLoadSkin of Skin.dll: optional, the call is not made without it
};
struct ExternalDef {
    ExternalFunction number;
    const char* library;  // "" for the system's own
    const char* name;
};
inline constexpr ExternalDef kExternals[] = {
    {kOpenFile, "", "CreateFileA"},
    {kGetFileTimes, "", "GetFileTime"},
    {kSystemTimeToFileTime, "", "SystemTimeToFileTime"},
    {kSetFileTimes, "", "SetFileTime"},
    {kCloseFile, "", "CloseHandle"},
    {kLoadSkin, "Skin.dll", "sppLoadSkin"},
};
constexpr bool externalsInOrder() {
    for (uint32_t i = 0; i < std::size(kExternals); ++i)
        if (kExternals[i].number != i) return false;
    return std::size(kExternals) == kExternalCount;
}
static_assert(externalsInOrder(), "one row per external function, in the order of their numbers");

}  // namespace vel
