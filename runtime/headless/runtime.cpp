// The headless runtime: loader, slots and the user's actions. The slots are
// plain functions that reach the running instance through Runtime::current().
#include <algorithm>
#include <cstring>

#include "image/facade.h"
#include "runtime/headless/allocator.h"
#include "runtime/headless/gbk_path.h"
#include "runtime/headless/headless.h"
#include "runtime/image_check.h"

namespace vel::headless {

namespace {

// Unwinds from endProgram to run().
struct ProgramEnded {
    int32_t code;
};

Runtime* g_current = nullptr;

constexpr double kDefaultNow = 45292.5;  // 2024-01-01 12:00:00
constexpr char kDefaultRunFolder[] = "C:\\Vellorin";

[[noreturn]] void fault(const std::string& what) { throw std::logic_error("headless runtime: " + what); }

std::string textOf(const Value& v) {
    if (v.type == kText) {
        const char* p = reinterpret_cast<const char*>(v.low);
        return p ? p : "";
    }
    if (v.type == kInteger || v.type == kByte) return std::to_string(asInt(v));
    return "";
}

Value newText(const std::string& s) {
    auto* p = static_cast<char*>(memory::allocate(static_cast<uint32_t>(s.size() + 1), g_current));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return Value{reinterpret_cast<uintptr_t>(p), 0, kText};
}

Value newBytes(const void* data, size_t n) {
    auto* block = static_cast<int32_t*>(memory::allocate(static_cast<uint32_t>(8 + n), g_current));
    block[0] = 1;
    block[1] = static_cast<int32_t>(n);
    if (n) std::memcpy(block + 2, data, n);
    return Value{reinterpret_cast<uintptr_t>(block), 0, kByteArray};
}

std::string bytesOf(const Value& v) {
    auto* block = reinterpret_cast<const int32_t*>(v.low);
    if (!block || block[1] <= 0) return "";
    return std::string(reinterpret_cast<const char*>(block + 2), static_cast<size_t>(block[1]));
}

// The arguments of one command; omitted ones read as the defaults given.
struct Args {
    uint32_t argc;
    const Value* v;
    bool given(uint32_t i) const { return i < argc && v[i].type != kOmitted; }
    std::string text(uint32_t i, const std::string& def = "") const { return given(i) ? textOf(v[i]) : def; }
    int32_t integer(uint32_t i, int32_t def = 0) const { return given(i) ? asInt(v[i]) : def; }
    bool logical(uint32_t i, bool def = false) const { return given(i) ? asBool(v[i]) : def; }
    template <class T>
    T* address(uint32_t i) const {
        return given(i) ? reinterpret_cast<T*>(v[i].low) : nullptr;
    }
};

bool isYesNo(uint32_t flags) {
    uint32_t buttons = flags & 0xF;
    return buttons == 3 || buttons == kMbYesNo;  // Yes/No/Cancel, Yes/No
}

}  // namespace

struct Runtime::Impl {
    explicit Impl(Runtime& r, Files& f) : self(r), files(f) {}

    Runtime& self;
    Files& files;
    const ProgramImage* image = nullptr;
    std::vector<WindowState> windows;
    std::vector<std::map<uint32_t, ControlState*>> byId;
    std::deque<int32_t> answers;
    std::deque<std::string> dialogAnswers;
    std::string runFolder = kDefaultRunFolder;
    double now = kDefaultNow;
    struct External {
        std::function<uint32_t(const uint32_t*, uint32_t)> f;
        uint32_t popped;
    };
    std::map<uint32_t, External> externals;
    std::vector<std::string> externalCalls;
    std::map<int, std::function<void(Runtime&)>> modalScripts;
    std::function<void(Runtime&)> script;
    void(VEL_CALL* cleanup)() = nullptr;
    bool cleanedUp = false;
    bool running = false;
    std::vector<std::unique_ptr<FileSearch>> searches;  // index + 1 is the search state
    std::string refusal;
    int32_t badReleaseBase = memory::badReleases();

    static Impl& get() {
        if (!g_current) fault("a service was called with no runtime");
        return *g_current->impl_;
    }

    // ---- windows and controls --------------------------------------------------

    int windowIndex(uint32_t id) const {
        if (image)
            for (uint32_t i = 0; i < image->windowCount; ++i)
                if (image->windows[i]->id == id) return static_cast<int>(i);
        fault("unknown window id " + std::to_string(id));
    }

    WindowState& built(int idx) {
        if (idx < 0 || static_cast<size_t>(idx) >= windows.size()) fault("no window " + std::to_string(idx));
        if (!windows[idx].def) fault("window " + std::to_string(idx) + " was never built");
        return windows[idx];
    }

