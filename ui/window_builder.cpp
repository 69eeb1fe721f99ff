/*
 * Assembles one window definition from rows added in order. control and menu each push a
 * ControlDef and an empty event list at the same index, then return a Row that edits that entry by
 * index. Event bindings collect per row, and finish then points each control and the window at
 * their lists. Container names resolve only against rows already added, and unresolved names go to
 * a shared list. finish must come after the last row, because later pushes can move the storage it
 * points into.
 */
#include "ui/window_builder.h"

#include <cstring>

namespace vel::ui {

namespace {
constexpr uint32_t kFormIdBase = 0x19010000;
constexpr uint32_t kFocusKinds[] = {kEditBox,    kButton,    kCheckBox, kRadio,     kComboBox,
                                    kDatePicker, kHyperlink, kDirTree,  kReportList};

// Kinds in the focus list start visible and focusable; a button gets kVisible | kTakesFocus, while
// any other kind is only visible.
uint32_t defaultFlags(uint32_t kind) {
    for (uint32_t k : kFocusKinds)
        if (k == kind) return kVisible | kTakesFocus;
    return kVisible;
}
}  // namespace

// Window and form ids are fixed bases plus serial, and the control and menu counters start at
// their bases plus this window's offsets.
WindowBuilder::WindowBuilder(uint32_t serial, const char* caption, Rect outer, uint32_t controlBase, uint32_t menuBase)
    : nextControl_(kControlIdBase + controlBase), nextMenu_(kMenuIdBase + menuBase) {
    def_.id = kWindowIdBase + serial;
    def_.formId = kFormIdBase + serial;
    def_.caption = caption;
    def_.left = outer.left;
    def_.top = outer.top;
    def_.width = outer.width;
    def_.height = outer.height;
}

// The function-local static is built on first use and is shared by every builder.
std::vector<std::string>& unknownContainers() {
    static std::vector<std::string> names;
    return names;
}

WindowBuilder::Row WindowBuilder::control(const char* name, uint32_t kind, Rect r, const char* container,
                                          const char* caption) {
    ControlDef c{};
    // Post-increment gives the first control kControlIdBase + controlBase and each later control
    // one more.
    c.id = nextControl_++;
    c.name = name;
    c.kind = kind;
    c.left = r.left;
    c.top = r.top;
    c.width = r.width;
    c.height = r.height;
    c.flags = defaultFlags(kind);
    c.caption = caption;
    c.textColour = kDefaultColour;
    c.backColour = kDefaultColour;
    // Combo boxes start at -1, meaning no stored item; other kinds keep the zero from
    // value-initialisation.
    if (kind == kComboBox) c.initial = -1;
    if (container) {
        // The loop doesn't stop at a match, so with duplicate names the last earlier row wins;
        // later rows are never searched.
        for (const ControlDef& p : controls_)
            if (std::strcmp(p.name, container) == 0) c.container = p.id;
        // A misspelled container would quietly put the control on the window.
        if (c.container == 0) unknownContainers().push_back(container);
    }
    controls_.push_back(c);
    // Keeps events_ index-aligned with controls_ so one Row index addresses both.
    events_.emplace_back();
    return Row(*this, controls_.size() - 1);
}

WindowBuilder::Row WindowBuilder::menu(const char* name, const char* caption, int32_t level) {
    ControlDef c{};
    c.id = nextMenu_++;
    c.name = name;
    c.kind = kMenuItem;
    c.flags = kVisible;
    // strcmp requires a non-null caption; "-" marks a separator item.
    if (std::strcmp(caption, "-") == 0) c.flags |= kSeparator;
    c.caption = caption;
    // A menu row stores its level in the initial field.
    c.initial = level;
    c.textColour = kDefaultColour;
    c.backColour = kDefaultColour;
    controls_.push_back(c);
    events_.emplace_back();
    return Row(*this, controls_.size() - 1);
}

const WindowDef& WindowBuilder::finish() {
    for (size_t i = 0; i < controls_.size(); ++i) {
        // An empty list yields nullptr with count 0 instead of an empty vector's data().
        controls_[i].events = events_[i].empty() ? nullptr : events_[i].data();
        controls_[i].eventCount = static_cast<int32_t>(events_[i].size());
    }
    def_.controls = controls_.data();
    def_.controlCount = static_cast<int32_t>(controls_.size());
    def_.events = windowEvents_.empty() ? nullptr : windowEvents_.data();
    def_.eventCount = static_cast<int32_t>(windowEvents_.size());
    return def_;
}

// Looking up by index each time stays correct after push_back reallocates controls_.
ControlDef& WindowBuilder::Row::def() { return b_.controls_[i_]; }

WindowBuilder::Row& WindowBuilder::Row::disabled() {
    def().flags |= kDisabled;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::hidden() {
    // Clearing both bits means a hidden control never takes focus, even if its kind would by
    // default.
    def().flags &= ~(kVisible | kTakesFocus);
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::style(uint32_t bits) {
    def().flags |= bits;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::page(int32_t p) {
    def().page = p;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::items(const char* const* list, int32_t count) {
    def().items = list;
    def().itemCount = count;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::widths(const int32_t* list) {
    def().widths = list;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::initial(int32_t v) {
    def().initial = v;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::backColour(uint32_t c) {
    def().backColour = c;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::font(const FontDef* f) {
    def().font = f;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::target(const char* t) {
    def().target = t;
    return *this;
}
WindowBuilder::Row& WindowBuilder::Row::on(int32_t event, Handler h) {
    b_.events_[i_].push_back({event, h});
    return *this;
}

}  // namespace vel::ui
