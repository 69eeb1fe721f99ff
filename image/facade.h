// A typed facade over the service slots, so that handlers read like the
// behaviour they implement and never build value triples by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/contract.h"
#include "image/value.h"

namespace vel {

// The slots the program calls through; the runtime fills them at load.
ServiceSlots& slots();
void bindSlots(ServiceSlots* s);

// ---- values the runtime returned ---------------------------------------------

// Takes a text the runtime returned: copies it and releases the original.
std::string takeText(const Value& v);
// Takes a byte array the runtime returned: copies and releases.
std::string takeBytes(const Value& v);

// ---- runtime errors -----------------------------------------------------------

[[noreturn]] void raise(int32_t error);
// The same, saying what the error concerns (a control's name...).
[[noreturn]] void raise(int32_t error, const std::string& detail);

// ---- controls -------------------------------------------------------------------

struct Ctl {
    uint32_t window = 0;
    uint32_t id = 0;
    uint32_t kind = 0;
    Value value() const;
};

// One window's controls, looked up by their definition names.
class Form {
public:
    explicit Form(const WindowDef& def) : def_(&def) {}
    // An unknown name is a bug in the program: it raises kErrUnknownName
    // naming it, in every build.
    Ctl ctl(const char* name) const;
    // The control's row in the window's definition: its page, its items...
    // An unknown name raises as ctl() does.
    const ControlDef& definition(const char* name) const;
    uint32_t id() const { return def_->id; }
    const WindowDef& def() const { return *def_; }

