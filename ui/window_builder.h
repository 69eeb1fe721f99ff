// Builds one WindowDef from rows that read like the window's layout table:
// containers are named, identifiers are handed out in creation order, and the
// pointers inside the definition are fixed once the last row is in.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "image/contract.h"

namespace vel::ui {

struct Rect {
    int32_t left, top, width, height;
};

class WindowBuilder {
public:
    // `controlBase` and `menuBase` are the first serials this window may use;
    // each window gets its own range so identifiers stay unique program-wide.
    WindowBuilder(uint32_t serial, const char* caption, Rect outer, uint32_t controlBase, uint32_t menuBase);

    // Chained setters on the row just added.
    class Row {
    public:
        Row(WindowBuilder& b, size_t index) : b_(b), i_(index) {}
        Row& disabled();
        Row& hidden();  // neither shown nor taking the focus
        // kind-specific bits: kWrap, kFixedList, kMultiLine, kDefaultButton, kCancelButton
        Row& style(uint32_t bits);
        Row& page(int32_t p);
        Row& items(const char* const* list, int32_t count);
        Row& widths(const int32_t* list);
        // The drop-down's stored item (-1 none, the default), the timer's
        // period, or 1 for a check box or radio stored checked.
        Row& initial(int32_t v);
        Row& backColour(uint32_t c);
        Row& font(const FontDef* f);
        Row& target(const char* t);
        Row& on(int32_t event, Handler h);

    private:
        ControlDef& def();
        WindowBuilder& b_;
        size_t i_;
    };

    // A control; `container` names an earlier group box, shape box or tab box
    // (null: the client area). Visible and enabled unless flags() says else.
    Row control(const char* name, uint32_t kind, Rect r, const char* container, const char* caption = "");
    // A menu on the bar (level 0) or an item in the last menu (level 1).
    Row menu(const char* name, const char* caption, int32_t level);

    void onWindow(int32_t event, Handler h) { windowEvents_.push_back({event, h}); }

    // Fixes the pointers; the builder must not change afterwards.
    const WindowDef& finish();

private:
    WindowDef def_{};
    uint32_t nextControl_, nextMenu_;
    std::vector<ControlDef> controls_;
    std::deque<std::vector<EventBinding>> events_;  // one list per control
    std::vector<EventBinding> windowEvents_;
};

// Container names that some control gave and no window defined before it;
// the program refuses to run with any. (Tests of a bad window clear it.)
std::vector<std::string>& unknownContainers();

}  // namespace vel::ui