    WindowState& openWindow(int idx) {
        WindowState& w = built(idx);
        if (!w.open) fault("window " + std::to_string(idx) + " is not open");
        return w;
    }

    ControlState& byName(int idx, const char* name) {
        WindowState& w = built(idx);
        auto it = w.controls.find(name ? name : "");
        if (it == w.controls.end()) fault(std::string("no control ") + (name ? name : "(null)") + " in window " +
                                          std::to_string(idx));
        return it->second;
    }

    ControlState& control(uint32_t window, uint32_t id, int* idxOut = nullptr) {
        int idx = windowIndex(window);
        built(idx);
        auto it = byId[idx].find(id);
        if (it == byId[idx].end()) fault("no control id " + std::to_string(id) + " in window " + std::to_string(idx));
        if (idxOut) *idxOut = idx;
        return *it->second;
    }

    ControlState& control(const Value& v, int* idxOut = nullptr) {
        return control(static_cast<uint32_t>(v.low), v.high, idxOut);
    }

    void build(int idx) {
        const WindowDef* def = image->windows[idx];
        WindowState w;
        w.def = def;
        w.caption = def->caption ? def->caption : "";
        for (int i = 0; i < def->controlCount; ++i) {
            const ControlDef& c = def->controls[i];
            ControlState s;
            s.def = &c;
            s.visible = (c.flags & kVisible) != 0;
            s.disabled = (c.flags & kDisabled) != 0;
            s.text = c.caption ? c.caption : "";
            for (int k = 0; k < c.itemCount && c.items; ++k) s.items.push_back(c.items[k] ? c.items[k] : "");
            s.textColour = c.textColour;
            s.backColour = c.backColour;
            switch (c.kind) {
            case kComboBox:
                if (c.initial >= 0 && c.initial < static_cast<int32_t>(s.items.size())) {
                    s.currentItem = c.initial;
                    s.text = s.items[c.initial];
                }
                break;
            case kTimer: s.period = c.initial; break;
            case kCheckBox:
            case kRadio: s.checked = c.initial != 0; break;
            case kStatusBar: s.parts = s.items; break;
            case kFileDialog: s.text.clear(); break;
            default: break;
            }
            std::string key = c.name && *c.name ? c.name : "";
            if (key.empty() || w.controls.count(key)) key = "#" + std::to_string(c.id);
            w.controls.emplace(key, std::move(s));
        }
        windows[idx] = std::move(w);
        byId[idx].clear();
        for (auto& [name, s] : windows[idx].controls) byId[idx][s.def->id] = &s;
    }

    std::string nameOf(int idx, const ControlState& c) {
        for (auto& [name, s] : windows[idx].controls)
            if (&s == &c) return name;
        return "";
    }

    static bool runHandler(const EventBinding* events, int32_t count, int32_t event, const EventArgs& args) {
        for (int32_t i = 0; i < count; ++i)
            if (events[i].event == event && events[i].handler) return events[i].handler(args);
        return true;
    }

    bool fire(const ControlState& c, int32_t event, const EventArgs& args = {}) {
        return runHandler(c.def->events, c.def->eventCount, event, args);
    }

    bool fireWindow(int idx, int32_t event, const EventArgs& args = {}) {
        const WindowDef* d = windows[idx].def;
        return runHandler(d->events, d->eventCount, event, args);
    }

    ControlState& firstOfKind(int idx, uint32_t kind) {
        WindowState& w = openWindow(idx);
        for (int i = 0; i < w.def->controlCount; ++i)
            if (w.def->controls[i].kind == kind) return *byId[idx][w.def->controls[i].id];
        fault("window " + std::to_string(idx) + " has no control of kind " + std::to_string(kind));
    }

    void checkRadio(int idx, ControlState& radio) {
        for (auto& [name, s] : windows[idx].controls)
            if (s.def->kind == kRadio && s.def->container == radio.def->container) s.checked = false;
        radio.checked = true;
    }

