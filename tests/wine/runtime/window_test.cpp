// Windows built from definitions: places, containers and tab pages, the
// properties by number, events, menus, modal display. Needs a display (Xvfb).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "image/datetime.h"
#include "image/facade.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/message_loop.h"
#include "runtime/win/program_windows.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "runtime/win/window.h"
#include "tests/wine/runtime/test_host.h"

namespace vel::win {
namespace {

using test::ScratchFolder;

// ---- a small window with one control of each kind that matters --------------------------------

enum : uint32_t {
    // Control ids run on from kControlIdBase + 1 through kDialog at + 18, in the order
    // makeControls lists them; kModalTimer stands apart at + 50.
    kTestWindow = kWindowIdBase + 1,
    kModalWindow = kWindowIdBase + 2,
    kGroup = kControlIdBase + 1,
    kRadioA,
    kRadioB,
    kEdit,
    kMemo,
    kRadioOutside,
    kTabs,
    kPage0,
    kCheck0,
    kPage1,
    kCheck1,
    kLabelId,
    kButtonId,
    kCombo,
    kDate,
    kShape,
    kInShape,
    kDialog,
    kMenuFile = kMenuIdBase + 1,
    kMenuRefresh,
    kMenuLine,
    kMenuQuit,
    kModalTimer = kControlIdBase + 50,
};

// What the handlers saw. It is global because handlers receive only EventArgs, and SetUp resets it
// before each window opens.
struct Record {
    int clicksB = 0, buttonClicks = 0, changes = 0, refreshes = 0, modalTicks = 0;
    std::vector<int32_t> lastArgs;
    std::string comboTextSeen;
    int outsideFocused = 0;
    bool ownerDisabledInModal = false, ownerEnabledAfterModal = false;
    int created = 0;
    bool visibleWhenCreated = true;
} g;

// Copies the event's count arguments from a.v.
void remember(const EventArgs& a) { g.lastArgs.assign(a.v, a.v + a.count); }
BuiltWindow& testWindow() { return *findWindow(kTestWindow); }

bool onRadioB(const EventArgs&) { return ++g.clicksB, true; }
bool onEditChanged(const EventArgs&) { return ++g.changes, true; }
bool onEditKey(const EventArgs& a) {
    remember(a);
    // Returning false refuses the key; the test at the refused-key case checks that its character
    // never reaches the edit.
    return a.v[0] != 'A';  // "A" is refused, everything else allowed
}
bool onEditMouse(const EventArgs& a) { return remember(a), true; }
// Records its arguments, then refuses, which must keep the edit's context menu from showing.
bool onEditRight(const EventArgs& a) { return remember(a), false; }
bool onCombo(const EventArgs&) {
    // Reads the combo's text while its change is still being handled; the text comes as a new
    // block, released here after copying.
    Value v = testWindow().readProperty(kCombo, kPropComboText);
    g.comboTextSeen = textOf(v);
    release(reinterpret_cast<void*>(v.low));
    return true;
}
bool onOutsideFocus(const EventArgs&) { return ++g.outsideFocused, true; }
bool onRefresh(const EventArgs&) {
    ++g.refreshes;
    // Closing the main window from a menu handler ends the message loop the test runs.
    testWindow().close();
    return true;
}
bool onQuit(const EventArgs&) { return testWindow().close(), true; }

const WindowDef& modalDef();
bool onButton(const EventArgs&) {
    ++g.buttonClicks;
    // showModal returns only after the modal window closes; by then the owner must be enabled
    // again.
    showModal(modalDef());
    g.ownerEnabledAfterModal = IsWindowEnabled(testWindow().hwnd()) != 0;
    testWindow().close();
    return true;
}
bool onModalCreated(const EventArgs&) {
    // While the modal window is up, its owner must be disabled.
    g.ownerDisabledInModal = !IsWindowEnabled(testWindow().hwnd());
    // The window cannot close itself while it is being created: a timer does it.
    findWindow(kModalWindow)->writeProperty(kModalTimer, kPropText, integer(10));
    return true;
}
// As the program's own created handler does: the window shows itself.
bool onTestCreated(const EventArgs&) {
    ++g.created;
    HWND h = findWindow(kTestWindow)->hwnd();
    // Captured before the handler shows the window; the created-event test expects false here.
    g.visibleWhenCreated = IsWindowVisible(h) != 0;
    // Using the window's own id as the control id addresses the window itself.
    findWindow(kTestWindow)->writeProperty(kTestWindow, kPropVisible, logical(true));
    return true;
}
bool onModalTick(const EventArgs&) {
    ++g.modalTicks;
    findWindow(kModalWindow)->close();
    return true;
}

// Combo items: index 0 is "所有文件" and index 2 is "*.mp3".
const char* const kFilters[] = {"所有文件", "*.txt", "*.mp3"};
const EventBinding kRadioBEvents[] = {{kEvClicked, onRadioB}};
const EventBinding kEditEvents[] = {
    {kEvChanged, onEditChanged}, {kEvKeyDown, onEditKey}, {kEvMouseDown, onEditMouse}, {kEvRightDown, onEditRight}};
const EventBinding kComboEvents[] = {{kEvChanged, onCombo}};
const EventBinding kOutsideEvents[] = {{kEvFocus, onOutsideFocus}};
const EventBinding kButtonEvents[] = {{kEvClicked, onButton}};
// Menu items bind their handler under event number 0.
const EventBinding kRefreshEvents[] = {{0, onRefresh}};
const EventBinding kQuitEvents[] = {{0, onQuit}};

// Builds a visible control with default colours, placed relative to its container; combo boxes
// start at item -1, every other kind at 0.
ControlDef row(uint32_t id, const char* name, uint32_t kind, int l, int t, int w, int h, uint32_t container = 0,
               const char* caption = "") {
    ControlDef d{};
    d.id = id;
    d.name = name;
    d.kind = kind;
    d.left = l;
    d.top = t;
    d.width = w;
    d.height = h;
    d.container = container;
    d.flags = kVisible;
    d.caption = caption;
    d.initial = kind == kComboBox ? -1 : 0;
    d.textColour = kDefaultColour;
    d.backColour = kDefaultColour;
    return d;
}

ControlDef menu(uint32_t id, const char* caption, int level, const EventBinding* events = nullptr, int count = 0) {
    // The caption doubles as the name, initial carries the nesting level (0 on the bar, 1 inside
    // it), and a "-" caption becomes a separator.
    ControlDef d = row(id, caption, kMenuItem, 0, 0, 0, 0, 0, caption);
    d.initial = level;
    d.events = events;
    d.eventCount = count;
    if (std::string(caption) == "-") d.flags |= kSeparator;
    return d;
}

// Definition order is the order Tab follows.
std::vector<ControlDef> makeControls() {
    std::vector<ControlDef> c;
    c.push_back(row(kGroup, "分组框1", kGroupBox, 10, 10, 200, 100, 0, "分组"));
    // Places are relative to the container: radio B at (100, 20) in the group at (10, 10) lands at
    // (110, 30) in the window.
    c.push_back(row(kRadioA, "单选框1", kRadio, 10, 20, 80, 20, kGroup, "甲"));
    c.push_back(row(kRadioB, "单选框2", kRadio, 100, 20, 80, 20, kGroup, "乙"));
    c.back().events = kRadioBEvents;
    c.back().eventCount = 1;
    c.push_back(row(kEdit, "编辑框", kEditBox, 10, 50, 120, 20, kGroup, "12:00:00"));
    c.back().events = kEditEvents;
    c.back().eventCount = 4;
    c.push_back(row(kMemo, "编辑框2", kEditBox, 140, 240, 120, 40));
    c.back().flags |= kMultiLine;
    c.push_back(row(kRadioOutside, "单选框3", kRadio, 220, 10, 80, 20, 0, "丙"));
    c.back().events = kOutsideEvents;
    c.back().eventCount = 1;
    c.push_back(row(kTabs, "高级选择夹1", kTabBox, 10, 120, 300, 80));
    // Tab pages are group boxes held by the tab box; page picks which page, and row leaves it at
    // 0.
    c.push_back(row(kPage0, "分组框4", kGroupBox, 0, 0, 300, 80, kTabs));
    c.push_back(row(kCheck0, "选择框1", kCheckBox, 10, 20, 80, 20, kPage0, "页零"));
    c.push_back(row(kPage1, "分组框5", kGroupBox, 0, 0, 300, 80, kTabs));
    c.back().page = 1;
    c.push_back(row(kCheck1, "选择框2", kCheckBox, 10, 20, 80, 20, kPage1, "页一"));
    c.push_back(row(kLabelId, "标签1", kLabel, 220, 40, 100, 20, 0, "标签"));
    c.push_back(row(kButtonId, "按钮1", kButton, 320, 10, 60, 24, 0, "按钮"));
    c.back().events = kButtonEvents;
    c.back().eventCount = 1;
    c.push_back(row(kCombo, "组合框1", kComboBox, 220, 70, 100, 20));
    c.back().items = kFilters;
    c.back().itemCount = 3;
    // Overrides row's -1 so that item 0 is current from the start.
    c.back().initial = 0;
    c.back().events = kComboEvents;
    c.back().eventCount = 1;
    c.push_back(row(kDate, "日期框1", kDatePicker, 10, 210, 120, 24));
    c.push_back(row(kShape, "外形框1", kShapeBox, 320, 120, 60, 60));
    // At (8, 8) inside the shape at (320, 120), so (328, 128) in the window.
    c.push_back(row(kInShape, "选择框3", kCheckBox, 8, 8, 48, 24, kShape, "只读"));
    c.push_back(row(kDialog, "通用对话框1", kFileDialog, 336, 8, 26, 26));
    c.push_back(menu(kMenuFile, "文件(&F)", 0));
    c.push_back(menu(kMenuRefresh, "刷新", 1, kRefreshEvents, 1));
    // target is the shortcut, shown after a tab in the item's caption and run by F5.
    c.back().target = "F5";
    c.push_back(menu(kMenuLine, "-", 1));
    c.push_back(menu(kMenuQuit, "退出", 1, kQuitEvents, 1));
    return c;
}

const WindowDef& testDef() {
    // Static, so the pointers in the definition stay valid for every test that opens it.
    static std::vector<ControlDef> controls = makeControls();
    static const EventBinding created[] = {{kEvCreated, onTestCreated}};
    static WindowDef def{
        kTestWindow, 0x19010001, "测试窗口", 50, 50, 420, 320, controls.data(), static_cast<int32_t>(controls.size()),
        created,     1};
    return def;
}

const WindowDef& modalDef() {
    static const EventBinding tick[] = {{kEvChanged, onModalTick}};
    static const EventBinding created[] = {{kEvCreated, onModalCreated}};
    // The lambda builds the one timer control once and binds its tick to onModalTick under
    // kEvChanged.
    static ControlDef controls[] = {[] {
        ControlDef d = row(kModalTimer, "时钟1", kTimer, 0, 0, 26, 26);
        d.events = tick;
        d.eventCount = 1;
        return d;
    }()};
    static WindowDef def{kModalWindow, 0x19010002, "导入文件名列表", 60, 60, 307, 293, controls, 1, created, 1};
    return def;
}

// ---- fixture --------------------------------------------------------------------------------------

bool haveDisplay() {
    // Creating even a 1×1 popup fails when there is no display.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
}

// Ends a message loop that a broken test would leave running.
void CALLBACK giveUp(HWND, UINT, UINT_PTR id, DWORD) {
    // Kills its own timer first, so the failure is added only once; the modal window closes before
    // the main one.
    KillTimer(nullptr, id);
    ADD_FAILURE() << "the message loop did not end by itself";
    if (BuiltWindow* w = findWindow(kModalWindow)) w->close();
    if (BuiltWindow* w = findWindow(kTestWindow)) w->close();
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
        test::recordHost();
        fillSlots(slots_);
        bindSlots(&slots_);
        // Registers the common control classes, among them the date picker and tab classes that
        // the definition uses.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        // Reset before openWindow, since the created handler runs while the window opens and must
        // leave g.created at 1.
        g = Record{};
        window = openWindow(testDef());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (BuiltWindow* w = findWindow(kTestWindow)) w->close();
        // The main window's end posts a quit message; the next test starts clean.
        MSG msg;
        // Drains everything still queued, including the quit message posted when the main window
        // ended.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        collectClosedWindows();
    }
    HWND h(uint32_t id) { return window->control(id)->hwnd(); }
    void runLoop() {
        // A 10-second thread timer whose callback giveUp, run by the loop, closes the windows if
        // the test never does.
        UINT_PTR guard = SetTimer(nullptr, 0, 10000, giveUp);
        messageLoop();
        KillTimer(nullptr, guard);
    }
    std::string textProperty(uint32_t id, uint32_t property) {
        Value v = window->readProperty(id, property);
        std::string s = textOf(v);
        // An empty text must still come back as a real block, which is then released.
        EXPECT_NE(v.low, 0u) << "a text property is always a new text";
        release(reinterpret_cast<void*>(v.low));
        return s;
    }
    ServiceSlots slots_{};
    BuiltWindow* window = nullptr;
};

RECT clientRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // Turns the screen rectangle into the parent's client coordinates, treating the RECT as two
    // POINTs.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring windowText(HWND h) {
    wchar_t buffer[256] = L"";
    GetWindowTextW(h, buffer, 256);
    return buffer;
}

