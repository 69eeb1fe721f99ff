// The headless runtime: loader, slots and the user's actions. The slots are
// plain functions that reach the running instance through Runtime::current().
#include <algorithm>
#include <cstring>

#include "runtime/headless/impl.h"
#include "runtime/image_check.h"

namespace vel::headless {

namespace {

// The runtime that the slots reach. It is set by the first runtime constructed and by run(), and
// restored when run() returns.
Runtime* g_current = nullptr;

}  // namespace

// ---- the slots -----------------------------------------------------------------

// The slot implementations, members so that they reach what they record.
struct Runtime::Impl::Slots {
    // The error and its pending detail are recorded side by side, and the detail is cleared for
    // the next error. run() catches the throw, runs the cleanup and returns -1.
    static void VEL_CALL raiseErrorSlot(int32_t error) {
        Runtime::Impl& impl = Runtime::Impl::get();
        impl.self.errors_.push_back(error);
        impl.self.errorDetails_.push_back(std::move(impl.errorDetail));
        impl.errorDetail.clear();
        throw RuntimeErrorRaised(error);
    }

    // The call is logged before the lookup. An index outside the image's table, or a null name, is
    // logged as "?". With no fake set, the result is 0 and status, if given, is kExternalMissing.
    static uint32_t VEL_CALL callExternalSlot(uint32_t fn, uint32_t argc, const uint32_t* args, int32_t* status) {
        Runtime::Impl& I = Runtime::Impl::get();
        const char* name = fn < I.image->externalCount ? I.image->externalNames[fn] : "?";
        I.externalCalls.push_back(name ? name : "?");
        auto it = I.externals.find(fn);
        if (it == I.externals.end()) {
            if (status) *status = kExternalMissing;
            return 0;
        }
        uint32_t result = it->second.f(args, argc);
        // For example, argc 2 with popped 8 is kExternalOk, and popped 0 is kExternalUnbalanced.
        if (status) *status = it->second.popped == 4 * argc ? kExternalOk : kExternalUnbalanced;
        return result;
    }

    static Value VEL_CALL libraryCommandSlot(uint32_t library, uint32_t command, uint32_t argc, const Value* args) {
        return Runtime::Impl::get().libraryCommand(library, command, Args{argc, args});
    }

    static Value VEL_CALL coreCommandSlot(uint32_t command, uint32_t argc, const Value* args) {
        return Runtime::Impl::get().coreCommand(command, Args{argc, args});
    }

    // A control id equal to the window id means the window itself. The last parameter is ignored.
    static Value VEL_CALL readPropertySlot(uint32_t window, uint32_t control, uint32_t property, int32_t) {
        Runtime::Impl& I = Runtime::Impl::get();
        int idx = I.windowIndex(window);
        if (control == window) return I.readWindow(I.built(idx), property);
        return I.read(I.control(window, control), property);
    }

    static void VEL_CALL writePropertySlot(uint32_t window, uint32_t control, uint32_t property, int32_t, Value v) {
        Runtime::Impl& I = Runtime::Impl::get();
        int idx = I.windowIndex(window);
        if (control == window) return I.writeWindow(I.built(idx), property, v);
        I.write(idx, I.control(window, control), property, v);
    }

    // Resized blocks stay charged to the current runtime.
    static void* VEL_CALL resizeSlot(void* block, uint32_t size) { return memory::resize(block, size, g_current); }
    static void VEL_CALL releaseSlot(void* block) { memory::release(block); }

    // The cleanup runs here, before unwinding, because run()'s handler for ProgramEnded does not
    // run it.
    static void VEL_CALL endProgramSlot(int32_t code) {
        Runtime::Impl& I = Runtime::Impl::get();
        if (!I.running) fault("the program ended outside run()");
        I.runCleanup();
        throw ProgramEnded{code};
    }

    static int32_t VEL_CALL messageLoopSlot(int32_t) {
        Runtime::Impl& I = Runtime::Impl::get();
        // The script is taken out before it is called, so a nested or later message loop call
        // finds nothing and returns straight away.
        auto script = std::move(I.script);
        I.script = nullptr;
        if (script) script(I.self);
        return 0;
    }

    // The window is built and marked open before Created fires, so its handlers can reach the
    // controls.
    static void VEL_CALL loadWindowSlot(uint32_t window) {
        Runtime::Impl& I = Runtime::Impl::get();
        int idx = I.windowIndex(window);
        I.build(idx);
        I.windows[idx].open = true;
        I.fireWindow(idx, kEvCreated);
    }

