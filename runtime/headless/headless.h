// The headless runtime: the same thirteen slots as corelib.lbr, with windows
// and controls as in-memory property bags built from the window definitions,
// message boxes and file dialogs answered from a script, and everything shown
// recorded for the tests to assert on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/contract.h"
#include "runtime/files.h"

namespace vel::headless {

// Thrown out of the raise-error slot so that the program's code stops there.
struct RuntimeErrorRaised : std::runtime_error {
    explicit RuntimeErrorRaised(int32_t n) : std::runtime_error("runtime error"), number(n) {}
    int32_t number;
};

struct Shown {
    std::string text;
    std::string caption;  // "" when the program gave none
    uint32_t flags = 0;   // kMb* bits
    int32_t answer = 0;
};

// One control's state. Fields that a kind does not use stay at their defaults.
struct ControlState {
    const ControlDef* def = nullptr;
    bool visible = true;
    bool disabled = false;
    std::string text;          // edit content, label/button caption, combo text
    bool checked = false;
    int32_t currentItem = -1;  // drop-down box
    std::vector<std::string> items;
    int32_t page = 0;          // tab box
    int32_t displayMode = 0;
    uint32_t backColour = kDefaultColour;
    uint32_t textColour = kDefaultColour;
    int32_t selStart = 0, selLength = 0;  // edit box
    double date = 0;           // date picker
    int32_t period = 0;        // timer
    std::string address;       // web browser navigation address
    // report list
    std::vector<std::vector<std::string>> rows;  // cells, five (or the column count) per row
    std::vector<int32_t> images;
    std::vector<char> selected;
    int32_t currentRow = -1;
    std::string editedText;
    int32_t editingRow = -1;   // row whose in-place editor was opened, -1 none
    // status bar
    std::vector<std::string> parts;
    // directory tree
    std::string treePath;
};

struct WindowState {
    const WindowDef* def = nullptr;
    bool open = false;
    bool visible = false;
    std::map<std::string, ControlState> controls;  // by definition name
};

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
    void answerNext(int32_t answer);            // next message box's answer (kIdYes...)
    void answerFileDialog(const std::string& path);  // "" cancels
    void setRunFolder(const std::string& folder);    // no trailing "\"
    void setNow(double dateTime);
    // Declared external function number fn: `popped` is the number of argument
    // bytes the function removes from the stack (stdcall: 4 per argument);
    // a mismatch with the call makes slot 1 report an unbalanced stack.
    void setExternal(uint32_t fn, std::function<uint32_t(const uint32_t* args, uint32_t argc)> f,
                     uint32_t popped);
    // Runs when window `windowIndex` (image order) is shown modally, after its
    // created event; a window still open when it returns is closed.
    void onModal(int windowIndex, std::function<void(Runtime&)> script);

    // ---- acting as the user ------------------------------------------------------------
    ControlState& control(int windowIndex, const char* name);
    WindowState& window(int windowIndex);
    // A click: a check box toggles, a radio checks itself and unchecks the
    // others of its container, then the clicked event runs.
    void click(int windowIndex, const char* name);
    void chooseItem(int windowIndex, const char* name, int32_t item);  // drop-down
    void typeText(int windowIndex, const char* name, const std::string& s);  // edit / combo, fires changed
    void chooseMenu(int windowIndex, const char* caption);  // runs the item's handler
    void pickFolder(const std::string& path);  // main window tree: sets the path, fires changed
    // Main window file list: sets the selection (and current row) as the user
    // would, then fires selection changed.
    void selectRows(const std::vector<int32_t>& rows);
    // Finishes the in-place edit of `row` with `typed`, firing edit finished.
    void finishEdit(int32_t row, const std::string& typed);
    // Runs any event of any control; returns the handler's result (true when none).
    bool fire(int windowIndex, const char* name, int32_t event, EventArgs args = {});
    void tickTimers();  // every running timer of every open window fires once

    // ---- what the program did ----------------------------------------------------------
    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<int32_t>& errors() const { return errors_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    const std::vector<std::string>& shellOpened() const { return shellOpened_; }
    const std::vector<uint32_t>& popups() const { return popups_; }  // menu item ids
    const std::vector<int>& modalsShown() const { return modals_; }  // window indices
    std::string focused() const { return focused_; }  // "window:control" of the last focus
    std::vector<std::string> externalCalls() const;

    // Internal: the slot implementations reach the running instance here.
    static Runtime* current();
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::vector<Shown> shown_;
    std::vector<int32_t> errors_;
    std::vector<std::string> urls_;
    std::vector<std::string> shellOpened_;
    std::vector<uint32_t> popups_;
    std::vector<int> modals_;
    std::string focused_;
};

// Files kept in memory, with Windows' rules: names compare without regard to
// ASCII case, a rename never replaces an existing entry, wildcards * and ?.
class MemoryFiles : public Files {
public:
    void addFolder(const std::string& path, double modified = 0);
    void addFile(const std::string& path, const std::string& data = "", double modified = 0);
    // ... plus the Files interface
    bool exists(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool read(const std::string& path, std::string& data) override;
    bool write(const std::string& path, const std::string& data) override;
    bool replace(const std::string& from, const std::string& to) override;
    double modified(const std::string& path) override;
    int32_t size(const std::string& path) override;
    int32_t attributes(const std::string& path) override;
    bool setAttributes(const std::string& path, uint32_t attributes) override;
    std::unique_ptr<FileSearch> search(const std::string& pattern, uint32_t filter) override;

    struct Entry {
        bool folder = false;
        std::string data;
        double modified = 0;
        uint32_t attributes = 0;
        uint64_t order = 0;  // creation order: the enumeration order
    };
    // Full paths in their stored case, in creation order (for assertions).
    std::vector<std::string> list(const std::string& folder) const;

private:
    std::map<std::string, std::pair<std::string, Entry>> entries_;  // key: upper-cased path
    uint64_t serial_ = 0;
};

}  // namespace vel::headless
