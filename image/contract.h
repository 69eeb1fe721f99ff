// The boundary between the program and its runtime: value triples, the
// thirteen service slots, command and property numbers, window definitions.
// Both runtimes (corelib.lbr and the headless one) implement exactly this.
#pragma once

#include <cstdint>

namespace vel {

// ---- values --------------------------------------------------------------

enum TypeCode : uint32_t {
    kOmitted = 0,
    kLogical = 0x80000002,
    kDateTime = 0x80000003,
    kText = 0x80000004,
    kByteSet = 0x80000005,
    kByte = 0x80000101,
    kInteger = 0x80000301,
    kDouble = 0x80000601,
    kByteArray = 0xA0000101,
};

// {low, high, type}. On the 32-bit target every word is 32 bits; on the host
// (tests) the low word is pointer-sized so that it can carry an address.
// A double or date-time keeps its low 32 bits in `low` and the high ones in
// `high`. A control is {window id, control id, control kind}.
struct Value {
    uintptr_t low = 0;
    uint32_t high = 0;
    uint32_t type = kOmitted;
};

// ---- control kinds: library number << 16 | kind within the library ---------

enum ControlKind : uint32_t {
    kWindow = 0x10001,
    kMenuItem = 0x10003,
    kEditBox = 0x10005,
    kPictureBox = 0x10006,
    kShapeBox = 0x10007,
    kGroupBox = 0x10009,
    kLabel = 0x1000A,
    kButton = 0x1000B,
    kCheckBox = 0x1000C,
    kRadio = 0x1000D,
    kComboBox = 0x1000E,
    kDatePicker = 0x10017,
    kHyperlink = 0x1001D,
    kFileDialog = 0x1001F,
    kTimer = 0x10020,
    kDirTree = 0x20001,
    kStatusBar = 0x30002,
    kReportList = 0x30004,
    kTabBox = 0x40002,
    kWebBrowser = 0xA0001,
};

inline uint32_t libraryOfKind(uint32_t kind) { return kind >> 16; }

// Identifier ranges.
constexpr uint32_t kWindowIdBase = 0x52010000;
constexpr uint32_t kControlIdBase = 0x16010000;
constexpr uint32_t kMenuIdBase = 0x26010000;

// ---- runtime errors raised by the program's code ---------------------------

enum RuntimeError : int32_t {
    kErrIndexAbove = 1,       // list index above the element count
    kErrIndexBelow = 4,       // list index below 1
    kErrStackUnbalanced = 6,  // an external function left the stack unbalanced
    kErrUnknownName = 10,     // a control or container name the window does not define
};

// ---- control properties ----------------------------------------------------

enum Property : uint32_t {
    kPropVisible = 5,
    kPropDisabled = 6,
    kPropText = 8,          // edit box content, label caption, timer period
    kPropComboText = 9,     // drop-down box current text
    kPropValue = 10,        // date picker date; file dialog chosen file name
    kPropBackColour = 11,   // edit box background; browser address; file dialog filter
    kPropPage = 12,         // tab box current page
    kPropDisplayMode = 13,  // tab box display mode
    kPropTextColour = 16,   // label text colour
    kPropChecked = 18,      // check box, radio
    kPropCurrentItem = 19,  // drop-down box current item (from 0, -1 none)
    kPropSelStart = 24,     // edit box selection start (from 0)
    kPropSelLength = 25,
    kPropSelText = 26,
    kPropCurrentRow = 35,  // report list current row (-1 none)
    kPropEditedText = 38,  // report list: text typed in the in-place editor
    kPropCaption = 40,     // window caption (our own number)
};

constexpr uint32_t kDefaultColour = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// ---- core-library commands (slot 3) ---------------------------------------
// Arguments and results are given as (argument types) -> result.

enum CoreCommand : uint32_t {
    kCmdMessageBox = 1,       // (text, caption|omitted, flags int) -> int button id
    kCmdFileExists = 2,       // (path) -> logical
    kCmdRenameFile = 3,       // (from, to) -> logical; never replaces an existing file
    kCmdDeleteFile = 4,       // (path) -> logical
    kCmdReadFile = 5,         // (path) -> byte array (empty when unreadable)
    kCmdWriteFile = 6,        // (path, byte array) -> logical; creates or truncates
    kCmdReplaceFile = 7,      // (from, to) -> logical; moves from over to, replacing it
    kCmdFileTime = 8,         // (path) -> date-time of last modification (0 on failure)
    kCmdFileSize = 9,         // (path) -> integer (-1 on failure)
    kCmdRunFolder = 10,       // () -> text: the executable's folder, no trailing "\"
    kCmdShowModal = 11,       // (window id int) -> none; returns when it is closed
    kCmdCloseWindow = 12,     // (window id int) -> none
    kCmdSetFocus = 13,        // (control) -> none
    kCmdPopupMenu = 14,       // (window id int, menu item id int) -> none, at the mouse pointer
    kCmdNow = 15,             // () -> date-time, local
    kCmdSetAttributes = 16,   // (path, attribute bits int) -> logical
    kCmdGetAttributes = 17,   // (path) -> integer (-1 on failure)
    kCmdOpenFileDialog = 18,  // (control) -> logical: a file was chosen (read kPropValue)
    kCmdTicks = 19,           // () -> int: milliseconds on a steady clock
    // () -> none: lets the windows paint and the timers tick during a long
    // run. Input is thrown away and no program event runs meanwhile, so
    // nothing the user does can start another command.
    kCmdPumpMessages = 20,
    kCmdStoredName = 21,  // (path) -> text: the entry's name as the disk keeps it, "" none
    // () -> int: the system's error code of the last file command that can
    // fail (kCmdRenameFile, kCmdDeleteFile, kCmdWriteFile, kCmdReplaceFile,
    // kCmdSetAttributes), 0 when it succeeded.
    kCmdLastFileError = 22,
    // A file kept open for writing at its end, for a journal that grows as a
    // run goes: (path, fresh logical) -> int, a number for the open file, 0 on
    // failure. The file is created when missing; fresh empties it first.
    kCmdOpenFile = 23,
    kCmdAppendFile = 24,  // (file int, byte array) -> logical: every byte written at the end, in one write
    // (file int) -> logical: what was written is on the disk, not only in the
    // system's cache, so that a power cut cannot take it back.
    kCmdFlushFile = 25,
    kCmdCloseFile = 26,  // (file int) -> none
    // (path, limit int) -> byte array (empty when unreadable), or logical
    // false, nothing read, when the file holds more than `limit` bytes: a
    // file of any size is refused without taking the address space.
    kCmdReadFileUpTo = 27,
};

// The system's error codes of the file commands, as Windows numbers them:
// the ones the program tells apart, and the ones the headless runtime makes.
enum SystemError : uint32_t {
    kSysFileNotFound = 2,       // ERROR_FILE_NOT_FOUND
    kSysPathNotFound = 3,       // ERROR_PATH_NOT_FOUND
    kSysAccessDenied = 5,       // ERROR_ACCESS_DENIED
    kSysSharingViolation = 32,  // ERROR_SHARING_VIOLATION: open in another program
    kSysLockViolation = 33,     // ERROR_LOCK_VIOLATION
    kSysFileExists = 80,        // ERROR_FILE_EXISTS
    kSysNameTooLong = 111,      // ERROR_BUFFER_OVERFLOW: a file name too long
    kSysInvalidName = 123,      // ERROR_INVALID_NAME
    kSysAlreadyExists = 183,    // ERROR_ALREADY_EXISTS
    kSysPathTooLong = 206,      // ERROR_FILENAME_EXCED_RANGE
};

// Message box flags and answers, as Windows numbers them.
enum : uint32_t {
    kMbOk = 0x0,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconInformation = 0x40,
};
enum : int32_t { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// ---- support-library commands (slot 2) ------------------------------------
// The library index passed is the library's number in the library table
// minus one.

enum LibraryIndex : uint32_t {
    kLibCore = 0,
    kLibDirTree = 1,
    kLibUiExt = 2,
    kLibUiExt3 = 3,
    kLibSpecial = 4,
    kLibMp3Info = 5,
    kLibApi = 6,
    kLibNet = 7,
    kLibShell = 8,
    kLibHtmlView = 9,
};

enum DirTreeCommand : uint32_t {
    kTreeCurrentPath = 1,  // (control) -> text
    kTreeSetPath = 2,      // (control, path) -> logical (used by tests and start-up)
    // (control) -> logical: reads again, from the disk, the sub-folders of every
    // node already read along the path of the chosen folder: new folders
    // appear, gone ones (renamed or removed) leave. When the chosen folder
    // itself is gone, its nearest existing ancestor becomes the chosen one.
    // Runs no folder-changed event; true when the chosen folder changed.
    kTreeReread = 3,
};
// A folder whose name GBK cannot spell comes out of kTreeCurrentPath with a
// "?" for each such character, as Windows' conversion writes it; "?" never
// stands in a real name, so such a path names no folder.

// The pictures of a report list's rows (kListAppendRow, RowBlock); any other
// number shows as a file. A name GBK cannot spell has lost characters to "?"
// on its way to the program, so two such names may read alike: their rows
// carry a mark.
enum RowPicture : int32_t {
    kFilePicture = 0,
    kFolderPicture = 1,
    kUnspellableFilePicture = 2,
    kUnspellableFolderPicture = 3,
};

enum UiExtCommand : uint32_t {
    kListClear = 1,          // (control) -> none
    kListAppendRow = 2,      // (control, title, image int) -> int row index
    kListSetCell = 3,        // (control, row, column, text) -> none
    kListCell = 4,           // (control, row, column) -> text
    kListRowCount = 5,       // (control) -> int
    kListIsSelected = 6,     // (control, row) -> logical
    kListSetSelected = 7,    // (control, row, logical) -> none
    kListSelectedRows = 8,   // (control) -> byte array of int32 row indices, ascending
    kListSelectedCount = 9,  // (control) -> int
    kListSelectAll = 10,     // (control) -> none
    kListSelectNone = 11,    // (control) -> none
    kListInvert = 12,        // (control) -> int: rows newly selected
    kListStartEdit = 13,     // (control, row) -> none
    kListAppendRows = 14,    // (control, byte array of rows, see RowBlock) -> int index of the first
    // (control, byte array of int32 row indices: the row to stand first, then
    // second...) -> logical. The rows take that order with their cells,
    // pictures and selection; the current row and an open editor's row move
    // with theirs. False, and nothing moves, unless every row is named once.
    kListReorder = 15,
    // (control, column int, direction int) -> none: the column's header shows
    // the list sorted up (1) or down (-1) by it, the other headers nothing;
    // direction 0 clears every header.
    kListSetSortMark = 16,
    kStatusSetText = 20,  // (control, part int, text) -> none
    kStatusText = 21,     // (control, part int) -> text
};

// Drop-down box list commands, through the library command slot with the
// core library's index (kLibCore).
enum ComboCommand : uint32_t {
    kComboClear = 1,   // (control) -> none: empties the list and the box's text
    kComboAppend = 2,  // (control, text) -> int index of the new item, at the end
};

enum ApiCommand : uint32_t { kApiOpenUrl = 1 };  // (address) -> logical
// (path) -> text: "" when opened, else the system's own words for the failure.
enum ShellCommand : uint32_t { kShellOpen = 1 };
enum NetCommand : uint32_t {
    kNetConnect = 1,  // (host, port int, user, password, timeout ms|omitted) -> logical
    kNetSend = 2,     // (subject, body, to, cc|omitted, bcc|omitted, from, attachments|omitted) -> text
};
// The two tag reads fill a record the caller gives as the address of an
// array of text addresses, kTagV1Fields or kTagV2Fields long: every field
// gets a fresh text (empty when the tag has none), which the caller releases.
// Field 0 is the title, field 1 the artist.
enum Mp3Command : uint32_t {
    kMp3ReadV1 = 1,  // (path, record address) -> logical: the file ends in a version 1 tag
    kMp3ReadV2 = 2,  // (path, record address) -> logical: the file starts with a version 2 tag
    // (path) -> logical: playback started. It plays once, in the background,
    // after closing any earlier playback; it never waits for the sound.
    kMp3Play = 3,
};
constexpr int kTagV1Fields = 7;
constexpr int kTagV2Fields = 12;

// ---- auxiliary service (slot 12) sub-codes ----------------------------------

enum AuxCode : uint32_t {
    kAuxFind = 0,             // (pattern|omitted, attribute filter int, search state int*, entry out*) -> text
    kAuxEndFind = 1,          // (search state int*) -> none
    kAuxPrepareList = 2,      // (element size int, list block address) -> none
    kAuxRegisterCleanup = 3,  // (routine address) -> none
    kAuxErrorDetail = 4,      // (text) -> none: what the next raised error concerns
    // (pattern|omitted, attribute filter int, search state int*) -> byte
    // array: kAuxFind's entries, as many as fill a block of some tens of
    // kilobytes (layout: the found entries of image/value.h), empty when there
    // are no more. A listing of 100,000 names makes a few dozen calls, not
    // 100,000, and no allocation per name.
    kAuxFindMany = 5,
};

// Attribute filter of kAuxFind.
// kFindAll yields files and folders ("." and ".." included); the entry's
// attributes tell them apart.
enum : uint32_t { kFindFiles = 0, kFindFolders = 0x10, kFindAll = 0x30 };

// What kAuxFind also tells of the entry it returns, when given a place for it:
// the enumeration already knows it, so listing never asks the disk twice.
struct FoundEntry {
    int32_t size;     // bytes, low 32 bits as a signed number
    double modified;  // local date-time of the last modification
    uint32_t attributes;
};

// ---- the thirteen service slots ---------------------------------------------

#if defined(_WIN32) && !defined(_WIN64)
#define VEL_CALL __cdecl
#else
#define VEL_CALL
#endif

// Result of slot 1 besides the function's own result.
enum ExternalStatus : int32_t {
    kExternalOk = 0,
    kExternalUnbalanced = 1,  // the program then raises kErrStackUnbalanced
    kExternalMissing = 2,     // library or function not found at load
};

struct ServiceSlots {
    void(VEL_CALL* raiseError)(int32_t error);                                                                  // 0
    uint32_t(VEL_CALL* callExternal)(uint32_t function, uint32_t argc, const uint32_t* args, int32_t* status);  // 1
    Value(VEL_CALL* libraryCommand)(uint32_t library, uint32_t command, uint32_t argc, const Value* args);      // 2
    Value(VEL_CALL* coreCommand)(uint32_t command, uint32_t argc,
                                 const Value* args);                                                                // 3
    Value(VEL_CALL* readProperty)(uint32_t window, uint32_t control, uint32_t property, int32_t element);           // 4
    void(VEL_CALL* writeProperty)(uint32_t window, uint32_t control, uint32_t property, int32_t element, Value v);  // 5
    void*(VEL_CALL* allocate)(uint32_t size);                                                                       // 6
    void*(VEL_CALL* resize)(void* block, uint32_t size);                                                            // 7
    void(VEL_CALL* release)(void* block);                                                                           // 8
    void(VEL_CALL* endProgram)(int32_t code);                                                                       // 9
    int32_t(VEL_CALL* messageLoop)(int32_t reserved);  // 10
    void(VEL_CALL* loadWindow)(uint32_t window);       // 11
    Value(VEL_CALL* auxiliary)(uint32_t subCode, uint32_t argc,
                               const Value* args);  // 12
};
static_assert(sizeof(ServiceSlots) == 13 * sizeof(void*), "thirteen slots");

// ---- window definitions -----------------------------------------------------

// Event numbers: the kind's own from 0 up, common ones negative.
enum EventNumber : int32_t {
    kEvCreated = 0,           // window
    kEvClicked = 0,           // button, check box, radio
    kEvChanged = 0,           // edit box content; combo item chosen; tree folder; timer
    kEvSelectionChanged = 4,  // report list
    kEvRightClicked = 5,      // report list
    kEvEditFinished = 7,      // report list, with the row index
    kEvColumnClicked = 8,     // report list: a column header clicked, with the column (from 0)
    kEvMouseDown = -1,
    kEvMouseUp = -2,
    kEvDoubleClick = -3,
    kEvRightDown = -4,
    kEvFocus = -7,
    kEvKeyDown = -9,
};

struct EventArgs {
    int32_t count = 0;
    int32_t v[3] = {0, 0, 0};
};

// Returns true to let the control do its own handling of a mouse or key
// event, false to cancel it; other events ignore the result.
using Handler = bool (*)(const EventArgs&);

struct EventBinding {
    int32_t event;
    Handler handler;
};

enum ControlFlags : uint32_t {
    kVisible = 1,
    kDisabled = 2,
    kTakesFocus = 4,
    // kind-specific style bits
    kMultiLine = 0x100,  // edit box
    kWrap = 0x200,       // label
    kFixedList = 0x400,  // drop-down box: choose only
    kSeparator = 0x800,  // menu item "-"
};

struct FontDef {
    const char* face;  // GBK
    int32_t height;    // cell height, negative
    int32_t weight;
    int32_t charset;
};

struct ControlDef {
    uint32_t id;
    const char* name;  // GBK, unique within the window
    uint32_t kind;
    int32_t left, top, width, height;
    uint32_t container;  // id of the group box, shape box or tab box; 0 the window
    int32_t page;        // for a tab box's children: the page, else 0
    uint32_t flags;
    const char* caption;       // caption, content, or menu caption
    const char* const* items;  // drop-down items, list column titles, status parts
    int32_t itemCount;
    const int32_t* widths;  // list column widths, status part widths (-1 the rest)
    int32_t initial;        // drop-down item, timer period, menu nesting level, 1 = stored checked
    uint32_t textColour;    // kDefaultColour for none
    uint32_t backColour;
    const FontDef* font;  // null: the window's font
    const char* target;   // hyperlink address; menu shortcut name ("F5")
    const EventBinding* events;
    int32_t eventCount;
};

struct WindowDef {
    uint32_t id;      // 52010000 hex + serial
    uint32_t formId;  // 19010000 hex + serial
    const char* caption;
    int32_t left, top, width, height;
    const ControlDef* controls;  // controls and menu items, in creation order
    int32_t controlCount;
    const EventBinding* events;  // the window's own
    int32_t eventCount;
};

// ---- the program image -----------------------------------------------------

// Every image this program builds starts its banner with this text.
constexpr char kBannerPrefix[] = "Vellorin program image ";
constexpr uint32_t kHeaderWord1 = 1;
constexpr uint32_t kHeaderWord2 = 3;
constexpr uint32_t kHeaderWord3 = 0;
constexpr uint32_t kHeaderMagic = 66925;
constexpr uint32_t kFirstSegment = 0x2EF;
constexpr int kLibraryCount = 10;

// The library table: per library, base name, identifier, major and minor
// version and description, separated by CR, each entry NUL-terminated. The
// position (from 1) is the library's number. Every image carries this one,
// and the loader serves exactly these base names and versions.
// clang-format off
inline constexpr char kLibraryTable[] =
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
// clang-format on
constexpr int kExternalCount = 6;

// Laid out as the image begins: a 36-byte banner, then the header words.
// Native pointers stand where the offsets would be; the Windows loader's
// relocations do what relocation lists would.
struct ProgramImage {
    char banner[36];
    uint32_t firstSegment;
    uint32_t word1, word2, word3, magic;
    uint32_t externalCount;
    int32_t(VEL_CALL* mainRoutine)();
    const char* const* externalLibraries;  // "" for the system's libraries
    const char* const* externalNames;
    const char* libraryTable;         // entries NUL-terminated, fields split by CR; ends with ""
    const WindowDef* const* windows;  // main, about, write-to-author, import
    uint32_t windowCount;
    ServiceSlots* slots;  // zero in the image, filled by the runtime
};

// The start routine that GetNewSock(1000) hands out.
#if defined(_WIN32)
#define VEL_STDCALL __stdcall
#else
#define VEL_STDCALL
#endif
using StartRoutine = int32_t(VEL_STDCALL*)(const void* image);
constexpr uint32_t kGetNewSockMagic = 1000;

}  // namespace vel