    static int32_t itemIndex(const ControlState& c, const std::string& s) {
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i] == s) return static_cast<int32_t>(i);
        return -1;
    }

    void setEditText(ControlState& c, const std::string& s) {
        bool changed = c.text != s;
        c.text = s;
        c.selStart = c.selLength = 0;
        if (changed && c.def->kind == kEditBox) fire(c, kEvChanged);
    }

    void focus(int idx, ControlState* c) {
        std::string f = std::to_string(idx) + ":" + (c ? nameOf(idx, *c) : "");
        if (f == self.focused_) return;
        self.focused_ = f;
        if (c) fire(*c, kEvFocus);
    }

    bool rowValid(const ControlState& list, int32_t row) const {
        return row >= 0 && static_cast<size_t>(row) < list.rows.size();
    }

    // ---- modal windows and timers ------------------------------------------------

    void tickWindow(int idx) {
        std::vector<uint32_t> timers;
        for (int i = 0; i < windows[idx].def->controlCount; ++i)
            if (windows[idx].def->controls[i].kind == kTimer) timers.push_back(windows[idx].def->controls[i].id);
        for (uint32_t id : timers) {
            if (!windows[idx].open) return;
            ControlState& t = *byId[idx][id];
            if (t.period > 0) fire(t, kEvChanged);
        }
    }

    void showModal(uint32_t id) {
        int idx = windowIndex(id);
        if (windows[idx].def && windows[idx].open) fault("window " + std::to_string(idx) + " is already shown");
        build(idx);
        windows[idx].open = windows[idx].visible = true;
        self.modals_.push_back(idx);
        fireWindow(idx, kEvCreated);
        auto it = modalScripts.find(idx);
        if (windows[idx].open && it != modalScripts.end()) {
            auto script = it->second;  // the script may register others
            script(self);
        }
        if (windows[idx].open) tickWindow(idx);
        if (windows[idx].open) {
            windows[idx].forcedClose = true;
            windows[idx].open = windows[idx].visible = false;
        }
    }

    void runCleanup() {
        if (cleanedUp || !cleanup) return;
        cleanedUp = true;
        try {
            cleanup();
        } catch (const RuntimeErrorRaised&) {
        }
    }

    // ---- properties -------------------------------------------------------------

    Value readWindow(WindowState& w, uint32_t prop) {
        switch (prop) {
        case kPropVisible: return logical(w.visible);
        case kPropDisabled: return logical(w.disabled);
        case kPropText:
        case kPropCaption: return newText(w.caption);
        default: fault("property " + std::to_string(prop) + " of a window");
        }
    }

    void writeWindow(WindowState& w, uint32_t prop, const Value& v) {
        switch (prop) {
        case kPropVisible: w.visible = asBool(v); break;
        case kPropDisabled: w.disabled = asBool(v); break;
        case kPropText:
        case kPropCaption: w.caption = textOf(v); break;
        default: fault("property " + std::to_string(prop) + " of a window");
        }
    }

    Value read(ControlState& c, uint32_t prop) {
        uint32_t kind = c.def->kind;
        switch (prop) {
        case kPropVisible: return logical(c.visible);
        case kPropDisabled: return logical(c.disabled);
        case kPropText: return kind == kTimer ? integer(c.period) : newText(c.text);
        case kPropComboText:
        case kPropCaption: return newText(c.text);
        case kPropValue:
            if (kind == kDatePicker) return dateTime(c.date);
            if (kind == kFileDialog) return newText(c.text);
            break;
        case kPropBackColour:
            if (kind == kWebBrowser) return newText(c.address);
            if (kind == kFileDialog) return newText(c.filter);
            return integer(static_cast<int32_t>(c.backColour));
        case kPropPage: return integer(c.page);
        case kPropDisplayMode: return integer(c.displayMode);
        case kPropTextColour: return integer(static_cast<int32_t>(c.textColour));
        case kPropChecked: return logical(c.checked);
        case kPropCurrentItem: return integer(c.currentItem);
        case kPropSelStart: return integer(c.selStart);
        case kPropSelLength: return integer(c.selLength);
        case kPropSelText: return newText(c.text.substr(c.selStart, c.selLength));
        case kPropCurrentRow: return integer(c.currentRow);
        case kPropEditedText: return newText(c.editedText);
        default: break;
        }
        fault("property " + std::to_string(prop) + " of " + (c.def->name ? c.def->name : "?"));
    }

    void write(int idx, ControlState& c, uint32_t prop, const Value& v) {
        uint32_t kind = c.def->kind;
        int32_t size = static_cast<int32_t>(c.text.size());
        switch (prop) {
        case kPropVisible: c.visible = asBool(v); return;
        case kPropDisabled: c.disabled = asBool(v); return;
        case kPropText:
            if (kind == kTimer)
                c.period = asInt(v);
            else
                setEditText(c, textOf(v));
            return;
        case kPropComboText:
            if (kind == kComboBox && (c.def->flags & kFixedList) && itemIndex(c, textOf(v)) < 0) return;
            c.text = textOf(v);
            c.currentItem = itemIndex(c, c.text);
            return;
        case kPropCaption: c.text = textOf(v); return;
        case kPropValue:
            if (kind == kDatePicker) {
                c.date = asDouble(v);
                return;
            }
            if (kind == kFileDialog) {
                c.text = textOf(v);
                return;
            }
            break;
        case kPropBackColour:
            if (kind == kWebBrowser)
                c.address = textOf(v);
            else if (kind == kFileDialog)
                c.filter = textOf(v);
            else
                c.backColour = static_cast<uint32_t>(asInt(v));
            return;
        case kPropPage: c.page = asInt(v); return;
        case kPropDisplayMode: c.displayMode = asInt(v); return;
        case kPropTextColour: c.textColour = static_cast<uint32_t>(asInt(v)); return;
        case kPropChecked:
            if (kind == kRadio && asBool(v))
                checkRadio(idx, c);
            else
                c.checked = asBool(v);
            return;
        case kPropCurrentItem: {
            int32_t i = asInt(v);
            bool valid = i >= 0 && i < static_cast<int32_t>(c.items.size());
            c.currentItem = valid ? i : -1;
            c.text = valid ? c.items[i] : "";
            return;
        }
        case kPropSelStart:
            c.selStart = std::clamp(asInt(v), 0, size);
            c.selLength = std::min(c.selLength, size - c.selStart);
            return;
        case kPropSelLength: c.selLength = std::clamp(asInt(v), 0, size - c.selStart); return;
        case kPropSelText: {
            std::string with = textOf(v);
            std::string s = c.text.substr(0, c.selStart) + with + c.text.substr(c.selStart + c.selLength);
            int32_t caret = c.selStart + static_cast<int32_t>(with.size());
            setEditText(c, s);
            c.selStart = caret;
            return;
        }
        case kPropCurrentRow: {
            int32_t r = asInt(v);
            c.currentRow = rowValid(c, r) ? r : -1;
            return;
        }
        case kPropEditedText: c.editedText = textOf(v); return;
        default: break;
        }
        fault("property " + std::to_string(prop) + " of " + (c.def->name ? c.def->name : "?"));
    }

    // ---- commands ---------------------------------------------------------------

    void setAllSelected(ControlState& list, const std::function<bool(size_t, bool)>& to) {
        bool changed = false;
        for (size_t i = 0; i < list.selected.size(); ++i) {
            bool on = to(i, list.selected[i] != 0);
            changed |= on != (list.selected[i] != 0);
            list.selected[i] = on;
        }
        if (changed) fire(list, kEvSelectionChanged);
    }

    Value listCommand(uint32_t command, const Args& a) {
        int idx = 0;
        ControlState& c = control(a.v[0], &idx);
        int32_t row = a.integer(1);
        switch (command) {
        case kListClear:
            c.rows.clear();
            c.images.clear();
            c.selected.clear();
            c.currentRow = c.editingRow = -1;
            return {};
        case kListAppendRow: {
            size_t columns = std::max<size_t>(1, c.items.size());
            c.rows.emplace_back(columns);
            c.rows.back()[0] = a.text(1);
            c.images.push_back(a.integer(2));
            c.selected.push_back(0);
            return integer(static_cast<int32_t>(c.rows.size() - 1));
        }
        case kListSetCell: {
            int32_t col = a.integer(2);
            if (rowValid(c, row) && col >= 0 && static_cast<size_t>(col) < c.rows[row].size())
                c.rows[row][col] = a.text(3);
            return {};
        }
        case kListCell: {
            int32_t col = a.integer(2);
            bool ok = rowValid(c, row) && col >= 0 && static_cast<size_t>(col) < c.rows[row].size();
            return newText(ok ? c.rows[row][col] : "");
        }
        case kListRowCount: return integer(static_cast<int32_t>(c.rows.size()));
        case kListIsSelected: return logical(rowValid(c, row) && c.selected[row]);
        case kListSetSelected:
            if (rowValid(c, row) && (c.selected[row] != 0) != a.logical(2)) {
                c.selected[row] = a.logical(2);
                fire(c, kEvSelectionChanged);
            }
            return {};
        case kListSelectedRows: {
            std::vector<int32_t> rows;
            for (size_t i = 0; i < c.selected.size(); ++i)
                if (c.selected[i]) rows.push_back(static_cast<int32_t>(i));
            return newBytes(rows.data(), rows.size() * sizeof(int32_t));
        }
        case kListSelectedCount:
            return integer(static_cast<int32_t>(std::count(c.selected.begin(), c.selected.end(), 1)));
        case kListSelectAll: setAllSelected(c, [](size_t, bool) { return true; }); return {};
        case kListSelectNone: setAllSelected(c, [](size_t, bool) { return false; }); return {};
        case kListInvert: {
            int32_t newly = static_cast<int32_t>(std::count(c.selected.begin(), c.selected.end(), 0));
            setAllSelected(c, [](size_t, bool was) { return !was; });
            return integer(newly);
        }
        case kListStartEdit: c.editingRow = rowValid(c, row) ? row : -1; return {};
        case kStatusSetText: {
            int32_t part = a.integer(1);
            if (part >= 0 && static_cast<size_t>(part) < c.parts.size()) c.parts[part] = a.text(2);
            return {};
        }
        case kStatusText: {
            int32_t part = a.integer(1);
            bool ok = part >= 0 && static_cast<size_t>(part) < c.parts.size();
            return newText(ok ? c.parts[part] : "");
        }
        default: fault("list command " + std::to_string(command));
        }
    }

    Value libraryCommand(uint32_t library, uint32_t command, const Args& a) {
        switch (library) {
        case kLibDirTree: {
            int idx = 0;
            ControlState& tree = control(a.v[0], &idx);
            if (command == kTreeCurrentPath) return newText(tree.treePath);
            if (command == kTreeReread) {
                ++tree.treeRereads;
                // The chosen folder, when gone, gives way to its nearest
                // existing ancestor; a drive root always exists.
                std::string path = gbk::trimSeparators(tree.treePath);
                if (path.empty() || files.exists(path)) return logical(false);
                while (!path.empty() && !files.exists(path)) path = gbk::parentOf(path);
                tree.treePath = path.size() == 2 ? path + "\\" : path;
                return logical(true);
            }
            if (command == kTreeSetPath) {
                std::string path = a.text(1);
                if (!files.exists(path)) return logical(false);
                if (path != tree.treePath) {
                    tree.treePath = path;
                    EventArgs args;
                    args.count = 1;
                    fire(tree, kEvChanged, args);
                }
                return logical(true);
            }
            break;
        }
        case kLibUiExt:
            if (a.argc < 1) fault("list command without its control");
            return listCommand(command, a);
        case kLibApi:
            if (command == kApiOpenUrl) {
                self.urls_.push_back(a.text(0));
                return logical(true);
            }
            break;
        case kLibShell:
            if (command == kShellOpen) {
                self.shellOpened_.push_back(a.text(0));
                return newText(files.exists(a.text(0)) ? "" : "系统找不到指定的文件。");
            }
            break;
        case kLibCore: return comboCommand(command, a);
        case kLibNet: return mailCommand(command, a);
        case kLibMp3Info: return mp3Command(files, command, a.argc, a.v, self.played_);
        default: break;
        }
        fault("library " + std::to_string(library) + " command " + std::to_string(command));
    }

    // As the Win32 box: clearing empties the list and the text.
    Value comboCommand(uint32_t command, const Args& a) {
        ControlState& c = control(a.v[0]);
        if (c.def->kind != kComboBox) fault("list command to a control that is not a drop-down box");
        switch (command) {
        case kComboClear:
            c.items.clear();
            c.currentItem = -1;
            c.text.clear();
            return {};
        case kComboAppend:
            c.items.push_back(a.text(1));
            return integer(static_cast<int32_t>(c.items.size()) - 1);
        default: fault("drop-down command " + std::to_string(command));
        }
    }

    std::function<bool(Runtime&)> mailConnect;
    std::deque<std::string> mailAnswers;

    Value mailCommand(uint32_t command, const Args& a) {
        if (command == kNetConnect) {
            self.mailConnects_.push_back(MailConnect{a.text(0), a.integer(1), a.text(2), a.text(3)});
            return logical(!mailConnect || mailConnect(self));
        }
        if (command == kNetSend) {
            self.mailsSent_.push_back(MailSent{a.text(0), a.text(1), a.text(2), a.text(5)});
            std::string answer;
            if (!mailAnswers.empty()) {
                answer = mailAnswers.front();
                mailAnswers.pop_front();
            }
            return newText(answer);
        }
        fault("mail command " + std::to_string(command));
    }

    Value coreCommand(uint32_t command, const Args& a) {
        switch (command) {
        case kCmdMessageBox: {
            Shown s{a.text(0), a.text(1), static_cast<uint32_t>(a.integer(2)), 0};
            if (!answers.empty()) {
                s.answer = answers.front();
                answers.pop_front();
            } else {
                s.answer = isYesNo(s.flags) ? kIdYes : kIdOk;
            }
            self.shown_.push_back(s);
            return integer(s.answer);
        }
        case kCmdFileExists: return logical(files.exists(a.text(0)));
        case kCmdRenameFile: return logical(files.rename(a.text(0), a.text(1)));
        case kCmdDeleteFile: return logical(files.remove(a.text(0)));
        case kCmdReadFile: {
            std::string data;
            if (!files.read(a.text(0), data)) data.clear();
            return newBytes(data.data(), data.size());
        }
        case kCmdWriteFile:
            return logical(files.write(a.text(0), a.given(1) ? bytesOf(a.v[1]) : std::string()));
        case kCmdReplaceFile: return logical(files.replace(a.text(0), a.text(1)));
        case kCmdFileTime: return dateTime(files.modified(a.text(0)));
        case kCmdFileSize: return integer(files.size(a.text(0)));
        case kCmdRunFolder: return newText(runFolder);
        case kCmdShowModal: showModal(static_cast<uint32_t>(a.integer(0))); return {};
        case kCmdCloseWindow: {
            WindowState& w = built(windowIndex(static_cast<uint32_t>(a.integer(0))));
            w.open = w.visible = false;
            return {};
        }
        case kCmdSetFocus: {
            int idx = windowIndex(static_cast<uint32_t>(a.v[0].low));
            if (a.v[0].high == static_cast<uint32_t>(a.v[0].low)) {
                focus(idx, nullptr);
            } else {
                ControlState& c = control(a.v[0], &idx);
                focus(idx, &c);
            }
            return {};
        }
        case kCmdPopupMenu: {
            ControlState& item = control(static_cast<uint32_t>(a.integer(0)), static_cast<uint32_t>(a.integer(1)));
            if (item.def->kind != kMenuItem) fault("pop-up of a control that is not a menu item");
            self.popups_.push_back(item.def->id);
            return {};
        }
        case kCmdNow: return dateTime(now);
        case kCmdSetAttributes:
            return logical(files.setAttributes(a.text(0), static_cast<uint32_t>(a.integer(1))));
        case kCmdGetAttributes: return integer(files.attributes(a.text(0)));
        case kCmdTicks: return integer(static_cast<int32_t>(ticks += self.clockStep_));
        case kCmdPumpMessages: ++self.pumps_; return {};
        case kCmdStoredName: return newText(files.storedName(a.text(0)));
        case kCmdOpenFileDialog: {
            ControlState& dialog = control(a.v[0]);
            ++fileDialogs;
            std::string path;
            if (!dialogAnswers.empty()) {
                path = dialogAnswers.front();
                dialogAnswers.pop_front();
            }
            if (path.empty()) return logical(false);
            dialog.text = path;
            return logical(true);
        }
        default: break;
        }
        fault("core command " + std::to_string(command));
    }
    int32_t fileDialogs = 0;
    uint32_t ticks = 0;
    std::string errorDetail;  // what the next raised error concerns

    Value auxiliary(uint32_t sub, const Args& a) {
        switch (sub) {
        case kAuxFind: {
            auto* state = a.address<int32_t>(2);
            if (!state) fault("a search without its state");
            if (a.given(0)) {
                endFind(state);
                searches.push_back(files.search(a.text(0), static_cast<uint32_t>(a.integer(1))));
                *state = static_cast<int32_t>(searches.size());
            }
            if (*state <= 0 || static_cast<size_t>(*state) > searches.size() || !searches[*state - 1])
                return newText("");
            FoundEntry entry{};
            std::string name = searches[*state - 1]->next(&entry);
            if (auto* out = a.address<FoundEntry>(3); out && !name.empty()) *out = entry;
            return newText(name);
        }
        case kAuxEndFind: endFind(a.address<int32_t>(0)); return {};
        case kAuxPrepareList: {
            auto** list = a.address<int32_t*>(1);
            if (!list || !*list) fault("prepare of no list");
            if (!memory::owned(*list)) {
                // The constant empty list (or any constant) becomes a block of ours.
                int32_t elementSize = a.integer(0, 4);
                size_t size = 8 + static_cast<size_t>((*list)[1]) * elementSize;
                auto* block = static_cast<int32_t*>(memory::allocate(static_cast<uint32_t>(size), g_current));
                std::memcpy(block, *list, size);
                *list = block;
            }
            return {};
        }
        case kAuxRegisterCleanup:
            cleanup = reinterpret_cast<void(VEL_CALL*)()>(a.v[0].low);
            return {};
        case kAuxErrorDetail: errorDetail = a.text(0); return {};
        default: fault("auxiliary sub-code " + std::to_string(sub));
        }
    }

    void endFind(int32_t* state) {
        if (!state) return;
        if (*state > 0 && static_cast<size_t>(*state) <= searches.size()) searches[*state - 1].reset();
        *state = 0;
    }

    // ---- the slots -----------------------------------------------------------------

    static void VEL_CALL raiseErrorSlot(int32_t error) {
        get().self.errors_.push_back(error);
        get().self.errorDetails_.push_back(std::move(get().errorDetail));
        get().errorDetail.clear();
        throw RuntimeErrorRaised(error);
    }

    static uint32_t VEL_CALL callExternalSlot(uint32_t fn, uint32_t argc, const uint32_t* args, int32_t* status) {
        Impl& I = get();
        const char* name = fn < I.image->externalCount ? I.image->externalNames[fn] : "?";
        I.externalCalls.push_back(name ? name : "?");
        auto it = I.externals.find(fn);
        if (it == I.externals.end()) {
            if (status) *status = kExternalMissing;
            return 0;
        }
        uint32_t result = it->second.f(args, argc);
        if (status) *status = it->second.popped == 4 * argc ? kExternalOk : kExternalUnbalanced;
        return result;
    }

    static Value VEL_CALL libraryCommandSlot(uint32_t library, uint32_t command, uint32_t argc, const Value* args) {
        return get().libraryCommand(library, command, Args{argc, args});
    }

    static Value VEL_CALL coreCommandSlot(uint32_t command, uint32_t argc, const Value* args) {
        return get().coreCommand(command, Args{argc, args});
    }

    static Value VEL_CALL readPropertySlot(uint32_t window, uint32_t control, uint32_t property, int32_t) {
        Impl& I = get();
        int idx = I.windowIndex(window);
        if (control == window) return I.readWindow(I.built(idx), property);
        return I.read(I.control(window, control), property);
    }

    static void VEL_CALL writePropertySlot(uint32_t window, uint32_t control, uint32_t property, int32_t, Value v) {
        Impl& I = get();
        int idx = I.windowIndex(window);
        if (control == window) return I.writeWindow(I.built(idx), property, v);
        I.write(idx, I.control(window, control), property, v);
    }

    static void* VEL_CALL allocateSlot(uint32_t size) { return memory::allocate(size, g_current); }
    static void* VEL_CALL resizeSlot(void* block, uint32_t size) { return memory::resize(block, size, g_current); }
    static void VEL_CALL releaseSlot(void* block) { memory::release(block); }

    static void VEL_CALL endProgramSlot(int32_t code) {
        Impl& I = get();
        if (!I.running) fault("the program ended outside run()");
        I.runCleanup();
        throw ProgramEnded{code};
    }

    static int32_t VEL_CALL messageLoopSlot(int32_t) {
        Impl& I = get();
        auto script = std::move(I.script);
        I.script = nullptr;
        if (script) script(I.self);
        return 0;
    }

    static void VEL_CALL loadWindowSlot(uint32_t window) {
        Impl& I = get();
        int idx = I.windowIndex(window);
        I.build(idx);
        I.windows[idx].open = true;
        I.fireWindow(idx, kEvCreated);
    }

    static Value VEL_CALL auxiliarySlot(uint32_t subCode, uint32_t argc, const Value* args) {
        return get().auxiliary(subCode, Args{argc, args});
    }

    static ServiceSlots slotTable() {
        return ServiceSlots{raiseErrorSlot,  callExternalSlot, libraryCommandSlot, coreCommandSlot, readPropertySlot,
                            writePropertySlot, allocateSlot,   resizeSlot,         releaseSlot,     endProgramSlot,
                            messageLoopSlot, loadWindowSlot,   auxiliarySlot};
    }
};