// ---- tests ---------------------------------------------------------------------------------------

TEST_F(Windows, ControlsStandAtTheirPlacesInsideTheirContainers) {
    struct Case {
        uint32_t id;
        const char* what;
        RECT place;
        const wchar_t* caption;
    } cases[] = {
        {kGroup, "group box", {10, 10, 210, 110}, L"分组"},
        {kRadioB, "radio in the group box", {110, 30, 190, 50}, L"乙"},
        {kEdit, "edit in the group box", {20, 60, 140, 80}, L"12:00:00"},
        {kCheck0, "check box on page 0 of the tab box", {20, 140, 100, 160}, L"页零"},
        {kInShape, "check box in the shape box", {328, 128, 376, 152}, L"只读"},
        {kLabelId, "label", {220, 40, 320, 60}, L"标签"},
        {kButtonId, "button", {320, 10, 380, 34}, L"按钮"},
    };
    for (const Case& c : cases) {
        RECT r = clientRect(h(c.id));
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.place.left, c.place.top, c.place.right, c.place.bottom}))
            << c.what;
        EXPECT_EQ(windowText(h(c.id)), c.caption) << c.what;
    }
    EXPECT_EQ(windowText(window->hwnd()), L"测试窗口");
    RECT outer;
    GetWindowRect(window->hwnd(), &outer);
    // The definition's 420 × 320 is the outer size, frame and caption included.
    EXPECT_EQ(outer.right - outer.left, 420) << "the definition gives the outer size";
    EXPECT_EQ(outer.bottom - outer.top, 320);
}

