/*
 * Builds the program image that the contract tests run: a main window and a modal dialog, each
 * laid out as a table of control definitions, most of whose event handlers append a line to a
 * shared log. It also holds an external-function table and a main routine. The runtime calls
 * mainRoutine, which binds the service slots, registers cleanUp through an auxiliary call, loads
 * the main window, runs the message loop and ends the program with 0. testImage() rebuilds the
 * single image in place and clears the log, hooks, counters and slots, so every test or case must
 * call it before each run.
 */
#include "tests/native/contract/test_image.h"

#include "image/facade.h"
#include "image/text_list.h"

namespace vel::fixture {

namespace {

// Filled by the handlers in the order they ran and emptied only by testImage().
std::vector<std::string> g_log;
// Called from inside the created events of the dialog and the main window when set; testImage()
// clears both.
std::function<void()> g_onDialogCreated, g_onMainCreated;
// Raised by cleanUp; the contract tests expect exactly 1 after every run that starts the main
// routine.
int g_cleanups = 0;
bool g_mainRan = false;
// The service table the runtime fills and the image's code calls through. testImage() zeroes it,
// so entries still null after a run show it was never filled.
ServiceSlots g_slots{};

void log(const std::string& s) { g_log.push_back(s); }

// Gives every control the same fixed values for the fields not passed in, the default colours and
// null pointers for the optional tables. container carries a group box's id, as 单选框3 and 单选框4 do
// with kGroup.
ControlDef def(uint32_t id, const char* name, uint32_t kind, uint32_t container, uint32_t flags, const char* caption,
               const char* const* items = nullptr, int32_t itemCount = 0, int32_t initial = 0,
               const EventBinding* events = nullptr, int32_t eventCount = 0) {
    return ControlDef{id,
                      name,
                      kind,
                      0,
                      0,
                      100,
                      20,
                      container,
                      0,
                      flags,
                      caption,
                      items,
                      itemCount,
                      nullptr,
                      initial,
                      kDefaultColour,
                      kDefaultColour,
                      nullptr,
                      nullptr,
                      events,
                      eventCount};
}

// Builds a new ReportList over the main window's list control on each call instead of keeping one
// between events.
ReportList fileList() { return ReportList(Form(mainDef()).ctl("超级列表框1")); }

// ---- main window ------------------------------------------------------------

const char* const kFilters[] = {"文件文件夹", "所有文件", "*.txt"};
// Five column captions, matching the five cells each listed row has.
const char* const kColumns[] = {"原名称", "新名称", "类型", "大小", "修改时间"};
// The status bar's start-up texts: part 0 reads "总文件数" until something writes it.
const char* const kParts[] = {"总文件数", "选中文件数", "信息"};

// Handlers are captureless lambdas turned into plain function pointers by the unary +, so they can
// sit in constant tables and reach shared state only through globals.
const EventBinding kEditEvents[] = {{kEvChanged, +[](const EventArgs&) {
                                         log("编辑框1 changed");
                                         return true;
                                     }}};
const EventBinding kComboEvents[] = {{kEvChanged, +[](const EventArgs&) {
                                          // The combo's text is read when the event fires, so the
                                          // log shows the newly chosen item.
                                          log("组合框1 chosen " + Form(mainDef()).comboText("组合框1"));
                                          return true;
                                      }}};
const EventBinding kListEvents[] = {
    {kEvSelectionChanged,
     +[](const EventArgs&) {
         log("selection " + std::to_string(fileList().selectedCount()));
         return true;
     }},
    {kEvEditFinished,
     +[](const EventArgs& a) {
         ReportList list = fileList();
         // Uses a.v[0] as the edited row both in the log and for reading that row's column 0, and
         // logs the list's edited text after the arrow.
         log("edited " + std::to_string(a.v[0]) + " " + list.cell(a.v[0], 0) + " -> " + list.editedText());
         return true;
     }},
};
const EventBinding kTreeEvents[] = {{kEvChanged, +[](const EventArgs&) {
                                         log("tree " + rt::treePath(Form(mainDef()).ctl("目录树1")));
                                         return true;
                                     }}};
const EventBinding kRadioEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                          log("单选框1 clicked");
                                          return true;
                                      }}};
const EventBinding kCheckEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                          log(std::string("选择框1 clicked ") +
                                              (Form(mainDef()).checked("选择框1") ? "on" : "off"));
                                          return true;
                                      }}};
