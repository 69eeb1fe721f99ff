// The advanced tab box: six pages without captions, switched only by the
// program. Each page is the group box the definition puts on it; the window
// shows a page's controls and hides the others' (see updateVisibility).
#include "image/value.h"
#include "runtime/win/control.h"
#include "runtime/win/window.h"

namespace vel::win {

namespace {

class TabBox : public Control {
public:
    using Control::Control;
    void create(HWND parent) override {
        const RECT& r = bounds();
        hwnd_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_CLIPSIBLINGS, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId())),
                                nullptr, nullptr);
    }
    Value read(uint32_t property) override {
        if (property == kPropPage) return integer(page_);
        if (property == kPropDisplayMode) return integer(mode_);
        return Control::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property == kPropPage) {
            page_ = asInt(v);
            owner_.updateVisibility();
        } else if (property == kPropDisplayMode) {
            // How a mode looks is ours to choose: every mode shows no tabs.
            mode_ = asInt(v);
        } else {
            Control::write(property, v);
        }
    }

private:
    int32_t page_ = 0;
    int32_t mode_ = 0;
};

}  // namespace

std::unique_ptr<Control> makeTabBox(BuiltWindow& owner, const ControlDef& def) {
    return std::make_unique<TabBox>(owner, def);
}

}  // namespace vel::win