TEST_F(Windows, AControlShowsOnlyWhenItsContainersAndPageDo) {
    auto shown = [&](uint32_t id) { return IsWindowVisible(h(id)) != 0; };
    EXPECT_TRUE(shown(kCheck0));
    // Page 0 is current at the start, so page 1 and its check box are hidden.
    EXPECT_FALSE(shown(kPage1));
    EXPECT_FALSE(shown(kCheck1)) << "page 1's controls wait for their page";

    // Switching pages shows page 1's group box and controls and hides page 0's.
    window->writeProperty(kTabs, kPropPage, integer(1));
    EXPECT_TRUE(shown(kPage1));
    EXPECT_TRUE(shown(kCheck1));
    EXPECT_FALSE(shown(kCheck0));
    EXPECT_EQ(asInt(window->readProperty(kTabs, kPropPage)), 1);

    // Hiding a container hides its children on screen while each child's own visible property
    // stays true.
    window->writeProperty(kGroup, kPropVisible, logical(false));
    EXPECT_FALSE(shown(kRadioA));
    EXPECT_FALSE(shown(kEdit));
    EXPECT_TRUE(shown(kRadioOutside));
    EXPECT_TRUE(asBool(window->readProperty(kEdit, kPropVisible))) << "the edit's own flag is unchanged";

    window->writeProperty(kGroup, kPropVisible, logical(true));
    window->writeProperty(kTabs, kPropPage, integer(0));
    EXPECT_TRUE(shown(kEdit));
    EXPECT_TRUE(shown(kCheck0));
    EXPECT_FALSE(shown(kCheck1));
}

