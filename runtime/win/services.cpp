// The service slots the program calls: errors, commands, properties, the end,
// the message loop, window loading and the auxiliary services.
#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "image/datetime.h"
#include "image/value.h"
#include "runtime/file_commands.h"
#include "runtime/win/control.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"
#include "runtime/win/message_loop.h"
#include "runtime/win/mp3_win.h"
#include "runtime/win/net_win.h"
#include "runtime/win/program_windows.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "runtime/win/window.h"

namespace vel::win {

namespace {

using Cleanup = void(VEL_CALL*)();
// Set only by the register-clean-up auxiliary service, where a new registration replaces the old
// one; runCleanup clears it before calling, so each registered routine runs at most once.
Cleanup g_cleanup = nullptr;

// Search state and open-file state live here for the whole run, so handles from one service call
// stay valid in later calls through auxiliary and coreCommand.
FileSearches g_searches;
OpenFiles g_openFiles;
// Written by the error-detail auxiliary service and consumed by raiseError, which clears it so the
// detail never carries over to a later error.
std::wstring g_errorDetail;  // what the next raised error concerns

// A value names a control when it is present and its type has the top bit clear; its low word is
// then the window id and its high word the control id, as findControl is called below.
bool isControl(const Value& v) { return v.type != kOmitted && v.type < 0x80000000u; }

// Known codes get fixed texts; any other code falls to the default, which only puts the number
// after the prefix, so error 7 reads as the prefix followed by 7.
std::wstring errorText(int32_t error) {
    switch (error) {
        case kErrIndexAbove: return L"运行时错误 1: 数组下标超出上界";
        case kErrIndexBelow: return L"运行时错误 4: 数组下标小于 1";
        case kErrStackUnbalanced: return L"运行时错误 6: 调用外部函数后堆栈不平衡";
        case kErrUnknownName: return L"运行时错误 10: 窗口中没有这个名称的控件或容器";
        default: return L"运行时错误 " + std::to_wstring(error);
    }
}

// Uses the first window's caption when the image, that window and its caption all exist; otherwise
// it falls back to the fixed runtime name.
std::wstring mainCaption() {
    const ProgramImage* image = loadedImage();
    if (image && image->windowCount > 0 && image->windows[0] && image->windows[0]->caption)
        return widen(image->windows[0]->caption);
    return L"Vellorin";
}

// ---- slots ---------------------------------------------------------------------------------

void VEL_CALL raiseError(int32_t error) {
    // The detail is appended after a colon and cleared at once, so it describes only this error.
    std::wstring text = errorText(error);
    if (!g_errorDetail.empty()) text += L": " + g_errorDetail;
    g_errorDetail.clear();
    host().messageBox(programOwner(), text, L"Vellorin", MB_ICONERROR | MB_OK);
    // The order matters: the box is shown first, then the program's clean-up runs, then the
    // process ends with -1 through the host hook that tests can replace.
    runCleanup();
    host().exit(-1);
}

// A control in the first argument takes every command, whatever the library; a control id that no
// longer resolves gives an empty value. Otherwise only the listed library and command pairs are
// handled, and anything else gives an empty value.
Value VEL_CALL libraryCommand(uint32_t library, uint32_t command, uint32_t argc, const Value* args) {
    Args a(argc, args);
    Value first = a[0];
    if (isControl(first)) {
        Control* c = findControl(static_cast<uint32_t>(first.low), first.high);
        return c ? c->command(library, command, a) : Value{};
    }
    if (library == kLibApi && command == kApiOpenUrl) return newText(openAddress(textOf(first)));
    if (library == kLibShell && command == kShellOpen) return newText(shellOpen(textOf(first)));
    if (library == kLibNet) return netCommand(command, argc, args);
    if (library == kLibMp3Info) return mp3Command(command, a);
    return Value{};
}

Value VEL_CALL coreCommand(uint32_t command, uint32_t argc, const Value* args) {
    Args arguments(argc, args);
    // File commands are tried first and open-file commands second; each returns true once it has
    // handled the command and filled result, and the switch runs only for commands neither took.
    if (Value result; fileCommand(files(), command, arguments, allocate, result)) return result;
    if (Value result; g_openFiles.command(files(), command, arguments, result)) return result;
    Value a = arguments[0], b = arguments[1], c = arguments[2];
    switch (command) {
        case kCmdMessageBox: {
            // An omitted caption becomes the main window's caption and omitted flags become a
            // plain OK box; the pressed button's code comes back as an integer.
            std::wstring caption = b.type == kOmitted ? mainCaption() : widen(textOf(b));
            UINT flags = c.type == kOmitted ? MB_OK : static_cast<UINT>(asInt(c));
            return integer(host().messageBox(programOwner(), widen(textOf(a)), caption, flags));
        }
        case kCmdRunFolder: return newText(narrow(runFolder()));
        case kCmdShowModal:
            if (const WindowDef* def = windowDef(static_cast<uint32_t>(asInt(a)))) showModal(*def);
            return Value{};
        case kCmdCloseWindow:
            if (BuiltWindow* w = findWindow(static_cast<uint32_t>(asInt(a)))) w->close();
            return Value{};
        case kCmdSetFocus: {
            BuiltWindow* w = findWindow(static_cast<uint32_t>(a.low));
            if (!w) return Value{};
            Control* ctl = w->control(a.high);
            // If the high word names no control but equals the window's own id, the window itself
            // gets the focus; otherwise nothing is focused.
            HWND target = ctl ? ctl->hwnd() : (a.high == w->def().id ? w->hwnd() : nullptr);
            if (target) SetFocus(target);
            return Value{};
        }
        case kCmdPopupMenu: {
            BuiltWindow* w = findWindow(static_cast<uint32_t>(asInt(a)));
            HMENU menu = w ? w->menuHolding(static_cast<uint32_t>(asInt(b))) : nullptr;
            if (!menu) return Value{};
            POINT at;
            GetCursorPos(&at);
            // The menu opens at the mouse position and is owned by the window, so its choices are
            // sent to that window.
            TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, w->hwnd(), nullptr);
            return Value{};
        }
        case kCmdNow: {
            SYSTEMTIME st;
            GetLocalTime(&st);
            return dateTime(toDateTime(partsOf(st)));
        }
        // The unsigned tick count is reinterpreted as signed, so once it passes 2^31-1
        // milliseconds (about 24.8 days of uptime) the result turns negative.
        case kCmdTicks: return integer(static_cast<int32_t>(GetTickCount()));
        case kCmdPumpMessages: pumpMessages(); return Value{};
        case kCmdOpenFileDialog: {
            Control* ctl = isControl(a) ? findControl(static_cast<uint32_t>(a.low), a.high) : nullptr;
            // Only a control can show this dialog; without one the answer is false.
            return ctl ? ctl->command(kLibCore, kCmdOpenFileDialog, arguments) : logical(false);
        }
        default: return Value{};
    }
}

Value VEL_CALL readProperty(uint32_t window, uint32_t control, uint32_t property, int32_t) {
    BuiltWindow* w = findWindow(window);
    return w ? w->readProperty(control, property) : Value{};
}

void VEL_CALL writeProperty(uint32_t window, uint32_t control, uint32_t property, int32_t, Value v) {
    if (BuiltWindow* w = findWindow(window)) w->writeProperty(control, property, v);
}

// Follows the same clean-up-then-exit order as raiseError, without a message box.
void VEL_CALL endProgram(int32_t code) {
    runCleanup();
    host().exit(code);
}

int32_t VEL_CALL runMessageLoop(int32_t) { return messageLoop(); }

// An id that matches no window definition is ignored.
void VEL_CALL loadWindow(uint32_t window) {
    if (const WindowDef* def = windowDef(window)) openWindow(*def);
}

Value VEL_CALL auxiliary(uint32_t subCode, uint32_t argc, const Value* args) {
    Args a(argc, args);
    switch (subCode) {
        case kAuxFind: return g_searches.find(files(), a, allocate);
        case kAuxFindMany: return g_searches.findMany(files(), a, allocate);
        case kAuxEndFind: g_searches.end(a.address<int32_t>(0)); return Value{};
        case kAuxPrepareList: prepareList(static_cast<uint32_t>(a.integer(0)), a.address<int32_t*>(1)); return Value{};
        // The routine's address arrives in the low word of the first argument.
        case kAuxRegisterCleanup: g_cleanup = reinterpret_cast<Cleanup>(a[0].low); return Value{};
        case kAuxErrorDetail: g_errorDetail = widen(a.text(0)); return Value{};
        default: return Value{};
    }
}

}  // namespace