    static Value VEL_CALL auxiliarySlot(uint32_t subCode, uint32_t argc, const Value* args) {
        return Runtime::Impl::get().auxiliary(subCode, Args{argc, args});
    }
};

// Initialization is positional, so the order here must follow the field order of ServiceSlots.
ServiceSlots Runtime::Impl::slotTable() {
    return ServiceSlots{Slots::raiseErrorSlot,  Slots::callExternalSlot, Slots::libraryCommandSlot,
                        Slots::coreCommandSlot, Slots::readPropertySlot, Slots::writePropertySlot,
                        allocateBlock,          Slots::resizeSlot,       Slots::releaseSlot,
                        Slots::endProgramSlot,  Slots::messageLoopSlot,  Slots::loadWindowSlot,
                        Slots::auxiliarySlot};
}

// ---- ControlState ----------------------------------------------------------------------

std::vector<std::vector<std::string>> ControlState::rows() const {
    // Gives one vector per row, each holding that row's cell texts across every column.
    std::vector<std::vector<std::string>> out(static_cast<size_t>(model.rowCount()));
    for (int32_t r = 0; r < model.rowCount(); ++r)
        for (int32_t c = 0; c < model.columns(); ++c) out[r].emplace_back(model.cell(r, c));
    return out;
}

std::vector<int32_t> ControlState::images() const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < model.rowCount(); ++r) out.push_back(model.image(r));
    return out;
}

std::vector<char> ControlState::selected() const {
    std::vector<char> out;
    // Gives 1 for each selected row and 0 otherwise.
    for (int32_t r = 0; r < model.rowCount(); ++r) out.push_back(model.isSelected(r) ? 1 : 0);
    return out;
}

// ---- Runtime ---------------------------------------------------------------------------

Runtime::Runtime(Files& files) : impl_(std::make_unique<Impl>(*this, files)) {
    // Becomes current only if no runtime is. A later runtime is current only while its run() is
    // executing.
    if (!g_current) g_current = this;
}