// ---- Runtime ---------------------------------------------------------------------------

Runtime::Runtime(Files& files) : impl_(std::make_unique<Impl>(*this, files)) {
    if (!g_current) g_current = this;
}

Runtime::~Runtime() {
    memory::disown(this);
    if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

int32_t Runtime::run(const ProgramImage& image, const std::function<void(Runtime&)>& script) {
    Impl& I = *impl_;
    I.refusal = checkImage(&image);
    if (!I.refusal.empty()) return -1;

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

    I.image = &image;
    I.windows.assign(image.windowCount, WindowState{});
    I.byId.assign(image.windowCount, {});
    I.script = script;
    I.cleanup = nullptr;
    I.cleanedUp = false;
    I.searches.clear();
    I.running = true;
    *image.slots = Impl::slotTable();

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

void Runtime::answerNext(int32_t answer) { impl_->answers.push_back(answer); }
void Runtime::answerFileDialog(const std::string& path) { impl_->dialogAnswers.push_back(path); }
void Runtime::onMailConnect(std::function<bool(Runtime&)> connect) { impl_->mailConnect = std::move(connect); }
void Runtime::answerMailSend(const std::string& failure) { impl_->mailAnswers.push_back(failure); }
void Runtime::setRunFolder(const std::string& folder) { impl_->runFolder = folder; }
void Runtime::setNow(double dateTime) { impl_->now = dateTime; }

void Runtime::setExternal(uint32_t fn, std::function<uint32_t(const uint32_t*, uint32_t)> f, uint32_t popped) {
    impl_->externals[fn] = Impl::External{std::move(f), popped};
}

void Runtime::onModal(int windowIndex, std::function<void(Runtime&)> script) {
    impl_->modalScripts[windowIndex] = std::move(script);
}

ControlState& Runtime::control(int windowIndex, const char* name) { return impl_->byName(windowIndex, name); }
WindowState& Runtime::window(int windowIndex) { return impl_->built(windowIndex); }

void Runtime::click(int windowIndex, const char* name) {
    impl_->openWindow(windowIndex);
    ControlState& c = impl_->byName(windowIndex, name);
    if (c.disabled || !c.visible) return;
    if (c.def->kind == kCheckBox) c.checked = !c.checked;
    if (c.def->kind == kRadio) impl_->checkRadio(windowIndex, c);
    impl_->fire(c, kEvClicked);
}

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
        int32_t caret = key == kLeft ? (start == stop ? start - 1 : start) : (start == stop ? stop + 1 : stop);
        c.selStart = std::clamp(caret, 0, size);
        c.selLength = 0;
        return true;
    }
    std::string typed;
    if (key >= '0' && key <= '9') typed = std::string(1, static_cast<char>(key));
    else if (key >= kPad0 && key <= kPad9) typed = std::string(1, static_cast<char>('0' + key - kPad0));
    else if (key >= 'A' && key <= 'Z') typed = std::string(1, static_cast<char>(key - 'A' + 'a'));
    else if (key == ' ') typed = " ";
    else if (key == kBack && start == stop) start = std::max(0, start - 1);
    else if (key == kDelete && start == stop) stop = std::min(size, stop + 1);
    else if (key != kBack && key != kDelete) return true;
    impl_->setEditText(c, c.text.substr(0, start) + typed + c.text.substr(stop));
    c.selStart = start + static_cast<int32_t>(typed.size());
    return true;
}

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

