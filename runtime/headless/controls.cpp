// The headless runtime's windows and controls: built from their definitions,
// their events, modal windows and timers, and their properties.
#include <algorithm>
#include <cstring>

#include "runtime/headless/impl.h"

namespace vel::headless {

// ---- windows and controls --------------------------------------------------

int Runtime::Impl::windowIndex(uint32_t id) const {
    if (image)
        for (uint32_t i = 0; i < image->windowCount; ++i)
            if (image->windows[i]->id == id) return static_cast<int>(i);
    fault("unknown window id " + std::to_string(id));
}

WindowState& Runtime::Impl::built(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= windows.size()) fault("no window " + std::to_string(idx));
    if (!windows[idx].def) fault("window " + std::to_string(idx) + " was never built");
    return windows[idx];
}

WindowState& Runtime::Impl::openWindow(int idx) {
    WindowState& w = built(idx);
    if (!w.open) fault("window " + std::to_string(idx) + " is not open");
    return w;
}

ControlState& Runtime::Impl::byName(int idx, const char* name) {
    WindowState& w = built(idx);
    auto it = w.controls.find(name ? name : "");
    if (it == w.controls.end())
        fault(std::string("no control ") + (name ? name : "(null)") + " in window " + std::to_string(idx));
    return it->second;
}

ControlState& Runtime::Impl::control(uint32_t window, uint32_t id, int* idxOut) {
    int idx = windowIndex(window);
    built(idx);
    auto it = byId[idx].find(id);
    if (it == byId[idx].end()) fault("no control id " + std::to_string(id) + " in window " + std::to_string(idx));
    if (idxOut) *idxOut = idx;
    return *it->second;
}

ControlState& Runtime::Impl::control(const Value& v, int* idxOut) {
    return control(static_cast<uint32_t>(v.low), v.high, idxOut);
}

// Replaces window idx's state with a fresh one made from its definition, so building again resets
// every property the program or a test had changed. Each control is stored by name; a control with
// no name, or with a name already taken in this window, is stored as "#" plus its id. For example,
// a second control named "ok" with id 7 is stored as "#7".
void Runtime::Impl::build(int idx) {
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
        // Items are copied only when the definition has an item array; a null entry becomes an
        // empty item.
        for (int k = 0; k < c.itemCount && c.items; ++k) s.items.push_back(c.items[k] ? c.items[k] : "");
        s.textColour = c.textColour;
        s.backColour = c.backColour;
        switch (c.kind) {
            case kComboBox:
                // A combo box starts on its initial item only when that index is inside the item
                // list; otherwise currentItem stays -1 and the text stays the caption.
                if (c.initial >= 0 && c.initial < static_cast<int32_t>(s.items.size())) {
                    s.currentItem = c.initial;
                    s.text = s.items[c.initial];
                }
                break;
            // For a timer, the definition's initial value is the period; a period of zero or less
            // keeps tickWindow from firing it.
            case kTimer: s.period = c.initial; break;
            case kCheckBox:
            case kRadio: s.checked = c.initial != 0; break;
            case kStatusBar: s.parts = s.items; break;
            case kReportList: s.model = ListModel(static_cast<int32_t>(s.items.size())); break;
            // A file dialog's value starts empty, whatever caption the definition gives it.
            case kFileDialog: s.text.clear(); break;
            default: break;
        }
        std::string key = c.name && *c.name ? c.name : "";
        if (key.empty() || w.controls.count(key)) key = "#" + std::to_string(c.id);
        w.controls.emplace(key, std::move(s));
    }
    // byId is rebuilt only after the state is moved into windows[idx], so its pointers point at
    // the stored map's nodes; pointers taken before the move would refer to the discarded local
    // map.
    windows[idx] = std::move(w);
    byId[idx].clear();
    for (auto& [name, s] : windows[idx].controls) byId[idx][s.def->id] = &s;
}

// Reverse lookup by address, linear in the window's controls; "" when c is not one of this
// window's controls.
std::string Runtime::Impl::nameOf(int idx, const ControlState& c) {
    for (auto& [name, s] : windows[idx].controls)
        if (&s == &c) return name;
    return "";
}

// Only the first binding for the event that has a handler runs, and its result is returned; with
// no such binding the answer is true, so callers go ahead as if the event were accepted.
bool Runtime::Impl::runHandler(const EventBinding* events, int32_t count, int32_t event, const EventArgs& args) {
    for (int32_t i = 0; i < count; ++i)
        if (events[i].event == event && events[i].handler) return events[i].handler(args);
    return true;
}

bool Runtime::Impl::fire(const ControlState& c, int32_t event, const EventArgs& args) {
    return runHandler(c.def->events, c.def->eventCount, event, args);
}

bool Runtime::Impl::fireWindow(int idx, int32_t event, const EventArgs& args) {
    const WindowDef* d = windows[idx].def;
    return runHandler(d->events, d->eventCount, event, args);
}