    std::string text(const char* name) const;  // edit content, label caption
    void setText(const char* name, const std::string& s) const;
    std::string comboText(const char* name) const;
    int32_t currentItem(const char* name) const;
    void setCurrentItem(const char* name, int32_t i) const;
    void clearItems(const char* name) const;                        // drop-down list, and its text
    void addItem(const char* name, const std::string& item) const;  // at the end
    bool checked(const char* name) const;
    double date(const char* name) const;  // a date box's value, a date-time
    void setChecked(const char* name, bool on) const;
    bool disabled(const char* name) const;
    void setDisabled(const char* name, bool on) const;
    void setVisible(const char* name, bool on) const;  // name null: the window
    void setBackColour(const char* name, uint32_t colour) const;
    void setTextColour(const char* name, uint32_t colour) const;
    int32_t page(const char* name) const;
    void setPage(const char* name, int32_t page) const;
    void setDisplayMode(const char* name, int32_t mode) const;
    int32_t property(const char* name, uint32_t prop) const;
    void setProperty(const char* name, uint32_t prop, int32_t v) const;
    std::string textProperty(const char* name, uint32_t prop) const;
    void setTextProperty(const char* name, uint32_t prop, const std::string& s) const;
    void focus(const char* name) const;

private:
    const WindowDef* def_;
};

// The file list and its status bar.
class ReportList {
public:
    explicit ReportList(Ctl c) : c_(c) {}
    void clear() const;
    int32_t appendRow(const char* title, int32_t image) const;
    // Appends the block's rows in one command and empties it; returns the
    // index of the first.
    int32_t appendRows(RowBlock& rows) const;
    void setCell(int32_t row, int32_t column, const char* s) const;
    void setCell(int32_t row, int32_t column, const std::string& s) const { setCell(row, column, s.c_str()); }
    std::string cell(int32_t row, int32_t column) const;
    int32_t rowCount() const;
    bool isSelected(int32_t row) const;
    void setSelected(int32_t row, bool on) const;
    std::vector<int32_t> selectedRows() const;
    int32_t selectedCount() const;
    void selectAll() const;
    void selectNone() const;
    int32_t invert() const;
    int32_t currentRow() const;
    void startEdit(int32_t row) const;
    std::string editedText() const;
    void focus() const;
    // Row order[i] becomes row i, cells, picture and selection with it; false
    // when `order` does not name every row once (nothing moves then).
    bool reorder(const std::vector<int32_t>& order) const;
    // The header of `column` shows the sort: 1 up, -1 down; 0 clears them all.
    void setSortMark(int32_t column, int32_t direction) const;

private:
    Ctl c_;
};

class StatusBar {
public:
    explicit StatusBar(Ctl c) : c_(c) {}
    void setText(int32_t part, const std::string& s) const;
    std::string text(int32_t part) const;

private:
    Ctl c_;
};

// ---- commands outside the controls -------------------------------------------------

namespace rt {
int32_t messageBox(const std::string& text, uint32_t flags, const char* caption = nullptr);
bool ask(const std::string& question);    // Yes/No, question icon: true for Yes
void notice(const std::string& message);  // information icon, OK
void refuse(const std::string& message);  // error icon, OK

bool fileExists(const std::string& path);
// 0 when renamed, else the system's error code (SystemError). Never replaces
// an existing entry.
uint32_t renameFile(const std::string& from, const std::string& to);
bool deleteFile(const std::string& path);
std::string readFile(const std::string& path);
// The whole file into `data` ("" when unreadable); false, and nothing read,
// when it holds more than `limit` bytes.
bool readFileUpTo(const std::string& path, size_t limit, std::string& data);
bool writeFile(const std::string& path, const std::string& data);
bool replaceFile(const std::string& from, const std::string& to);
double fileTime(const std::string& path);
int32_t fileSize(const std::string& path);
bool setAttributes(const std::string& path, uint32_t attributes);
// The entry's name in the case the disk keeps it, "" when there is none.
std::string storedName(const std::string& path);
std::string runFolder();
double now();
uint32_t ticks();     // milliseconds on a steady clock
void pumpMessages();  // paints and timers during a long run; input is refused

void showModal(uint32_t window);
void closeWindow(uint32_t window);
void popupMenu(uint32_t window, uint32_t menuItem);
// Shows a common file dialog as an open dialog: true when a file was chosen.
bool openFileDialog(Ctl dialog);
[[noreturn]] void endProgram(int32_t code);

std::string treePath(Ctl tree);
bool rereadTree(Ctl tree);  // true when the chosen folder moved up: it was gone
bool openUrl(const std::string& address);
// "" when the shell opened the path, else the system's reason.
std::string shellOpen(const std::string& path);
// The outgoing mail service: one connection, then one mail on it. The send
// gives "" when the server accepted the mail, else why not.
bool mailConnect(const std::string& host, int32_t port, const std::string& user, const std::string& password);
std::string mailSend(const std::string& subject, const std::string& body, const std::string& to,
                     const std::string& from);
// A file's ID3 tag fields, title first and artist second: kTagV1Fields of
// version 1, kTagV2Fields of version 2; empty texts when there is no tag.
std::vector<std::string> readTagV1(const std::string& path);
std::vector<std::string> readTagV2(const std::string& path);
bool playMp3(const std::string& path);

// Calls declared external function number `fn`; raises the stack error
// itself. Returns false when the function could not be bound at load.
bool callExternal(uint32_t fn, const std::vector<uint32_t>& args, uint32_t* result = nullptr);

// A file kept open for writing at its end, closed with the object. A run's
// journal grows through one: a write per batch, no open per write.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile() { close(); }
    // Created when missing; `fresh` empties it first.
    bool open(const std::string& path, bool fresh);
    bool append(const std::string& data) const;  // in one write
    bool flush() const;                          // to the disk itself
    void close();
    bool isOpen() const { return id_ != 0; }

private:
    int32_t id_ = 0;  // the runtime's number for the file, 0 when none is open
};

// Folder enumeration: one search at a time per object. The runtime hands
// the entries over a block at a time; a name returned stays valid until the
// next call.
class Finder {
public:
    Finder() = default;
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;
    ~Finder() { end(); }
    // The first entry under the pattern and attribute filter (kFind*), then
    // the next ones: the entry's name, "" when there are no more.
    const std::string& first(const std::string& pattern, uint32_t filter, FoundEntry* entry = nullptr);
    const std::string& next(FoundEntry* entry = nullptr);
    void end();

private:
    // The next block of entries for the search going on, or a new search's
    // first when given a pattern. False when there are no more.
    bool fetch(const Value& pattern, uint32_t filter);
    void releaseBlock();

    int32_t state_ = 0;      // the runtime's search, 0 when none is open
    void* block_ = nullptr;  // the runtime's byte array being read
    size_t at_ = 0;          // where in it the next entry starts
    std::string name_;       // the name returned last
};
}  // namespace rt

}  // namespace vel