TEST_F(Windows, ARadioIsCheckedAloneInItsOwnContainer) {
    Form form(testDef());
    form.setChecked("单选框1", true);
    form.setChecked("单选框3", true);
    // BM_CLICK checks radio B, runs its click handler once and unchecks radio A of the same group
    // box; radio 3 belongs to the window itself.
    SendMessageW(h(kRadioB), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.checked("单选框2"));
    EXPECT_FALSE(form.checked("单选框1"));
    EXPECT_TRUE(form.checked("单选框3")) << "a radio of another container keeps its state";
    EXPECT_EQ(g.clicksB, 1);

    form.setChecked("单选框1", true);
    EXPECT_FALSE(form.checked("单选框2")) << "checking by property also unchecks the group";
}

TEST_F(Windows, PropertiesReadBackWhatWasWritten) {
    Form form(testDef());
    form.setText("编辑框", "替换为 abc");
    EXPECT_EQ(form.text("编辑框"), "替换为 abc");
    form.setText("标签1", "总文件数:");
    EXPECT_EQ(form.text("标签1"), "总文件数:");
    EXPECT_EQ(windowText(h(kLabelId)), L"总文件数:");
    form.setText("按钮1", "确定");
    EXPECT_EQ(form.text("按钮1"), "确定");

    EXPECT_EQ(form.currentItem("组合框1"), 0);
    EXPECT_EQ(form.comboText("组合框1"), "所有文件");
    form.setCurrentItem("组合框1", 2);
    EXPECT_EQ(form.comboText("组合框1"), "*.mp3");
    // Text set on the combo need not match any item.
    form.setTextProperty("组合框1", kPropComboText, "*.jpg");  // typed text of one's own
    EXPECT_EQ(form.comboText("组合框1"), "*.jpg");

    form.setChecked("选择框1", true);
    EXPECT_TRUE(form.checked("选择框1"));
    form.setDisabled("选择框1", true);
    EXPECT_TRUE(form.disabled("选择框1"));
    // The disabled property shows in the real window's enabled state.
    EXPECT_FALSE(IsWindowEnabled(h(kCheck0)));

    form.setBackColour("编辑框", kWhite);
    EXPECT_EQ(static_cast<uint32_t>(form.property("编辑框", kPropBackColour)), kWhite);
    form.setTextColour("标签1", 0xFF);
    EXPECT_EQ(form.property("标签1", kPropTextColour), 0xFF);
    form.setDisplayMode("高级选择夹1", 1);
    EXPECT_EQ(form.property("高级选择夹1", kPropDisplayMode), 1);

    Ctl date = form.ctl("日期框1");
    // Writes 2006-01-02 and reads it back; the hour must be 0.
    slots().writeProperty(date.window, date.id, kPropValue, -1, dateTime(toDateTime(DateParts{2006, 1, 2})));
    DateParts got = fromDateTime(asDouble(slots().readProperty(date.window, date.id, kPropValue, -1)));
    EXPECT_EQ(std::vector<int>({got.year, got.month, got.day, got.hour}), std::vector<int>({2006, 1, 2, 0}));

    // No selection at the start gives an empty text.
    EXPECT_EQ(textProperty(kEdit, kPropSelText), "");
    form.setText("编辑框", "");
    EXPECT_EQ(textProperty(kEdit, kPropText), "");

    // As with writing, the window's id as the control id reads the window's own caption.
    Value caption = slots().readProperty(kTestWindow, kTestWindow, kPropCaption, -1);
    EXPECT_EQ(takeText(caption), "测试窗口");
}

