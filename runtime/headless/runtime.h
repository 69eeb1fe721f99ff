// The headless runtime: the same thirteen slots as corelib.lbr, with windows
// and controls as in-memory property bags built from the window definitions,
// message boxes and file dialogs answered from a script, and everything shown
// recorded for the tests to assert on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/contract.h"
#include "runtime/files.h"
#include "runtime/list_model.h"

namespace vel::headless {

// Thrown out of the raise-error slot so that the program's code stops there.
struct RuntimeErrorRaised : std::runtime_error {
    explicit RuntimeErrorRaised(int32_t n) : std::runtime_error("runtime error"), number(n) {}
    int32_t number;
};

// A message box the program showed. The answer is the next queued by
// answerNext(), else kIdOk for an OK box and kIdYes for a Yes/No box.
struct Shown {
    std::string text;
    std::string caption;  // "" when the program gave none
    uint32_t flags = 0;   // kMb* bits
    int32_t answer = 0;
};

// One control's state, built from its ControlDef: caption -> text, items ->
// items (list column titles; status parts are also copied to `parts`),
// initial -> currentItem (drop-down, -1 none), period (timer) or checked
// (check box, radio: non-zero checked). Fields that a kind does not use stay
// at their defaults. A file dialog keeps its chosen file name in `text` and
// its filter in `filter`.
struct ControlState {
    const ControlDef* def = nullptr;
    bool visible = true;
    bool disabled = false;
    std::string text;  // edit content, label/button caption, combo text
    bool checked = false;
    int32_t currentItem = -1;  // drop-down box
    std::vector<std::string> items;
    int32_t page = 0;  // tab box
    int32_t displayMode = 0;
    uint32_t backColour = kDefaultColour;
    uint32_t textColour = kDefaultColour;
    int32_t selStart = 0, selLength = 0;  // edit box
    double date = 0;                      // date picker
    int32_t period = 0;                   // timer
    std::string address;                  // web browser navigation address
    // report list: rows and selection are the model both runtimes share
    ListModel model;
    int32_t currentRow = -1;
    std::string editedText;
    int32_t editingRow = -1;  // row whose in-place editor was opened, -1 none
    // The header that shows the sort (kListSetSortMark), -1 none; 1 up, -1 down.
    int32_t sortColumn = -1;
    int32_t sortDirection = 0;
    // status bar
    std::vector<std::string> parts;
    // directory tree: the chosen folder's path, and how often the program
    // asked the tree to read the disk again (kTreeReread)
    std::string treePath;
    int32_t treeRereads = 0;
    // common file dialog
    std::string filter;

