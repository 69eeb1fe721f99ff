// What every control has: visible and disabled, events, and the defaults
// of the per-kind hooks. makeControl picks the class for a kind.
#include "runtime/win/control.h"

#include "image/value.h"
#include "runtime/win/message_loop.h"
#include "runtime/win/window.h"

namespace vel::win {

// Only visible and disabled are served here; any other property number reads as an empty Value, so
// a kind's override must answer its own numbers before falling back to this.
Value Control::read(uint32_t property) {
    switch (property) {
        case kPropVisible: return logical(visible_);
        // Before create() there is no window, so disabled comes from the definition's kDisabled
        // flag; once the window exists, its enabled state is what counts.
        case kPropDisabled: return logical(hwnd() ? !IsWindowEnabled(hwnd()) : (def_.flags & kDisabled) != 0);
        default: return Value{};
    }
}

void Control::write(uint32_t property, const Value& v) {
    switch (property) {
        case kPropVisible:
            // Only the flag is stored; the owner then decides what is shown, because a container's
            // visibility also hides its children.
            visible_ = asBool(v);
            owner_.updateVisibility();
            break;
        case kPropDisabled:
            // Without a window, writing disabled does nothing and nothing is remembered for later.
            if (hwnd()) EnableWindow(hwnd(), !asBool(v));
            break;
        default: break;
    }
}

Value Control::command(uint32_t, uint32_t, const Args&) { return Value{}; }
bool Control::onCommand(WORD, LRESULT&) { return false; }
bool Control::onNotify(NMHDR*, LRESULT&) { return false; }
HBRUSH Control::onColour(HDC, UINT) { return nullptr; }
bool Control::onDrawItem(DRAWITEMSTRUCT*) { return false; }
void Control::onTimer() {}

void Control::show(bool on) {
    if (hwnd()) ShowWindow(hwnd(), on ? SW_SHOWNA : SW_HIDE);
}

void Control::setFont(HFONT font) {
    if (hwnd()) SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool Control::fire(int32_t event, const EventArgs& args) {
    // Events that arrive while the window is still being built are skipped and count as allowed.
    if (!owner_.ready()) return true;
    BusyGuard guard(owner_);
    return runHandler(def_.events, def_.eventCount, event, args);
}

std::unique_ptr<Control> makeBasicControl(BuiltWindow& owner, const ControlDef& def);

// The four extended kinds have their own factories; every other kind, known or not, goes to
// makeBasicControl.
std::unique_ptr<Control> makeControl(BuiltWindow& owner, const ControlDef& def) {
    switch (def.kind) {
        case kReportList: return makeReportList(owner, def);
        case kDirTree: return makeDirTree(owner, def);
        case kStatusBar: return makeStatusBar(owner, def);
        case kTabBox: return makeTabBox(owner, def);
        default: return makeBasicControl(owner, def);
    }
}

}  // namespace vel::win
