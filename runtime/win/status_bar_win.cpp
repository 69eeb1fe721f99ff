// The status bar: parts from the definition (initial texts and widths, -1
// taking the rest), kept at the bottom of its window by the common control.
#include "runtime/win/control.h"

#include <commctrl.h>

#include <vector>

#include "image/value.h"
#include "runtime/win/gbk_win.h"

namespace vel::win {

namespace {

class StatusBar : public Control {
public:
    StatusBar(BuiltWindow& owner, const ControlDef& def) : Control(owner, def) {
        for (int32_t i = 0; i < def.itemCount; ++i) texts_.emplace_back(def.items && def.items[i] ? def.items[i] : "");
        if (texts_.empty()) texts_.emplace_back();
    }

    void create(HWND parent) override {
        const RECT& r = bounds();
        hwnd_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_CLIPSIBLINGS | CCS_BOTTOM, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId())), nullptr, nullptr);
        if (!hwnd_) return;
        // Parts are given as widths; the bar wants each part's right edge.
        std::vector<int> edges;
        int right = 0;
        for (size_t i = 0; i < texts_.size(); ++i) {
            int w = def_.widths && static_cast<int32_t>(i) < def_.itemCount ? def_.widths[i] : -1;
            edges.push_back(w < 0 ? -1 : (right += w));
        }
        SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
        for (size_t i = 0; i < texts_.size(); ++i) show(static_cast<int>(i));
    }

    Value command(uint32_t library, uint32_t command, const Args& a) override {
        if (library != kLibUiExt || a.count() < 2) return Value{};
        int32_t part = asInt(a[1]);
        bool known = part >= 0 && part < static_cast<int32_t>(texts_.size());
        switch (command) {
            case kStatusSetText:
                if (known && a.count() >= 3) {
                    std::string s = a.text(2);
                    // The counter is rewritten on every selection change; an
                    // unchanged text costs no repaint.
                    if (s != texts_[part]) {
                        texts_[part] = std::move(s);
                        show(part);
                    }
                }
                return Value{};
            case kStatusText: return newText(known ? texts_[part] : std::string());
            default: return Value{};
        }
    }

private:
    void show(int part) {
        if (hwnd_)
            SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(part),
                         reinterpret_cast<LPARAM>(widen(texts_[part]).c_str()));
    }

    std::vector<std::string> texts_;  // as the program wrote them
};

}  // namespace

std::unique_ptr<Control> makeStatusBar(BuiltWindow& owner, const ControlDef& def) {
    return std::make_unique<StatusBar>(owner, def);
}

}  // namespace vel::win