void runCleanup() {
    // Taken first: a runtime error inside the clean-up must not run it again.
    Cleanup routine = g_cleanup;
    g_cleanup = nullptr;
    if (routine) routine();
}

std::wstring addressWithScheme(const std::string& address) {
    std::wstring w = widen(address);
    bool scheme = w.find(L"://") != std::wstring::npos || _wcsnicmp(w.c_str(), L"mailto:", 7) == 0;
    return scheme ? w : L"http://" + w;
}

namespace {

// The system's words for `code`, with `subject` where they name it ("%1")
// and no placeholder left standing.
std::string systemMessage(DWORD code, const std::wstring& subject) {
    LocalText words;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // Inserts are ignored here, so placeholders such as %1 stay in the text and are replaced by
    // the loop below.
    DWORD n = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(words.receive()), 0, nullptr);
    std::wstring raw = n && words ? std::wstring(words.get(), n) : std::wstring();
    std::wstring s;
    // Only %1 is replaced by subject; %2 to %9 are dropped, together with any digits that follow.
    // For example, "%1 busy %23." with subject "a.txt" becomes "a.txt busy .".
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'%' && i + 1 < raw.size() && raw[i + 1] >= L'1' && raw[i + 1] <= L'9') {
            if (raw[i + 1] == L'1') s += subject;
            ++i;
            while (i + 1 < raw.size() && raw[i + 1] >= L'0' && raw[i + 1] <= L'9') ++i;
        } else {
            s += raw[i];
        }
    }
    while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
    // Falls back to the bare number when the system has no words for the code.
    if (s.empty()) s = L"错误 " + std::to_wstring(code);
    return narrow(s);
}