// Walks controls in definition order, not in the map's name order, so the first control of that
// kind declared in the window is found; the window must be open.
ControlState& Runtime::Impl::firstOfKind(int idx, uint32_t kind) {
    WindowState& w = openWindow(idx);
    for (int i = 0; i < w.def->controlCount; ++i)
        if (w.def->controls[i].kind == kind) return *byId[idx][w.def->controls[i].id];
    fault("window " + std::to_string(idx) + " has no control of kind " + std::to_string(kind));
}

// Every radio in the same container is unchecked, including this one, before this one is checked,
// so exactly one radio of the group ends up checked.
void Runtime::Impl::checkRadio(int idx, ControlState& radio) {
    for (auto& [name, s] : windows[idx].controls)
        if (s.def->kind == kRadio && s.def->container == radio.def->container) s.checked = false;
    radio.checked = true;
}

// Exact, case-sensitive match on the first equal item; -1 when none.
int32_t Runtime::Impl::itemIndex(const ControlState& c, const std::string& s) {
    for (size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i] == s) return static_cast<int32_t>(i);
    return -1;
}

// The text is stored and the selection reset before the changed event fires, so the handler sees
// the new text with an empty selection at 0. The event fires only for edit boxes and only when the
// text really differs.
void Runtime::Impl::setEditText(ControlState& c, const std::string& s) {
    bool changed = c.text != s;
    c.text = s;
    c.selStart = c.selLength = 0;
    if (changed && c.def->kind == kEditBox) fire(c, kEvChanged);
}

// The focus key is "window:name", or "window:" for the window itself; focusing the same target
// again does nothing and fires no second focus event.
void Runtime::Impl::focus(int idx, ControlState* c) {
    std::string f = std::to_string(idx) + ":" + (c ? nameOf(idx, *c) : "");
    if (f == self.focused_) return;
    self.focused_ = f;
    if (c) fire(*c, kEvFocus);
}

// ---- modal windows and timers ------------------------------------------------

void Runtime::Impl::tickWindow(int idx) {
    // Timer ids are collected first and each state is looked up again through byId, because a
    // handler may close or change the window while the loop runs. Once the window is closed, the
    // remaining timers are skipped.
    std::vector<uint32_t> timers;
    for (int i = 0; i < windows[idx].def->controlCount; ++i)
        if (windows[idx].def->controls[i].kind == kTimer) timers.push_back(windows[idx].def->controls[i].id);
    for (uint32_t id : timers) {
        if (!windows[idx].open) return;
        ControlState& t = *byId[idx][id];
        if (t.period > 0) fire(t, kEvChanged);
    }
}

// Showing a window that is built and open faults. Each showing rebuilds the window, records its
// index in modalsShown, fires created, runs the registered script, then ticks the timers once.
void Runtime::Impl::showModal(uint32_t id) {
    int idx = windowIndex(id);
    if (windows[idx].def && windows[idx].open) fault("window " + std::to_string(idx) + " is already shown");
    build(idx);
    windows[idx].open = windows[idx].visible = true;
    self.modals_.push_back(idx);
    fireWindow(idx, kEvCreated);
    auto it = modalScripts.find(idx);
    if (windows[idx].open && it != modalScripts.end()) {
        // Copying the callable keeps it alive while it runs, even if the script replaces this
        // window's entry in modalScripts.
        auto script = it->second;  // the script may register others
        script(self);
    }
    if (windows[idx].open) tickWindow(idx);
    // A window still open after the script and the tick is closed here and marked forcedClose, so
    // showModal always returns with the window shut.
    if (windows[idx].open) {
        windows[idx].forcedClose = true;
        windows[idx].open = windows[idx].visible = false;
    }
}

void Runtime::Impl::runCleanup() {
    // cleanedUp is set before the call, so cleanup runs at most once, even if it calls back into
    // runCleanup. A runtime error raised inside it is swallowed; any other exception passes
    // through.
    if (cleanedUp || !cleanup) return;
    cleanedUp = true;
    try {
        cleanup();
    } catch (const RuntimeErrorRaised&) {}
}

// ---- properties -------------------------------------------------------------

Value Runtime::Impl::readWindow(WindowState& w, uint32_t prop) {
    switch (prop) {
        case kPropVisible: return logical(w.visible);
        case kPropDisabled: return logical(w.disabled);
        // Text and caption are the same field for a window; any other property faults.
        case kPropText:
        case kPropCaption: return newText(w.caption);
        default: fault("property " + std::to_string(prop) + " of a window");
    }
}

void Runtime::Impl::writeWindow(WindowState& w, uint32_t prop, const Value& v) {
    switch (prop) {
        case kPropVisible: w.visible = asBool(v); break;
        case kPropDisabled: w.disabled = asBool(v); break;
        case kPropText:
        // textOrNumber lets a number be assigned as a caption.
        case kPropCaption: w.caption = textOrNumber(v); break;
        default: fault("property " + std::to_string(prop) + " of a window");
    }
}