TEST_F(Windows, ADropDownListIsEmptiedAndFilledAgain) {
    Form form(testDef());
    HWND combo = h(kCombo);
    form.clearItems("组合框1");
    // Clearing empties both the list and the shown text.
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(form.comboText("组合框1"), "") << "the list's text goes with it";
    for (const char* item : {"1", "01", "序号"}) form.addItem("组合框1", item);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    form.setCurrentItem("组合框1", 2);
    // addItem appends: index 2 is the third added, "序号".
    EXPECT_EQ(form.comboText("组合框1"), "序号") << "appended at the end, in order";
    form.setCurrentItem("组合框1", 0);
    EXPECT_EQ(form.comboText("组合框1"), "1");
}

TEST_F(Windows, EditSelectionCountsGbkBytes) {
    Form form(testDef());
    // In GBK each of the two characters takes 2 bytes, so "ab" starts at byte 4; bytes 2 to 3 are
    // "们", and putting "X" in that selection gives "我Xab".
    form.setText("编辑框", "我们ab");
    form.setProperty("编辑框", kPropSelStart, 4);
    form.setProperty("编辑框", kPropSelLength, 2);
    EXPECT_EQ(form.textProperty("编辑框", kPropSelText), "ab");
    EXPECT_EQ(form.property("编辑框", kPropSelStart), 4);

    form.setProperty("编辑框", kPropSelStart, 2);
    form.setProperty("编辑框", kPropSelLength, 2);
    EXPECT_EQ(form.textProperty("编辑框", kPropSelText), "们");
    EXPECT_EQ(form.property("编辑框", kPropSelLength), 2);
    form.setTextProperty("编辑框", kPropSelText, "X");
    EXPECT_EQ(form.text("编辑框"), "我Xab");
}