const EventBinding kShowEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                         log("按钮1 clicked");
                                         // Logs before and after showing the dialog, so the log
                                         // shows where the dialog's own entries fall against the
                                         // call's return.
                                         rt::showModal(kDialogId);
                                         log("modal returned");
                                         return true;
                                     }}};
const EventBinding kDisabledEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                             log("按钮2 clicked");
                                             return true;
                                         }}};
const EventBinding kTimerEvents[] = {{kEvChanged, +[](const EventArgs&) {
                                          log("时钟1 tick");
                                          return true;
                                      }}};
const EventBinding kQuitEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                         log("退出");
                                         // The contract test expects the run to return 3 here and
                                         // the next log line never to appear.
                                         rt::endProgram(3);
                                         log("after the end");  // never: the program has ended
                                         return true;
                                     }}};
const EventBinding kSelectAllEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                              // The one handler that writes nothing to the log; it
                                              // only selects every row of the list.
                                              fileList().selectAll();
                                              return true;
                                          }}};
const EventBinding kMainEvents[] = {{kEvCreated, +[](const EventArgs&) {
                                         log("main created");
                                         // The hook runs after the log line, so anything it logs
                                         // comes after "main created".
                                         if (g_onMainCreated) g_onMainCreated();
                                         return true;
                                     }}};

// Control ids are offsets from this base; the dialog's controls start at offset 101 so they never
// share an id with the main window's.
constexpr uint32_t C = kControlIdBase;
// Group box 分组框1, named as the container of 单选框3 and 单选框4.
const uint32_t kGroup = C + 6;

// Menu items have no control name and are found by their caption, as chooseMenu does with "退出".
// kMenuIdBase + 3 is written as kEditMenuId so tests can name it through the header.
const ControlDef kMainControls[] = {
    def(C + 1, "编辑框1", kEditBox, 0, kVisible | kTakesFocus, "", nullptr, 0, 0, kEditEvents, 1),
    def(C + 2, "组合框1", kComboBox, 0, kVisible, "", kFilters, 3, 1, kComboEvents, 1),
    def(C + 3, "超级列表框1", kReportList, 0, kVisible, "", kColumns, 5, 0, kListEvents, 2),
    def(C + 4, "状态条1", kStatusBar, 0, kVisible, "", kParts, 3),
    def(C + 5, "目录树1", kDirTree, 0, kVisible, "", nullptr, 0, 0, kTreeEvents, 1),
    def(kGroup, "分组框1", kGroupBox, 0, kVisible, "组"),
    def(C + 7, "单选框1", kRadio, 0, kVisible, "一", nullptr, 0, 1, kRadioEvents, 1),
    def(C + 8, "单选框2", kRadio, 0, kVisible, "二"),
    def(C + 9, "单选框3", kRadio, kGroup, kVisible, "三", nullptr, 0, 1),
    def(C + 10, "单选框4", kRadio, kGroup, kVisible, "四"),
    def(C + 11, "选择框1", kCheckBox, 0, kVisible, "选", nullptr, 0, 0, kCheckEvents, 1),
    def(C + 12, "按钮1", kButton, 0, kVisible, "对话", nullptr, 0, 0, kShowEvents, 1),
    def(C + 13, "按钮2", kButton, 0, kVisible | kDisabled, "不可用", nullptr, 0, 0, kDisabledEvents, 1),
    def(C + 14, "时钟1", kTimer, 0, 0, "", nullptr, 0, 0, kTimerEvents, 1),
    def(C + 15, "通用对话框1", kFileDialog, 0, 0, ""),
    def(C + 16, "日期框1", kDatePicker, 0, kVisible, ""),
    def(kMenuIdBase + 1, "", kMenuItem, 0, kVisible, "文件(&F)"),
    def(kMenuIdBase + 2, "", kMenuItem, 0, kVisible, "退出", nullptr, 0, 1, kQuitEvents, 1),
    def(kEditMenuId, "", kMenuItem, 0, kVisible, "编辑(&E)"),
    def(kMenuIdBase + 4, "", kMenuItem, 0, kVisible, "全选", nullptr, 0, 1, kSelectAllEvents, 1),
    def(kMenuIdBase + 5, "", kMenuItem, 0, kVisible | kSeparator, "-", nullptr, 0, 1),
};

// The control count is taken from the table's size, so rows added to kMainControls are counted
// without further edits.
const WindowDef kMainWindow = {kMainId,
                               0x19010001,
                               "测试窗口",
                               50,
                               50,
                               400,
                               300,
                               kMainControls,
                               static_cast<int32_t>(sizeof kMainControls / sizeof kMainControls[0]),
                               kMainEvents,
                               1};