Value Runtime::Impl::read(ControlState& c, uint32_t prop) {
    uint32_t kind = c.def->kind;
    switch (prop) {
        case kPropVisible: return logical(c.visible);
        case kPropDisabled: return logical(c.disabled);
        // A timer's text is its period as an integer; every other kind gives its text.
        case kPropText: return kind == kTimer ? integer(c.period) : newText(c.text);
        case kPropComboText:
        case kPropCaption: return newText(c.text);
        // Value exists only for date pickers and file dialogs; any other kind falls through to the
        // fault below.
        case kPropValue:
            if (kind == kDatePicker) return dateTime(c.date);
            if (kind == kFileDialog) return newText(c.text);
            break;
        // The back-colour slot is reused: a web browser returns its address, a file dialog its
        // filter, and any other kind its colour.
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

void Runtime::Impl::write(int idx, ControlState& c, uint32_t prop, const Value& v) {
    uint32_t kind = c.def->kind;
    // The text length is taken before the switch and bounds the selection clamps below.
    int32_t size = static_cast<int32_t>(c.text.size());
    switch (prop) {
        case kPropVisible: c.visible = asBool(v); return;
        case kPropDisabled: c.disabled = asBool(v); return;
        case kPropText:
            if (kind == kTimer)
                c.period = asInt(v);
            else
                setEditText(c, textOrNumber(v));
            return;
        case kPropComboText:
            // A fixed-list combo box silently ignores text that is not one of its items.
            if (kind == kComboBox && (c.def->flags & kFixedList) && itemIndex(c, textOrNumber(v)) < 0) return;
            c.text = textOrNumber(v);
            // Any other text is kept, and currentItem becomes the index of the matching item, or
            // -1.
            c.currentItem = itemIndex(c, c.text);
            return;
        // The caption replaces the text directly: no changed event fires and the selection is left
        // as it was.
        case kPropCaption: c.text = textOrNumber(v); return;
        case kPropValue:
            if (kind == kDatePicker) {
                c.date = asDouble(v);
                return;
            }
            if (kind == kFileDialog) {
                c.text = textOrNumber(v);
                return;
            }
            break;
        case kPropBackColour:
            if (kind == kWebBrowser) {
                c.address = textOrNumber(v);
                // Setting a browser's address sets its text to self.urlFailure_, and an empty
                // address clears the text.
                c.text = c.address.empty() ? "" : self.urlFailure_;
            } else if (kind == kFileDialog)
                c.filter = textOrNumber(v);
            else
                c.backColour = static_cast<uint32_t>(asInt(v));
            return;
        case kPropPage: c.page = asInt(v); return;
        case kPropDisplayMode: c.displayMode = asInt(v); return;
        case kPropTextColour: c.textColour = static_cast<uint32_t>(asInt(v)); return;
        case kPropChecked:
            // Checking a radio unchecks the others of its container; unchecking touches only this
            // one.
            if (kind == kRadio && asBool(v))
                checkRadio(idx, c);
            else
                c.checked = asBool(v);
            return;
        case kPropCurrentItem: {
            int32_t i = asInt(v);
            bool valid = i >= 0 && i < static_cast<int32_t>(c.items.size());
            // An index outside the items clears the choice: with 3 items, 5 gives -1 and empty
            // text.
            c.currentItem = valid ? i : -1;
            c.text = valid ? c.items[i] : "";
            return;
        }
        case kPropSelStart:
            // The start is clamped to [0, size] and the length is shortened to fit. For "hello"
            // with start 1 and length 3, a new start of 4 leaves length min(3, 1) = 1.
            c.selStart = std::clamp(asInt(v), 0, size);
            c.selLength = std::min(c.selLength, size - c.selStart);
            return;
        case kPropSelLength: c.selLength = std::clamp(asInt(v), 0, size - c.selStart); return;
        case kPropSelText: {
            std::string with = textOrNumber(v);
            // Replaces the selection: "hello" with start 1, length 3 and "X" becomes "h" + "X" +
            // "o" = "hXo", and the caret goes to 1 + 1 = 2 with no selection. The changed event
            // fires before the caret is set, so its handler sees start 0.
            std::string s = c.text.substr(0, c.selStart) + with + c.text.substr(c.selStart + c.selLength);
            int32_t caret = c.selStart + static_cast<int32_t>(with.size());
            setEditText(c, s);
            c.selStart = caret;
            return;
        }
        case kPropCurrentRow: {
            int32_t r = asInt(v);
            // A row the model does not accept clears the current row to -1.
            c.currentRow = c.model.validRow(r) ? r : -1;
            return;
        }
        case kPropEditedText: c.editedText = textOrNumber(v); return;
        default: break;
    }
    fault("property " + std::to_string(prop) + " of " + (c.def->name ? c.def->name : "?"));
}

}  // namespace vel::headless