TEST_F(Windows, ContentChangeFiresOnlyOnceTheWindowIsBuilt) {
    // The text given while the window is built must not count as a change.
    EXPECT_EQ(g.changes, 0) << "the initial text is not a change";
    SetWindowTextW(h(kEdit), L"13:00:00");
    EXPECT_EQ(g.changes, 1);
}

TEST_F(Windows, ARefusedKeySwallowsItsCharacterAndMouseEventsCarryTheirPlace) {
    HWND edit = h(kEdit);
    SetWindowTextW(edit, L"");
    // The handler refuses 'A', so the WM_CHAR that follows is dropped.
    SendMessageW(edit, WM_KEYDOWN, 'A', 0);
    SendMessageW(edit, WM_CHAR, 'a', 0);
    EXPECT_EQ(windowText(edit), L"") << "the refused key's character never arrives";
    EXPECT_EQ(g.lastArgs.at(0), 'A');

    SendMessageW(edit, WM_KEYDOWN, 'B', 0);
    SendMessageW(edit, WM_CHAR, 'b', 0);
    EXPECT_EQ(windowText(edit), L"b");

    // Mouse arguments are x, y and the key flags from wParam, here 5, 7 and MK_LBUTTON | MK_SHIFT.
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 7));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
    EXPECT_EQ(g.lastArgs, (std::vector<int32_t>{5, 7, MK_LBUTTON | MK_SHIFT}));
    // The refusing right-button handler still receives its arguments.
    SendMessageW(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(g.lastArgs, (std::vector<int32_t>{3, 4, MK_RBUTTON}));
}

TEST_F(Windows, TabFollowsTheDefinitionsOrderAndStopsOnceInARadioGroup) {
    Form form(testDef());
    // With radio B checked, the group's single Tab stop is radio B, not radio A.
    form.setChecked("单选框2", true);
    SetFocus(h(kButtonId));
    // Skipped: the group box, the tab box and its pages, the label, the shape, the dialog, radio A
    // and the hidden page 1's check box.
    std::vector<uint32_t> order = {kRadioB, kEdit, kMemo, kRadioOutside, kCheck0, kButtonId, kCombo, kDate, kInShape};
    std::vector<uint32_t> got;
    for (size_t i = 0; i < order.size(); ++i) {
        window->moveFocus(1);
        uint32_t at = 0;
        // A control counts as focused when it or one of its children holds the focus, as with a
        // combo box's edit part.
        for (auto& c : window->controls())
            if (c->hwnd() && (c->hwnd() == GetFocus() || IsChild(c->hwnd(), GetFocus()))) at = c->def().id;
        got.push_back(at);
    }
    // From the button: one round, wrapping past the end, back to the button.
    std::rotate(order.begin(), order.begin() + 6, order.end());
    EXPECT_EQ(got, order);

    window->moveFocus(-1);
    // One step back from the button is page 0's check box.
    EXPECT_EQ(GetFocus(), h(kCheck0)) << "Shift+Tab goes back";
}