void Runtime::pickFolder(const std::string& path) {
    ControlState& tree = impl_->firstOfKind(0, kDirTree);
    tree.treePath = path;
    EventArgs args;
    args.count = 1;
    impl_->fire(tree, kEvChanged, args);
}

void Runtime::selectRows(const std::vector<int32_t>& rows) {
    ControlState& list = impl_->firstOfKind(0, kReportList);
    for (int32_t r : rows)
        if (!impl_->rowValid(list, r)) fault("no row " + std::to_string(r));
    std::fill(list.selected.begin(), list.selected.end(), 0);
    for (int32_t r : rows) list.selected[r] = 1;
    if (!rows.empty()) list.currentRow = rows.back();
    impl_->fire(list, kEvSelectionChanged);
}

void Runtime::finishEdit(int32_t row, const std::string& typed) {
    ControlState& list = impl_->firstOfKind(0, kReportList);
    if (!impl_->rowValid(list, row)) fault("no row " + std::to_string(row));
    list.editedText = typed;
    list.editingRow = -1;
    EventArgs args;
    args.count = 1;
    args.v[0] = row;
    // A handler returning false refuses the edit: the row keeps its title.
    if (impl_->fire(list, kEvEditFinished, args) && impl_->rowValid(list, row)) list.rows[row][0] = typed;
}

bool Runtime::fire(int windowIndex, const char* name, int32_t event, EventArgs args) {
    impl_->openWindow(windowIndex);
    if (!name) return impl_->fireWindow(windowIndex, event, args);
    return impl_->fire(impl_->byName(windowIndex, name), event, args);
}

void Runtime::tickTimers() {
    for (size_t i = 0; i < impl_->windows.size(); ++i)
        if (impl_->windows[i].def && impl_->windows[i].open) impl_->tickWindow(static_cast<int>(i));
}

std::vector<std::string> Runtime::externalCalls() const { return impl_->externalCalls; }
std::string Runtime::refusal() const { return impl_->refusal; }
int32_t Runtime::liveAllocations() const { return memory::live(this); }
int32_t Runtime::badReleases() const { return memory::badReleases() - impl_->badReleaseBase; }
bool Runtime::cleanedUp() const { return impl_->cleanedUp; }
int32_t Runtime::fileDialogsShown() const { return impl_->fileDialogs; }

}  // namespace vel::headless