// ---- the modal dialog --------------------------------------------------------

const EventBinding kOkEvents[] = {{kEvClicked, +[](const EventArgs&) {
                                       log("确定");
                                       // Closing the dialog from its OK button's handler.
                                       rt::closeWindow(kDialogId);
                                       return true;
                                   }}};
const EventBinding kDialogTimerEvents[] = {{kEvChanged, +[](const EventArgs&) {
                                                log("dialog tick");
                                                // The dialog's timer closes it as well, so the
                                                // dialog can end without a click.
                                                rt::closeWindow(kDialogId);
                                                return true;
                                            }}};
const EventBinding kDialogEvents[] = {{kEvCreated, +[](const EventArgs&) {
                                           log("dialog created");
                                           if (g_onDialogCreated) g_onDialogCreated();
                                           return true;
                                       }}};

const ControlDef kDialogControls[] = {
    def(C + 101, "编辑框1", kEditBox, 0, kVisible, "初始"),
    def(C + 102, "按钮1", kButton, 0, kVisible, "确定", nullptr, 0, 0, kOkEvents, 1),
    def(C + 103, "时钟1", kTimer, 0, 0, "", nullptr, 0, 0, kDialogTimerEvents, 1),
};

// The count 3 must match the length of kDialogControls.
const WindowDef kDialogWindow = {kDialogId, 0x19010002, "对话", 50, 50, 200, 100, kDialogControls, 3, kDialogEvents, 1};

// ---- the image ------------------------------------------------------------------

const char* const kExternalLibraries[kExternalCount] = {"", "", "", "", "", "Skin.dll"};
// Index 5, sppLoadSkin in Skin.dll, is the entry the external-call test binds with setExternal and
// expects recorded by name.
const char* const kExternalNames[kExternalCount] = {"CreateFileA", "GetFileTime", "SystemTimeToFileTime",
                                                    "SetFileTime", "CloseHandle", "sppLoadSkin"};
const WindowDef* const kWindows[] = {&kMainWindow, &kDialogWindow};

// Registered by mainRoutine; the runtime must call it once at the end of a run.
void VEL_CALL cleanUp() { ++g_cleanups; }

// Sets g_mainRan first, so a refused image is seen not to have reached this routine.
int32_t VEL_CALL mainRoutine() {
    g_mainRan = true;
    // Binds the slot table before any slots() call that follows.
    bindSlots(&g_slots);
    // The routine's address travels as a pointer Value, the form the auxiliary call takes.
    Value cleanup = pointer(reinterpret_cast<const void*>(&cleanUp));
    slots().auxiliary(kAuxRegisterCleanup, 1, &cleanup);
    slots().loadWindow(kMainId);
    slots().messageLoop(0);
    // Ending with 0 after the loop gives the exit code the contract test expects from a run whose
    // script ends nothing.
    slots().endProgram(0);
    return 0;
}

// The one image instance. testImage() overwrites it, so any reference a test holds sees each
// reset.
ProgramImage g_image;

}  // namespace

// Also restores every header field a refused-image case may have spoiled: banner, magic, library
// table and window count.
ProgramImage& testImage() {
    g_log.clear();
    g_onDialogCreated = nullptr;
    g_onMainCreated = nullptr;
    g_cleanups = 0;
    g_mainRan = false;
    // Zeroed here so the check for a null raiseError after a refused run means the runtime left
    // the table untouched.
    g_slots = ServiceSlots{};
    g_image = ProgramImage{"Vellorin program image test        ",
                           kFirstSegment,
                           kHeaderWord1,
                           kHeaderWord2,
                           kHeaderWord3,
                           kHeaderMagic,
                           kExternalCount,
                           mainRoutine,
                           kExternalLibraries,
                           kExternalNames,
                           kLibraryTable,
                           kWindows,
                           2,
                           &g_slots};
    // Returns the same object on every call, so a spoiled field stays spoiled only until the next
    // call.
    return g_image;
}

const WindowDef& mainDef() { return kMainWindow; }
const WindowDef& dialogDef() { return kDialogWindow; }
// Returned by reference so a test can read or clear the log between steps.
std::vector<std::string>& eventLog() { return g_log; }
// Returned by reference so a test can set the hook before the run; testImage() clears it again.
std::function<void()>& onDialogCreated() { return g_onDialogCreated; }
std::function<void()>& onMainCreated() { return g_onMainCreated; }
int cleanups() { return g_cleanups; }
bool mainRoutineRan() { return g_mainRan; }

}  // namespace vel::fixture