    // Copies of the report list's model, for assertions: the cells of each
    // row (as many as the list has columns), each row's picture, and a byte
    // per row, 1 when selected.
    std::vector<std::vector<std::string>> rows() const;
    std::vector<int32_t> images() const;
    std::vector<char> selected() const;
};

// What the program asked of the outgoing mail service.
struct MailConnect {
    std::string host;
    int32_t port = 0;
    std::string user, password;
};
struct MailSent {
    std::string subject, body, to, from;
};

// A window loaded with loadWindow starts hidden (its created handler shows
// it); a modal one is visible while shown. Closed windows keep their bags
// until the window is built again, so tests can look at them afterwards.
struct WindowState {
    const WindowDef* def = nullptr;
    bool open = false;
    bool visible = false;
    bool disabled = false;
    std::string caption;
    // True when a modal window was still open after its script and the
    // runtime closed it: the program did not close it itself.
    bool forcedClose = false;
    // By definition name; a control without a name (menu items may have
    // none) or with a repeated one is keyed "#" + its decimal id.
    std::map<std::string, ControlState> controls;
};

// Commands behave as the Win32 controls do where the program can tell:
// setting a report list row's selection fires the list's selection-changed
// event when the row's state changes; select all / none / invert fire it once
// when any row changed; writing an edit box's content fires its changed event
// when the content differs; writing checked to a radio unchecks the others of
// its container; setting a drop-down's item fires nothing. A text or byte
// array a command returns is a fresh block of this runtime's allocator.
// The directory tree is its chosen path only: re-reading it moves a chosen
// folder that is gone up to its nearest existing ancestor.
class Runtime {
public:
    // `files` serves every file command and the folder enumeration.
    explicit Runtime(Files& files);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Loads the image as corelib.lbr does (checks it, fills its slots, binds its
    // external functions) and runs its main routine. `script` runs inside the
    // message loop, with the main window built; when it returns the loop ends.
    // Returns the program's exit code; a raised runtime error ends the program
    // with it recorded in errors() and exit code -1.
    int32_t run(const ProgramImage& image, const std::function<void(Runtime&)>& script);

    // ---- what the program sees of the outside, set by the test ----------------
    void answerNext(int32_t answer);  // next message box's answer (kIdYes...)
    // Next file dialog's choice; "" cancels, and so does a dialog with none queued.
    void answerFileDialog(const std::string& path);
    void setRunFolder(const std::string& folder);  // no trailing "\"; default "C:\Vellorin"
    void setNow(double dateTime);                  // default 45292.5, 2024-01-01 12:00:00
    // Declared external function number fn: `popped` is the number of argument
    // bytes the function removes from the stack (stdcall: 4 per argument);
    // a mismatch with the call makes slot 1 report an unbalanced stack.
    void setExternal(uint32_t fn, std::function<uint32_t(const uint32_t* args, uint32_t argc)> f, uint32_t popped);
    // Runs when window `windowIndex` (image order) is shown modally, after its
    // created event. When it returns (or when there is none) and the window is
    // still open, its running timers fire once, as time passing would make
    // them; a window still open after that is closed (forcedClose).
    void onModal(int windowIndex, std::function<void(Runtime&)> script);

    // The mail service: `connect` runs when the program connects (the windows
    // can be looked at then) and says whether it succeeds; without one every
    // connect succeeds. Each send answers the next queued text, else "".
    void onMailConnect(std::function<bool(Runtime&)> connect);
    void answerMailSend(const std::string& failure);

    // ---- acting as the user ------------------------------------------------------------
    // The bags stay after run() returns. An unknown window or name, or a
    // window never built, throws std::logic_error: that is a test's mistake.
    ControlState& control(int windowIndex, const char* name);
    WindowState& window(int windowIndex);
    // The user's actions below throw std::logic_error on a window that is not
    // open. A program that ends (endProgram, a raised error) ends the script
    // there: run() returns.
    //
    // A click: a check box toggles, a radio checks itself and unchecks the
    // others of its container, then the clicked event runs. A disabled or
    // hidden control takes no click (nothing happens).
    void click(int windowIndex, const char* name);
    // Drop-down: sets the item and its text, fires the item-chosen event.
    void chooseItem(int windowIndex, const char* name, int32_t item);
    // Edit box: sets the content (caret at the end), fires changed. Drop-down:
    // sets its text only (current item -1); typing is not choosing an item,
    // so its event 0 does not run.
    void typeText(int windowIndex, const char* name, const std::string& s);
    // A key pressed in a control: fires its key-down event with the key's
    // virtual-key code. When the handler lets the key through, an edit box
    // edits as the Win32 one does for the keys tests use: a digit (main
    // keyboard or keypad), a letter (lower case) or space replaces the
    // selection; Backspace and Delete remove the selection, else the character
    // before or after the caret; Left and Right move the caret and drop the
    // selection. Returns the handler's result (true when none); a disabled or
    // hidden control takes no key (false).
    bool pressKey(int windowIndex, const char* name, int32_t key);
    void chooseMenu(int windowIndex, const char* caption);  // runs the item's handler
    void pickFolder(const std::string& path);               // main window tree: sets the path, fires changed
    // Main window file list: sets the selection (and current row) as the user
    // would, then fires selection changed.
    void selectRows(const std::vector<int32_t>& rows);
    // Finishes the in-place edit of `row` with `typed`: the edited text is
    // readable (kPropEditedText) while edit finished runs with the row index;
    // afterwards the row's title shows `typed`, as the list accepts every edit.
    void finishEdit(int32_t row, const std::string& typed);
    // Main window file list: a click on the header of `column` (from 0).
    void clickColumn(int32_t column);
    // Runs any event of any control (name null: the window's own); returns the
    // handler's result (true when none).
    bool fire(int windowIndex, const char* name, int32_t event, EventArgs args = {});
    void tickTimers();  // every running timer of every open window fires once

    // ---- what the program did ----------------------------------------------------------
    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<int32_t>& errors() const { return errors_; }
    // What each raised error concerns (a control's name...), "" when nothing was said.
    const std::vector<std::string>& errorDetails() const { return errorDetails_; }
    // The steady clock (kCmdTicks) moves by `ms` at every reading; 0 by default,
    // so that a run never looks long unless a test says so.
    void setClockStep(uint32_t ms) { clockStep_ = ms; }
    int32_t pumps() const { return pumps_; }  // message pumps during long runs
    const std::vector<std::string>& openedUrls() const { return urls_; }
    const std::vector<std::string>& shellOpened() const { return shellOpened_; }
    const std::vector<std::string>& played() const { return played_; }  // MP3 plays started, by path
    const std::vector<uint32_t>& popups() const { return popups_; }     // menu item ids
    const std::vector<int>& modalsShown() const { return modals_; }     // window indices
    const std::vector<MailConnect>& mailConnects() const { return mailConnects_; }
    const std::vector<MailSent>& mailsSent() const { return mailsSent_; }
    // The last control given the focus, as "<window index>:<control name>",
    // e.g. "0:超级列表框1"; "" before any. Moving the focus fires the
    // control's got-focus event (kEvFocus).
    std::string focused() const { return focused_; }
    // Names of the external functions the program called, in call order,
    // including calls that were unbalanced or missing.
    std::vector<std::string> externalCalls() const;
    // Why the last image was refused; "" when it was run.
    std::string refusal() const;
    // Blocks from this runtime's allocator not yet released: after a program's
    // reads every text it was given should be released again.
    int32_t liveAllocations() const;
    // Releases of addresses the allocator never handed out (ignored, counted).
    int32_t badReleases() const;
    bool cleanedUp() const;  // the registered clean-up routine has run
    int32_t fileDialogsShown() const;

    // Internal: the slot implementations reach the running instance here.
    static Runtime* current();
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::vector<Shown> shown_;
    std::vector<int32_t> errors_;
    std::vector<std::string> errorDetails_;
    uint32_t clockStep_ = 0;
    int32_t pumps_ = 0;
    std::vector<std::string> urls_;
    std::vector<std::string> shellOpened_;
    std::vector<std::string> played_;
    std::vector<uint32_t> popups_;
    std::vector<int> modals_;
    std::vector<MailConnect> mailConnects_;
    std::vector<MailSent> mailsSent_;
    std::string focused_;
};

}  // namespace vel::headless