// Disowns the allocations charged to this runtime, then clears g_current if it points here.
Runtime::~Runtime() {
    memory::disown(this);
    if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

// When the image is refused, the function returns -1 without touching g_current or any state.
int32_t Runtime::run(const ProgramImage& image, const std::function<void(Runtime&)>& script) {
    Impl& I = *impl_;
    I.refusal = checkImage(&image);
    if (!I.refusal.empty()) return -1;

    // On every exit from run(), this guard clears running and restores the previous runtime. When
    // there was none, this runtime stays current.
    struct Current {
        Runtime* previous;
        Impl& impl;
        ~Current() {
            impl.running = false;
            g_current = previous;
            // Tests look at the bags and call handlers after the run.
            if (!g_current) g_current = &impl.self;
        }
    } guard{g_current, I};
    g_current = this;

    // Resets the per-run state. Windows and byId are sized to the image's window count, and
    // searches and open files left over from an earlier run are dropped.
    I.image = &image;
    I.windows.assign(image.windowCount, WindowState{});
    I.byId.assign(image.windowCount, {});
    I.script = script;
    I.cleanup = nullptr;
    I.cleanedUp = false;
    I.searches.clear();
    I.openFiles.clear();
    I.running = true;
    *image.slots = Impl::slotTable();

    // The cleanup runs once on every path. A normal return gives main's code. The error path gives
    // -1. Any other exception is rethrown after the cleanup.
    try {
        int32_t code = image.mainRoutine();
        I.runCleanup();
        return code;
    } catch (const ProgramEnded& e) {
        return e.code;
    } catch (const RuntimeErrorRaised&) {
        I.runCleanup();
        return -1;
    } catch (...) {
        I.runCleanup();
        throw;
    }
}

// These setters queue answers, or set values, that the program's services consume during the next
// run.
void Runtime::answerNext(int32_t answer) { impl_->answers.push_back(answer); }
void Runtime::answerFileDialog(const std::string& path) { impl_->dialogAnswers.push_back(path); }
void Runtime::onMailConnect(std::function<bool(Runtime&)> connect) { impl_->mailConnect = std::move(connect); }
void Runtime::answerMailSend(const std::string& failure) { impl_->mailAnswers.push_back(failure); }
void Runtime::setRunFolder(const std::string& folder) { impl_->runFolder = folder; }
void Runtime::setNow(double dateTime) { impl_->now = dateTime; }

// Replaces any earlier fake for the same function index.
void Runtime::setExternal(uint32_t fn, std::function<uint32_t(const uint32_t*, uint32_t)> f, uint32_t popped) {
    impl_->externals[fn] = Impl::External{std::move(f), popped};
}

void Runtime::onModal(int windowIndex, std::function<void(Runtime&)> script) {
    impl_->modalScripts[windowIndex] = std::move(script);
}

ControlState& Runtime::control(int windowIndex, const char* name) { return impl_->byName(windowIndex, name); }
WindowState& Runtime::window(int windowIndex) { return impl_->built(windowIndex); }

// The window is opened first. A disabled or hidden control ignores the click. A check box toggles,
// and a radio button is checked, before Clicked fires, so handlers see the new state.
void Runtime::click(int windowIndex, const char* name) {
    impl_->openWindow(windowIndex);
    ControlState& c = impl_->byName(windowIndex, name);
    if (c.disabled || !c.visible) return;
    if (c.def->kind == kCheckBox) c.checked = !c.checked;
    if (c.def->kind == kRadio) impl_->checkRadio(windowIndex, c);
    impl_->fire(c, kEvClicked);
}

// Faults for a control that is not a drop-down, or for an index outside its items. The chosen
// item's text becomes the control's text before Changed fires.
void Runtime::chooseItem(int windowIndex, const char* name, int32_t item) {
    impl_->openWindow(windowIndex);
    ControlState& c = impl_->byName(windowIndex, name);
    if (c.def->kind != kComboBox) fault(std::string(name) + " is not a drop-down box");
    if (item < 0 || static_cast<size_t>(item) >= c.items.size())
        fault(std::string(name) + " has no item " + std::to_string(item));
    c.currentItem = item;
    c.text = c.items[item];
    impl_->fire(c, kEvChanged);
}

// In a drop-down, the typed text clears the chosen item and fires no event. Any other control gets
// its caret at the end and fires Changed.
void Runtime::typeText(int windowIndex, const char* name, const std::string& s) {
    impl_->openWindow(windowIndex);
    ControlState& c = impl_->byName(windowIndex, name);
    c.text = s;
    if (c.def->kind == kComboBox) {
        c.currentItem = -1;
        return;
    }
    c.selStart = static_cast<int32_t>(s.size());
    c.selLength = 0;
    impl_->fire(c, kEvChanged);
}

// KeyDown fires first. A handler returning false swallows the key, and the result is false.
// Controls other than edit boxes stop after the event.
bool Runtime::pressKey(int windowIndex, const char* name, int32_t key) {
    enum { kBack = 0x08, kLeft = 0x25, kRight = 0x27, kDelete = 0x2E, kPad0 = 0x60, kPad9 = 0x69 };
    impl_->openWindow(windowIndex);
    ControlState& c = impl_->byName(windowIndex, name);
    if (c.disabled || !c.visible) return false;
    EventArgs args;
    args.count = 2;
    args.v[0] = key;
    bool allowed = impl_->fire(c, kEvKeyDown, args);
    if (!allowed || c.def->kind != kEditBox) return allowed;
    const int32_t size = static_cast<int32_t>(c.text.size());
    int32_t start = c.selStart, stop = c.selStart + c.selLength;
    if (key == kLeft || key == kRight) {
        // Left or Right with a selection collapses it to its start or its end. Without one, the
        // caret moves one place, clamped to the text. For example, with text "abc" and start 1,
        // stop 2, Left gives 1 and Right gives 2.
        int32_t caret = key == kLeft ? (start == stop ? start - 1 : start) : (start == stop ? stop + 1 : stop);
        c.selStart = std::clamp(caret, 0, size);
        c.selLength = 0;
        return true;
    }
    std::string typed;
    // Digits from the top row and the keypad type themselves, letters type lowercase, and space
    // types a space. Backspace or Delete over a selection removes the selection. Other keys change
    // nothing and return true.
    if (key >= '0' && key <= '9')
        typed = std::string(1, static_cast<char>(key));
    else if (key >= kPad0 && key <= kPad9)
        typed = std::string(1, static_cast<char>('0' + key - kPad0));
    else if (key >= 'A' && key <= 'Z')
        typed = std::string(1, static_cast<char>(key - 'A' + 'a'));
    else if (key == ' ')
        typed = " ";
    else if (key == kBack && start == stop)
        start = std::max(0, start - 1);
    else if (key == kDelete && start == stop)
        stop = std::min(size, stop + 1);
    else if (key != kBack && key != kDelete)
        return true;
    // For example, with "abcd" and the caret at 2, Backspace moves start to 1, leaving "acd" with
    // the caret at 1.
    impl_->setEditText(c, c.text.substr(0, start) + typed + c.text.substr(stop));
    c.selStart = start + static_cast<int32_t>(typed.size());
    return true;
}

// The first menu item whose caption matches exactly is clicked, unless it is disabled. If no
// caption matches, the call faults.
void Runtime::chooseMenu(int windowIndex, const char* caption) {
    WindowState& w = impl_->openWindow(windowIndex);
    for (int i = 0; i < w.def->controlCount; ++i) {
        const ControlDef& d = w.def->controls[i];
        if (d.kind == kMenuItem && d.caption && std::strcmp(d.caption, caption) == 0) {
            ControlState& item = *impl_->byId[windowIndex][d.id];
            if (!item.disabled) impl_->fire(item, kEvClicked);
            return;
        }
    }
    fault(std::string("no menu item ") + caption);
}

// Always acts on the first directory tree of window 0. The event carries one argument left at its
// default.
void Runtime::pickFolder(const std::string& path) {
    ControlState& tree = impl_->firstOfKind(0, kDirTree);
    tree.treePath = path;
    EventArgs args;
    args.count = 1;
    impl_->fire(tree, kEvChanged, args);
}

// Every row is checked before anything changes. The last row given becomes the current row. An
// empty list is still applied, and the event still fires.
void Runtime::selectRows(const std::vector<int32_t>& rows) {
    ControlState& list = impl_->firstOfKind(0, kReportList);
    for (int32_t r : rows)
        if (!list.model.validRow(r)) fault("no row " + std::to_string(r));
    list.model.setSelection(rows);
    if (!rows.empty()) list.currentRow = rows.back();
    impl_->fire(list, kEvSelectionChanged);
}

// The editing row is cleared before the event. The row is checked again afterwards, because the
// handler may have removed it.
void Runtime::finishEdit(int32_t row, const std::string& typed) {
    ControlState& list = impl_->firstOfKind(0, kReportList);
    if (!list.model.validRow(row)) fault("no row " + std::to_string(row));
    list.editedText = typed;
    list.editingRow = -1;
    EventArgs args;
    args.count = 1;
    args.v[0] = row;
    // A handler returning false refuses the edit: the row keeps its title.
    if (impl_->fire(list, kEvEditFinished, args) && list.model.validRow(row)) list.model.setCell(row, 0, typed);
}

// Faults for a column the list does not have, before any event fires.
void Runtime::clickColumn(int32_t column) {
    ControlState& list = impl_->firstOfKind(0, kReportList);
    if (column < 0 || column >= list.model.columns()) fault("no column " + std::to_string(column));
    EventArgs args;
    args.count = 1;
    args.v[0] = column;
    impl_->fire(list, kEvColumnClicked, args);
}

// A null name fires the event at the window rather than at a control.
bool Runtime::fire(int windowIndex, const char* name, int32_t event, EventArgs args) {
    impl_->openWindow(windowIndex);
    if (!name) return impl_->fireWindow(windowIndex, event, args);
    return impl_->fire(impl_->byName(windowIndex, name), event, args);
}

// Timers tick only in windows that are built and open, in index order.
void Runtime::tickTimers() {
    for (size_t i = 0; i < impl_->windows.size(); ++i)
        if (impl_->windows[i].def && impl_->windows[i].open) impl_->tickWindow(static_cast<int>(i));
}

std::vector<std::string> Runtime::externalCalls() const { return impl_->externalCalls; }
std::string Runtime::refusal() const { return impl_->refusal; }
int32_t Runtime::liveAllocations() const { return memory::live(this); }
// Counts only the bad releases made since this runtime was constructed.
int32_t Runtime::badReleases() const { return memory::badReleases() - impl_->badReleaseBase; }
bool Runtime::cleanedUp() const { return impl_->cleanedUp; }
int32_t Runtime::fileDialogsShown() const { return impl_->fileDialogs; }

}  // namespace vel::headless