// Notes every menu loop of this thread (the edit's own menu asks for no
// notifications, so the loop's message filter is the place) and ends it.
bool g_menuEntered = false;
// MSGF_MENU means a menu's modal loop is filtering messages; EndMenu ends that loop so the sending
// call returns.
LRESULT CALLBACK watchMenus(int code, WPARAM wp, LPARAM lp) {
    if (code == MSGF_MENU) {
        g_menuEntered = true;
        EndMenu();
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(Windows, ARefusedRightButtonShowsNoContextMenu) {
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, watchMenus, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    auto rightClick = [](HWND edit) {
        g_menuEntered = false;
        // Ticks give a menu loop messages to read, so that the filter runs.
        UINT_PTR ticks = SetTimer(nullptr, 0, 10, nullptr);
        SendMessageW(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
        SendMessageW(edit, WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
        POINT at{3, 4};
        ClientToScreen(edit, &at);
        // The edit's own menu comes from WM_CONTEXTMENU, which carries screen coordinates.
        SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(at.x, at.y));
        KillTimer(nullptr, ticks);
        return g_menuEntered;
    };
    // The edit is refused twice, so the second call shows that the refusal does not wear off after
    // one use.
    EXPECT_TRUE(rightClick(h(kMemo))) << "an edit without a handler shows its menu";
    EXPECT_FALSE(rightClick(h(kEdit))) << "the handler returned false";
    EXPECT_FALSE(rightClick(h(kEdit))) << "and again";
    UnhookWindowsHookEx(hook);
}

HMENU g_popped = nullptr;
LRESULT CALLBACK watchPopups(int code, WPARAM wp, LPARAM lp) {
    auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
    // WM_INITMENUPOPUP reaches the owner's procedure with the menu about to pop up in wParam.
    if (code == HC_ACTION && m->message == WM_INITMENUPOPUP) g_popped = reinterpret_cast<HMENU>(m->wParam);
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(Windows, APopupMenuIsTheBarMenuHoldingTheItem) {
    HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, watchMenus, nullptr, GetCurrentThreadId());
    HHOOK calls = SetWindowsHookExW(WH_CALLWNDPROC, watchPopups, nullptr, GetCurrentThreadId());
    HMENU file = GetSubMenu(GetMenu(window->hwnd()), 0);
    for (uint32_t item : {kMenuFile, kMenuQuit}) {
        g_popped = nullptr;
        UINT_PTR ticks = SetTimer(nullptr, 0, 10, nullptr);
        // Both the bar item and an item inside it must pop up the same File menu.
        rt::popupMenu(kTestWindow, item);
        KillTimer(nullptr, ticks);
        EXPECT_EQ(g_popped, file) << "item " << std::hex << item;
    }
    UnhookWindowsHookEx(calls);
    UnhookWindowsHookEx(filter);
}

TEST_F(Windows, TheTabKeyAndTheMultiLineEditsTabMoveTheFocus) {
    SetFocus(h(kEdit));
    // Posted, so the loop delivers them: Tab in the edit moves to the memo, the memo's Tab moves
    // on to the outside radio, and WM_CLOSE then ends the loop.
    PostMessageW(h(kEdit), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(h(kMemo), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    runLoop();
    EXPECT_EQ(g.outsideFocused, 1) << "edit, then the multi-line edit, then the radio after it";
}

TEST_F(Windows, TheFileDialogSplitsItsFilterAfterWidening) {
    ScratchFolder dir;
    std::string chosen = dir / "運.txt";
    ASSERT_TRUE(Win32Files().write(chosen, "x"));
    Form form(testDef());
    // "億" is 83 7C: its trail byte is "|".
    form.setTextProperty("通用对话框1", kPropBackColour, "億文件(*.txt)|*.txt|所有文件|*.*");

    std::wstring firstType;
    // A second thread plays the user while the dialog runs on this thread: it polls up to 500
    // times at 20 ms for a visible #32770 window of this process, reads the first file type, types
    // the path and presses OK.
    std::thread user([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && !dialog; ++i, Sleep(20)) {
            HWND w = nullptr;
            while ((w = FindWindowExW(nullptr, w, L"#32770", nullptr)) != nullptr) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == GetCurrentProcessId() && IsWindowVisible(w)) dialog = w;
            }
        }
        // If no dialog appears, firstType stays empty and the checks below fail.
        if (!dialog) return;
        wchar_t item[128] = L"";
        SendDlgItemMessageW(dialog, cmb1, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
        firstType = item;
        HWND name = GetDlgItem(dialog, edt1);
        // The file name box is edt1 in one dialog style and cmb13 in the other.
        if (!name) name = GetDlgItem(dialog, cmb13);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(chosen).c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Value dialogCtl = form.ctl("通用对话框1").value();
    bool ok = asBool(slots().coreCommand(kCmdOpenFileDialog, 1, &dialogCtl));
    user.join();
    EXPECT_EQ(firstType, L"億文件(*.txt)");
    EXPECT_TRUE(ok);
    EXPECT_EQ(form.textProperty("通用对话框1", kPropValue), chosen);
}

TEST_F(Windows, ChoosingAnItemShowsItsTextToTheHandler) {
    HWND combo = h(kCombo);
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    SetWindowTextW(combo, L"所有文件");  // what the edit part still shows mid-change
    // The handler must see the chosen item's text, "*.mp3", not the text still in the edit part.
    SendMessageW(window->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(g.comboTextSeen, "*.mp3");
}

TEST_F(Windows, TheMenuBarAndItsShortcutKey) {
    HMENU bar = GetMenu(window->hwnd());
    ASSERT_NE(bar, nullptr);
    // One bar item; its menu holds refresh, a separator and quit.
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    wchar_t caption[64];
    GetMenuStringW(file, 0, caption, 64, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"刷新\tF5");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    // Asking for the bar item itself gives its own menu.
    EXPECT_EQ(window->menuHolding(kMenuFile), file) << "the menu on the bar pops up as itself";
    EXPECT_EQ(window->menuHolding(kMenuQuit), file);

    // F5 anywhere in the window runs "刷新", which here closes the window.
    PostMessageW(h(kEdit), WM_KEYDOWN, VK_F5, 0);
    runLoop();
    EXPECT_EQ(g.refreshes, 1);
    EXPECT_EQ(findWindow(kTestWindow), nullptr);
}

// So that what the created event sets up first (the skin) is in place when the
// window appears.
TEST_F(Windows, ALoadedWindowStaysHiddenUntilItsCreatedEventShowsIt) {
    EXPECT_EQ(g.created, 1);
    EXPECT_FALSE(g.visibleWhenCreated);
    EXPECT_TRUE(IsWindowVisible(window->hwnd()));
}

TEST_F(Windows, APumpDuringALongRunPaintsButStartsNothing) {
    // A click, a key, its character, a close and a dirty rectangle: pumpMessages must paint and
    // dispatch nothing else.
    PostMessageW(h(kButtonId), BM_CLICK, 0, 0);
    PostMessageW(h(kEdit), WM_KEYDOWN, 'B', 0);
    PostMessageW(h(kEdit), WM_CHAR, 'B', 0);
    PostMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    InvalidateRect(window->hwnd(), nullptr, TRUE);
    pumpMessages();
    EXPECT_EQ(g.buttonClicks, 0);
    EXPECT_EQ(g.changes, 0);
    EXPECT_NE(findWindow(kTestWindow), nullptr);
    RECT dirty;
    EXPECT_FALSE(GetUpdateRect(window->hwnd(), &dirty, FALSE)) << "painted";
    // Nothing waits to run afterwards either.
    MSG msg;
    // The input was discarded, not left queued for later.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

TEST_F(Windows, ClosingTheMainWindowEndsTheMessageLoop) {
    PostMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    runLoop();
    EXPECT_EQ(findWindow(kTestWindow), nullptr);
}

TEST_F(Windows, AModalWindowHoldsItsOwnerUntilItCloses) {
    // The click runs onButton, whose showModal runs a nested loop until the timer closes the modal
    // window; onButton then closes the test window, which ends the outer loop.
    PostMessageW(h(kButtonId), BM_CLICK, 0, 0);
    runLoop();
    EXPECT_EQ(g.buttonClicks, 1);
    EXPECT_TRUE(g.ownerDisabledInModal);
    EXPECT_EQ(g.modalTicks, 1) << "the window went with the timer's first tick";
    EXPECT_TRUE(g.ownerEnabledAfterModal);
    EXPECT_EQ(findWindow(kModalWindow), nullptr);
}

}  // namespace
}  // namespace vel::win
