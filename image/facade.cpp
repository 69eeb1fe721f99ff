/*
 * Wraps the runtime's service slots in typed calls. Each control access, list command, file,
 * dialog, mail or tag command packs its arguments as Value triples and sends them through the slot
 * table that bindSlots stored. It then unpacks the result with asInt, asBool, asDouble, takeText
 * or takeBytes. Texts and byte arrays the runtime returns are copied at once and released, except
 * the block a Finder is still reading. bindSlots must run before anything else here, since every
 * call dereferences the stored slot pointer.
 */
#include "image/facade.h"

#include <cstring>

namespace vel {

namespace {
// The one slot table every function here goes through; it must be set by bindSlots before the
// first call.
ServiceSlots* g_slots = nullptr;

// The initializer list's elements sit in one contiguous array, so its begin and size serve as the
// argument vector. Its temporaries live only until the slot returns, so the runtime may use the
// argument pointers only during the call. core below does the same for the runtime's own commands.
Value call(uint32_t library, uint32_t command, std::initializer_list<Value> args) {
    return g_slots->libraryCommand(library, command, static_cast<uint32_t>(args.size()), args.begin());
}
Value core(uint32_t command, std::initializer_list<Value> args) {
    return g_slots->coreCommand(command, static_cast<uint32_t>(args.size()), args.begin());
}
}  // namespace

// There is no check here: this is valid only after bindSlots.
ServiceSlots& slots() { return *g_slots; }
void bindSlots(ServiceSlots* s) { g_slots = s; }

// A null pointer gives "" but is still handed to release. The copy stops at the first zero byte.
std::string takeText(const Value& v) {
    auto* p = reinterpret_cast<char*>(v.low);
    std::string s = p ? p : "";
    g_slots->release(p);
    return s;
}

// The content is copied by its length rather than up to a terminator, so zero bytes inside the
// array survive, unlike in takeText.
std::string takeBytes(const Value& v) {
    auto* block = reinterpret_cast<void*>(v.low);
    std::string s(byteArrayData(block));
    g_slots->release(block);
    return s;
}

// The detail reaches the runtime through the auxiliary slot before the numbered error is raised,
// so the two arrive in that order.
void raise(int32_t error, const std::string& detail) {
    Value v = text(detail);
    g_slots->auxiliary(kAuxErrorDetail, 1, &v);
    raise(error);
}

// This is declared noreturn, so callers such as Form::definition need no return after calling it.
void raise(int32_t error) {
    g_slots->raiseError(error);
    // The runtime ends the program; a test runtime throws. Never fall through.
    for (;;) g_slots->endProgram(-1);
}

// ---- controls ------------------------------------------------------------------

Value Ctl::value() const { return Value{window, id, kind}; }

// A linear search by exact byte comparison: the name must match the definition's bytes and case,
// and the first of two equal names wins. An unknown name is raised as the detail, which is why
// nothing follows the loop.
const ControlDef& Form::definition(const char* name) const {
    for (int i = 0; i < def_->controlCount; ++i) {
        const ControlDef& c = def_->controls[i];
        if (std::strcmp(c.name, name) == 0) return c;
    }
    raise(kErrUnknownName, name);
}

// The window id comes from the definition, while the control's id and kind come from its row.
// Every accessor below resolves its name this way on each call, with nothing cached.
Ctl Form::ctl(const char* name) const {
    const ControlDef& c = definition(name);
    return Ctl{def_->id, c.id, c.kind};
}

namespace {
// Property reads and writes use their own slots rather than a command, and every one here passes
// the same -1 as the fourth argument.
Value read(const Ctl& c, uint32_t prop) { return g_slots->readProperty(c.window, c.id, prop, -1); }
void write(const Ctl& c, uint32_t prop, Value v) { g_slots->writeProperty(c.window, c.id, prop, -1, v); }
}  // namespace

std::string Form::text(const char* name) const { return textProperty(name, kPropText); }
void Form::setText(const char* name, const std::string& s) const { setTextProperty(name, kPropText, s); }
std::string Form::comboText(const char* name) const { return textProperty(name, kPropComboText); }
int32_t Form::currentItem(const char* name) const { return property(name, kPropCurrentItem); }
void Form::setCurrentItem(const char* name, int32_t i) const { setProperty(name, kPropCurrentItem, i); }
// Clearing and appending items are core-library commands, not property writes.
void Form::clearItems(const char* name) const { call(kLibCore, kComboClear, {ctl(name).value()}); }
void Form::addItem(const char* name, const std::string& item) const {
    // The call is qualified because Form's own text member would otherwise hide the free function
    // text.
    call(kLibCore, kComboAppend, {ctl(name).value(), vel::text(item)});
}
// Booleans travel as logical values and come back through asBool.
bool Form::checked(const char* name) const { return asBool(read(ctl(name), kPropChecked)); }
double Form::date(const char* name) const { return asDouble(read(ctl(name), kPropValue)); }
void Form::setChecked(const char* name, bool on) const { write(ctl(name), kPropChecked, logical(on)); }
bool Form::disabled(const char* name) const { return asBool(read(ctl(name), kPropDisabled)); }
void Form::setDisabled(const char* name, bool on) const { write(ctl(name), kPropDisabled, logical(on)); }
void Form::setVisible(const char* name, bool on) const {
    // A null name addresses the window itself: the window's id stands as both window and control
    // id, with kind kWindow.
    Ctl c = name ? ctl(name) : Ctl{def_->id, def_->id, kWindow};
    write(c, kPropVisible, logical(on));
}
void Form::setBackColour(const char* name, uint32_t colour) const {
    // The cast keeps the bits: a colour of 0xFFFFFFFF travels as the integer -1.
    write(ctl(name), kPropBackColour, integer(static_cast<int32_t>(colour)));
}
void Form::setTextColour(const char* name, uint32_t colour) const {
    write(ctl(name), kPropTextColour, integer(static_cast<int32_t>(colour)));
}
int32_t Form::page(const char* name) const { return property(name, kPropPage); }
void Form::setPage(const char* name, int32_t page) const { setProperty(name, kPropPage, page); }
void Form::setDisplayMode(const char* name, int32_t mode) const { setProperty(name, kPropDisplayMode, mode); }
// This generic pair backs page, currentItem and display mode, and it reaches any other integer
// property by its number.
int32_t Form::property(const char* name, uint32_t prop) const { return asInt(read(ctl(name), prop)); }
void Form::setProperty(const char* name, uint32_t prop, int32_t v) const { write(ctl(name), prop, integer(v)); }
// takeText releases the runtime's copy, so the string returned belongs to the caller alone.
std::string Form::textProperty(const char* name, uint32_t prop) const { return takeText(read(ctl(name), prop)); }
void Form::setTextProperty(const char* name, uint32_t prop, const std::string& s) const {
    write(ctl(name), prop, vel::text(s));
}
void Form::focus(const char* name) const { core(kCmdSetFocus, {ctl(name).value()}); }

// ---- report list and status bar ------------------------------------------------------

void ReportList::clear() const { call(kLibUiExt, kListClear, {c_.value()}); }
int32_t ReportList::appendRow(const char* title, int32_t image) const {
    // The result is whatever integer the runtime gives for the append command.
    return asInt(call(kLibUiExt, kListAppendRow, {c_.value(), text(title), integer(image)}));
}
// The rows go as one byte array in a single command. The block is cleared after every call, so the
// caller can refill it for the next batch.
int32_t ReportList::appendRows(RowBlock& rows) const {
    int32_t first = asInt(call(kLibUiExt, kListAppendRows, {c_.value(), bytes(rows.block())}));
    rows.clear();
    return first;
}
void ReportList::setCell(int32_t row, int32_t column, const char* s) const {
    call(kLibUiExt, kListSetCell, {c_.value(), integer(row), integer(column), text(s)});
}
std::string ReportList::cell(int32_t row, int32_t column) const {
    return takeText(call(kLibUiExt, kListCell, {c_.value(), integer(row), integer(column)}));
}
int32_t ReportList::rowCount() const { return asInt(call(kLibUiExt, kListRowCount, {c_.value()})); }
bool ReportList::isSelected(int32_t row) const {
    return asBool(call(kLibUiExt, kListIsSelected, {c_.value(), integer(row)}));
}
void ReportList::setSelected(int32_t row, bool on) const {
    call(kLibUiExt, kListSetSelected, {c_.value(), integer(row), logical(on)});
}
std::vector<int32_t> ReportList::selectedRows() const {
    // The byte array is read as packed int32_t values in the machine's byte order. The division
    // drops a partial tail: 10 bytes give 2 rows.
    std::string raw = takeBytes(call(kLibUiExt, kListSelectedRows, {c_.value()}));
    std::vector<int32_t> rows(raw.size() / sizeof(int32_t));
    // memcpy avoids relying on the alignment of the string's bytes, and the empty test keeps it
    // from being called with an empty vector's data.
    if (!rows.empty()) std::memcpy(rows.data(), raw.data(), rows.size() * sizeof(int32_t));
    return rows;
}
int32_t ReportList::selectedCount() const { return asInt(call(kLibUiExt, kListSelectedCount, {c_.value()})); }
void ReportList::selectAll() const { call(kLibUiExt, kListSelectAll, {c_.value()}); }
void ReportList::selectNone() const { call(kLibUiExt, kListSelectNone, {c_.value()}); }
int32_t ReportList::invert() const { return asInt(call(kLibUiExt, kListInvert, {c_.value()})); }
int32_t ReportList::currentRow() const { return asInt(read(c_, kPropCurrentRow)); }
void ReportList::startEdit(int32_t row) const { call(kLibUiExt, kListStartEdit, {c_.value(), integer(row)}); }
std::string ReportList::editedText() const { return takeText(read(c_, kPropEditedText)); }
void ReportList::focus() const { core(kCmdSetFocus, {c_.value()}); }
bool ReportList::reorder(const std::vector<int32_t>& order) const {
    // The block holds kByteArrayHeader bytes followed by 4 bytes per index, so 3 rows need
    // kByteArrayHeader + 12. fillByteArray fills it in place, and the local vector outlives the
    // command.
    std::vector<uint8_t> block(kByteArrayHeader + order.size() * sizeof(int32_t));
    fillByteArray(block.data(), order.data(), order.size() * sizeof(int32_t));
    return asBool(call(kLibUiExt, kListReorder, {c_.value(), bytes(block.data())}));
}
void ReportList::setSortMark(int32_t column, int32_t direction) const {
    call(kLibUiExt, kListSetSortMark, {c_.value(), integer(column), integer(direction)});
}

void StatusBar::setText(int32_t part, const std::string& s) const {
    call(kLibUiExt, kStatusSetText, {c_.value(), integer(part), vel::text(s)});
}
std::string StatusBar::text(int32_t part) const {
    return takeText(call(kLibUiExt, kStatusText, {c_.value(), integer(part)}));
}

// ---- commands ---------------------------------------------------------------------------

namespace rt {

// A null caption goes as an omitted argument rather than an empty text. The order of arguments is
// message, caption, then flags.
int32_t messageBox(const std::string& message, uint32_t flags, const char* caption) {
    return asInt(core(kCmdMessageBox,
                      {text(message), caption ? text(caption) : omitted(), integer(static_cast<int32_t>(flags))}));
}
// Only kIdYes counts as yes; any other result from the box gives false.
bool ask(const std::string& question) { return messageBox(question, kMbYesNo | kMbIconQuestion) == kIdYes; }
void notice(const std::string& message) { messageBox(message, kMbOk | kMbIconInformation); }
void refuse(const std::string& message) { messageBox(message, kMbOk | kMbIconError); }

bool fileExists(const std::string& path) { return asBool(core(kCmdFileExists, {text(path)})); }
// Success gives 0. Only on failure is the last file error fetched, and a zero code becomes
// UINT32_MAX, so every failure still reads as nonzero.
uint32_t renameFile(const std::string& from, const std::string& to) {
    // The code is asked for only when there is one: a run renames thousands.
    if (asBool(core(kCmdRenameFile, {text(from), text(to)}))) return 0;
    auto code = static_cast<uint32_t>(asInt(core(kCmdLastFileError, {})));
    return code != 0 ? code : UINT32_MAX;  // a refusal stays one, whatever the runtime says of it
}
bool deleteFile(const std::string& path) { return asBool(core(kCmdDeleteFile, {text(path)})); }
std::string readFile(const std::string& path) { return takeBytes(core(kCmdReadFile, {text(path)})); }
bool readFileUpTo(const std::string& path, size_t limit, std::string& data) {
    constexpr size_t kMostInt = 0x7FFFFFFF;
    // The command takes a signed 32-bit count, so the limit is clamped: a limit of 4 GiB asks for
    // at most 2,147,483,647 bytes.
    Value v = core(kCmdReadFileUpTo, {text(path), integer(static_cast<int32_t>(limit < kMostInt ? limit : kMostInt))});
    // Any result that is not a byte array counts as too large or unreadable, and the caller's data
    // is emptied then.
    if (v.type != kByteArray) {
        data.clear();
        return false;
    }
    data = takeBytes(v);
    return true;
}
bool writeFile(const std::string& path, const std::string& data) {
    // makeByteArray gives the header and content in a vector that lives until the command returns.
    std::vector<uint8_t> block = makeByteArray(data);
    return asBool(core(kCmdWriteFile, {text(path), bytes(block.data())}));
}
bool replaceFile(const std::string& from, const std::string& to) {
    return asBool(core(kCmdReplaceFile, {text(from), text(to)}));
}
double fileTime(const std::string& path) { return asDouble(core(kCmdFileTime, {text(path)})); }
int32_t fileSize(const std::string& path) { return asInt(core(kCmdFileSize, {text(path)})); }
bool setAttributes(const std::string& path, uint32_t attributes) {
    return asBool(core(kCmdSetAttributes, {text(path), integer(static_cast<int32_t>(attributes))}));
}
std::string storedName(const std::string& path) { return takeText(core(kCmdStoredName, {text(path)})); }
std::string runFolder() { return takeText(core(kCmdRunFolder, {})); }
// The signed result is reinterpreted, so counts past 2^31 keep their bits and differences wrap in
// unsigned arithmetic.
uint32_t ticks() { return static_cast<uint32_t>(asInt(core(kCmdTicks, {}))); }
void pumpMessages() { core(kCmdPumpMessages, {}); }
double now() { return asDouble(core(kCmdNow, {})); }

void showModal(uint32_t window) { core(kCmdShowModal, {integer(static_cast<int32_t>(window))}); }
void closeWindow(uint32_t window) { core(kCmdCloseWindow, {integer(static_cast<int32_t>(window))}); }
void popupMenu(uint32_t window, uint32_t menuItem) {
    core(kCmdPopupMenu, {integer(static_cast<int32_t>(window)), integer(static_cast<int32_t>(menuItem))});
}
bool openFileDialog(Ctl dialog) { return asBool(core(kCmdOpenFileDialog, {dialog.value()})); }
void endProgram(int32_t code) {
    // The empty loop keeps the noreturn promise even if the slot comes back.
    g_slots->endProgram(code);
    for (;;) {}
}

std::string treePath(Ctl tree) { return takeText(call(kLibDirTree, kTreeCurrentPath, {tree.value()})); }
bool rereadTree(Ctl tree) { return asBool(call(kLibDirTree, kTreeReread, {tree.value()})); }
bool openUrl(const std::string& address) { return asBool(call(kLibApi, kApiOpenUrl, {text(address)})); }
std::string shellOpen(const std::string& path) { return takeText(call(kLibShell, kShellOpen, {text(path)})); }
bool mailConnect(const std::string& host, int32_t port, const std::string& user, const std::string& password) {
    // The fifth argument is always sent omitted.
    return asBool(call(kLibNet, kNetConnect, {text(host), integer(port), text(user), text(password), omitted()}));
}
std::string mailSend(const std::string& subject, const std::string& body, const std::string& to,
                     const std::string& from) {
    // The fourth, fifth and seventh arguments are omitted, and the sender goes sixth.
    return takeText(
        call(kLibNet, kNetSend, {text(subject), text(body), text(to), omitted(), omitted(), text(from), omitted()}));
}

namespace {
// The library fills a caller-supplied array of fieldCount text pointers, which start null. Each is
// wrapped as a kText Value and taken, so a null field becomes "". The result therefore always has
// fieldCount entries, and the command's own return is ignored.
std::vector<std::string> readTag(uint32_t command, const std::string& path, int fieldCount) {
    std::vector<char*> record(static_cast<size_t>(fieldCount), nullptr);
    call(kLibMp3Info, command, {text(path), pointer(record.data())});
    std::vector<std::string> fields;
    for (char* field : record) fields.push_back(takeText(Value{reinterpret_cast<uintptr_t>(field), 0, kText}));
    return fields;
}
}  // namespace

std::vector<std::string> readTagV1(const std::string& path) { return readTag(kMp3ReadV1, path, kTagV1Fields); }
std::vector<std::string> readTagV2(const std::string& path) { return readTag(kMp3ReadV2, path, kTagV2Fields); }
bool playMp3(const std::string& path) { return asBool(call(kLibMp3Info, kMp3Play, {text(path)})); }

bool callExternal(uint32_t fn, const std::vector<uint32_t>& args, uint32_t* result) {
    // status starts at kExternalOk, so a slot that leaves it untouched counts as a success.
    int32_t status = kExternalOk;
    uint32_t r = g_slots->callExternal(fn, static_cast<uint32_t>(args.size()), args.data(), &status);
    // A missing binding returns false with *result untouched. An unbalanced stack raises and never
    // returns.
    if (status == kExternalMissing) return false;
    if (status == kExternalUnbalanced) raise(kErrStackUnbalanced);
    if (result) *result = r;
    return true;
}

bool AppendFile::open(const std::string& path, bool fresh) {
    // Any file already open is closed first, so its runtime number is not lost. A zero id means
    // the open failed, and isOpen stays false.
    close();
    id_ = asInt(core(kCmdOpenFile, {text(path), logical(fresh)}));
    return id_ != 0;
}
bool AppendFile::append(const std::string& data) const {
    std::vector<uint8_t> block = makeByteArray(data);
    // The block is built even when no file is open; the id test only skips the command.
    return id_ != 0 && asBool(core(kCmdAppendFile, {integer(id_), bytes(block.data())}));
}
bool AppendFile::flush() const { return id_ != 0 && asBool(core(kCmdFlushFile, {integer(id_)})); }
// This can be called any number of times, and the destructor relies on that. The close command
// goes out only for a nonzero id, and the id is zeroed either way.
void AppendFile::close() {
    if (id_ != 0) core(kCmdCloseFile, {integer(id_)});
    id_ = 0;
}

// Any earlier search is ended first, releasing its block and its runtime state. A first fetch that
// yields nothing returns the empty name.
const std::string& Finder::first(const std::string& pattern, uint32_t filter, FoundEntry* entry) {
    end();
    if (!fetch(text(pattern), filter)) {
        name_.clear();
        return name_;
    }
    return next(entry);
}

// Entries are read from the current block until it runs out. The next block is fetched only while
// state_ is nonzero, since zero means the runtime has already closed the search. The reference
// returned is to name_, which the next call overwrites.
const std::string& Finder::next(FoundEntry* entry) {
    std::string_view name;
    FoundEntry found{};
    for (;;) {
        if (block_ && readFound(byteArrayData(block_), at_, name, found)) break;
        // A block read to its end: the search goes on, or it is over.
        if (state_ == 0 || !fetch(omitted(), 0)) {
            end();
            name_.clear();
            return name_;
        }
    }
    // name views bytes inside block_, so it is copied before a later fetch or end releases that
    // block.
    name_.assign(name);
    if (entry) *entry = found;
    return name_;
}

bool Finder::fetch(const Value& pattern, uint32_t filter) {
    // The previous block is released before the next is asked for. An omitted pattern continues
    // the search that state_ names, and the runtime reads and updates state_ through the pointer.
    releaseBlock();
    Value args[3] = {pattern, integer(static_cast<int32_t>(filter)), pointer(&state_)};
    block_ = reinterpret_cast<void*>(g_slots->auxiliary(kAuxFindMany, 3, args).low);
    // The runtime ends a search on its last entry and zeroes the state; the
    // entries of that last block are still to be read.
    return !byteArrayData(block_).empty();
}

// at_ goes back to 0 so that reading starts at the top of the next block.
void Finder::releaseBlock() {
    if (block_) g_slots->release(block_);
    block_ = nullptr;
    at_ = 0;
}

// The block is released first. The runtime is asked to end the search only while state_ is
// nonzero, so calling again does nothing.
void Finder::end() {
    releaseBlock();
    if (state_ == 0) return;
    Value v = pointer(&state_);
    g_slots->auxiliary(kAuxEndFind, 1, &v);
    state_ = 0;
}

}  // namespace rt
}  // namespace vel