// Why the shell did not open `target`. Its instance result names the cause;
// the last error may not (under Wine a file with no associated program
// comes back as error 193, "not a valid application").
DWORD shellFailure(const SHELLEXECUTEINFOW& info) {
    // The shell's own result codes are mapped onto matching system error codes, so systemMessage
    // can word them.
    switch (reinterpret_cast<INT_PTR>(info.hInstApp)) {
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE: return ERROR_NO_ASSOCIATION;
        case SE_ERR_FNF: return ERROR_FILE_NOT_FOUND;
        case SE_ERR_PNF: return ERROR_PATH_NOT_FOUND;
        case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
        case SE_ERR_OOM: return ERROR_NOT_ENOUGH_MEMORY;
        case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
        case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
        case SE_ERR_DDEBUSY:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDETIMEOUT: return ERROR_DDE_FAIL;
        default: break;
    }
    DWORD code = GetLastError();
    // A zero last error is read as a missing association, so a failure still produces a message.
    return code ? code : ERROR_NO_ASSOCIATION;
}

// "" when the shell opened `target`, else why not. The program says why in
// its own status bar: no box of the shell's.
std::string shellExecute(const std::wstring& target) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Keeps the shell from showing its own error dialogs; the caller reports the failure itself.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = programOwner();
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    // Cleared first so that an error code left over from earlier work is not taken as the cause of
    // this failure.
    SetLastError(0);
    if (ShellExecuteExW(&info)) return std::string();
    return systemMessage(shellFailure(info), target);
}

}  // namespace

std::string openAddress(const std::string& address) {
    // An empty address is reported as not found, with an empty subject.
    if (address.empty()) return systemMessage(ERROR_FILE_NOT_FOUND, L"");
    return shellExecute(addressWithScheme(address));
}

std::string shellOpen(const std::string& path) {
    if (path.empty()) return systemMessage(ERROR_FILE_NOT_FOUND, L"");
    return shellExecute(widen(path));
}

// Points each of these thirteen service slots at this runtime's routines; the memory and
// external-call slots go to functions declared in runtime.h.
void fillSlots(ServiceSlots& s) {
    s.raiseError = raiseError;
    s.callExternal = callExternal;
    s.libraryCommand = libraryCommand;
    s.coreCommand = coreCommand;
    s.readProperty = readProperty;
    s.writeProperty = writeProperty;
    s.allocate = allocate;
    s.resize = resize;
    s.release = release;
    s.endProgram = endProgram;
    s.messageLoop = runMessageLoop;
    s.loadWindow = loadWindow;
    s.auxiliary = auxiliary;
}

}  // namespace vel::win
