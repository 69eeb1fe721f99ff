/*
 * Builds one program window from its definition and runs its messages. build registers the shared
 * class, makes the menu bar and function-key accelerators from the menu items, then creates each
 * control at window coordinates and stacks them. windowProc finds the object through
 * GWLP_USERDATA, which is set at WM_NCCREATE from the `this` that build passes to CreateWindowExW
 * and cleared again at WM_NCDESTROY, along with hwnd_. Commands, notifications, colours and
 * drawing are handed to the control whose handle sent them. Focus moves without a dialog manager:
 * tabOrder lists the controls, takesTab picks the stops and moveFocus cycles through them.
 */
#include "runtime/win/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "image/value.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/message_loop.h"
#include "runtime/win/program_windows.h"
#include "runtime/win/runtime.h"

namespace vel::win {

namespace {

constexpr wchar_t kWindowClass[] = L"VellorinWindow";
// Control identifiers start above IDOK and IDCANCEL, which the dialog manager
// sends for Enter and Escape; menu commands have their own range.
constexpr int kFirstControlId = 100;
// A menu command's id is this plus the item's index among all the definition's controls, so an
// item at index 5 sends 1005, and handle subtracts this to find the item again.
constexpr int kFirstMenuId = 1000;

// Asks for the module that contains this function, so the handle is right whether the code runs in
// the executable or a DLL; the unchanged reference count means there is nothing to free.
HINSTANCE moduleInstance() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleInstance), &m);
    return m;
}

// These kinds give their position as an origin to the controls placed on them and are pushed
// beneath the other controls.
bool isContainer(uint32_t kind) { return kind == kGroupBox || kind == kShapeBox || kind == kTabBox; }

// "F1" ... "F12" as a virtual key, 0 for anything else.
WORD functionKey(const char* name) {
    if (!name || (name[0] != 'F' && name[0] != 'f')) return 0;
    // atoi stops at the first non-digit, so "F5" gives 5 and VK_F1 + 4, while "F13" or "Fx" (where
    // atoi gives 0) fall outside 1 to 12 and give 0.
    int n = std::atoi(name + 1);
    return n >= 1 && n <= 12 ? static_cast<WORD>(VK_F1 + n - 1) : 0;
}

std::wstring menuText(const ControlDef& d) {
    std::wstring s = widen(d.caption ? d.caption : "");
    // A tab in menu text right-aligns what follows, so the key name shows in the item's shortcut
    // column.
    if (functionKey(d.target)) s += L"\t" + widen(d.target);
    return s;
}

HFONT makeFont(const FontDef& f) {
    LOGFONTW lf{};
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfCharSet = static_cast<BYTE>(f.charset);
    lf.lfQuality = DEFAULT_QUALITY;
    std::wstring face = widen(f.face ? f.face : "");
    // Copying at most LF_FACESIZE - 1 characters leaves the zeroed last character of lf in place,
    // so a long face name is cut short but still terminated.
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

}  // namespace

HFONT defaultFont() {
    // Made once, on the first call, and never deleted; if the font cannot be made, every window
    // falls back to the stock GUI font.
    static HFONT font = [] {
        FontDef simsun{"宋体", -12, FW_NORMAL, GB2312_CHARSET};
        HFONT f = makeFont(simsun);
        return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

// ---- one window -----------------------------------------------------------------------------

BuiltWindow::BuiltWindow(const WindowDef& def, HWND owner, bool modal) : def_(def), owner_(owner), modal_(modal) {}

BuiltWindow::~BuiltWindow() {
    if (hwnd_) {
        // Clearing the pointer first sends messages that arrive during DestroyWindow to
        // DefWindowProc rather than to an object that is being torn down.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    controls_.clear();
}

bool BuiltWindow::build() {
    // Registration is retried on the next build if it failed, and a class that already exists
    // counts as success.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = moduleInstance();
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // A system colour used as a class brush has to be given as its index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        // The executable's icon group, when it has one.
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129));
        registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (modal_ ? 0 : WS_MINIMIZEBOX);
    Menu bar = buildMenu();
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, widen(def_.caption ? def_.caption : "").c_str(), style,
                            def_.left, def_.top, def_.width, def_.height, owner_, bar.get(), moduleInstance(), this);
    // On failure the bar is still owned by `bar` and is freed on return.
    if (!hwnd_) return false;
    // From here the window destroys its own bar.
    bar_ = bar.release();
    font_ = defaultFont();
    createControls();
    ready_ = true;
    return true;
}

Menu BuiltWindow::buildMenu() {
    Menu bar;
    std::vector<ACCEL> keys;
    std::vector<HMENU> open;  // open[level] is the menu that level's items go into
    for (int i = 0; i < def_.controlCount; ++i) {
        const ControlDef& d = def_.controls[i];
        if (d.kind != kMenuItem) continue;
        if (!bar) bar.reset(CreateMenu());
        // The item's nesting level comes from its initial value, and a negative value counts as 0.
        int level = d.initial < 0 ? 0 : d.initial;
        if (open.empty()) open.push_back(bar.get());
        // open works as a stack. For levels 0, 1, 1, 0, the first item gets a popup that is pushed
        // as open[1], the two level-1 items go into it, and the last item cuts open back to the
        // bar.
        if (level + 1 < static_cast<int>(open.size())) open.resize(level + 1);
        while (static_cast<int>(open.size()) < level + 1) open.push_back(open.back());
        HMENU into = open[level];
        // Records the menu that holds the item, for later enabling and disabling by command id.
        menus_[d.id] = into;
        // An item opens a menu when the next menu item is nested deeper; a
        // menu on the bar without items is a command of its own.
        bool parent = false;
        // Only the next menu item decides this; controls of other kinds between the two are
        // skipped.
        for (int j = i + 1; j < def_.controlCount; ++j) {
            if (def_.controls[j].kind != kMenuItem) continue;
            parent = def_.controls[j].initial > level;
            break;
        }
        UINT grey = (d.flags & kDisabled) ? MF_GRAYED : 0;
        bool separator = (d.flags & kSeparator) || (d.caption && std::strcmp(d.caption, "-") == 0);
        if (separator) {
            AppendMenuW(into, MF_SEPARATOR, 0, nullptr);
        } else if (parent) {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(into, MF_POPUP | MF_STRING | grey, reinterpret_cast<UINT_PTR>(sub), menuText(d).c_str());
            submenus_[d.id] = sub;
            open.push_back(sub);
        } else {
            // Uses the index among all controls, not among menu items, so handle can find the
            // definition again directly.
            UINT id = static_cast<UINT>(kFirstMenuId + i);
            AppendMenuW(into, MF_STRING | grey, id, menuText(d).c_str());
            // The accelerator carries the same id as the item, so the key produces the same
            // command as a click.
            if (WORD vk = functionKey(d.target)) keys.push_back(ACCEL{FVIRTKEY, vk, static_cast<WORD>(id)});
        }
    }
    if (!keys.empty()) accelerators_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
    return bar;
}

// Places each non-menu control, creates its window and applies its font, its common event hooks
// and its disabled flag.
void BuiltWindow::createControls() {
    // Absolute places: a control's place is relative to its container.
    std::map<uint32_t, POINT> origins;
    std::map<uint32_t, int> depth;
    for (int i = 0; i < def_.controlCount; ++i) {
        const ControlDef& d = def_.controls[i];
        if (d.kind == kMenuItem) continue;
        POINT o{0, 0};
        int level = 0;
        auto it = origins.find(d.container);
        // A container has to come earlier in the definition for its origin to apply. Otherwise the
        // control is placed relative to the window: a button at (5,5) inside a group box at
        // (10,20) lands at (15,25).
        if (d.container && it != origins.end()) {
            o = it->second;
            level = depth[d.container] + 1;
        }
        RECT r{o.x + d.left, o.y + d.top, o.x + d.left + d.width, o.y + d.top + d.height};
        if (isContainer(d.kind)) {
            origins[d.id] = POINT{r.left, r.top};
            depth[d.id] = level;
        }
        std::unique_ptr<Control> c = makeControl(*this, d);
        // Kinds that make no control are skipped, but the indices of later controls, and so their
        // child ids, are unchanged.
        if (!c) continue;
        c->place(r, kFirstControlId + i);
        c->create(hwnd_);
        if (HWND h = c->hwnd()) {
            c->setFont(fontFor(d));
            c->hookCommonEvents(h);
            if (d.flags & kDisabled) EnableWindow(h, FALSE);
        }
        controls_.push_back(std::move(c));
    }
    // Later controls lie above earlier ones, as the definition's overlaps
    // expect (a radio's circle over the end of the label before it); the
    // containers go beneath everything, the outermost lowest, so that their
    // frames never paint over the controls placed on them.
    for (auto& c : controls_)
        if (c->hwnd()) SetWindowPos(c->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<Control*> boxes;
    for (auto& c : controls_)
        if (isContainer(c->def().kind) && c->hwnd()) boxes.push_back(c.get());
    // Sorted deepest first, the boxes are each sent to the bottom in turn, so the last one moved,
    // the outermost, ends up lowest. For depths 0, 2, 1 the moves go 2, 1, 0.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [&](Control* a, Control* b) { return depth[a->def().id] > depth[b->def().id]; });
    for (Control* b : boxes) SetWindowPos(b->hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // This runs after every control exists, because shownInside looks up containers and their page
    // property.
    updateVisibility();
}

HFONT BuiltWindow::fontFor(const ControlDef& d) {
    // Fonts are cached by the FontDef pointer. A font that fails to be made leaves the entry
    // empty, so it is tried again next time, and the window font is used meanwhile.
    if (!d.font) return font_;
    GdiObject<HFONT>& f = fonts_[d.font];
    if (!f) f.reset(makeFont(*d.font));
    return f ? f.get() : font_;
}

void BuiltWindow::showAndAnnounce() {
    if (!hwnd_) return;
    // A loaded window stays hidden until its created event shows it, so that
    // what that event sets up first (the skin) is in place when it appears.
    // A modal window is on screen while its event runs.
    if (modal_) {
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
    }
    // WM_NCDESTROY clears hwnd_, so this keeps the created event from running for a window that
    // has already been destroyed.
    if (!hwnd_) return;
    BusyGuard guard(*this);
    runHandler(def_.events, def_.eventCount, kEvCreated, EventArgs{});
}

// A linear search on the definition id, where the first match wins.
Control* BuiltWindow::control(uint32_t id) const {
    for (auto& c : controls_)
        if (c->def().id == id) return c.get();
    return nullptr;
}

Control* BuiltWindow::controlOf(HWND h) const {
    if (!h) return nullptr;
    for (auto& c : controls_)
        if (c->hwnd() == h) return c.get();
    return nullptr;
}

// Walks up the container chain. A control is hidden if it, or any container, has its visible flag
// off, or if it sits in a tab box on a page other than the box's current page. A missing container
// ends the walk as shown, and a chain longer than 64 links counts as hidden.
bool BuiltWindow::shownInside(const Control& c) const {
    const Control* cur = &c;
    for (int guard = 0; guard < 64; ++guard) {
        if (!cur->visibleFlag()) return false;
        uint32_t k = cur->def().container;
        if (!k) return true;
        Control* box = control(k);
        if (!box) return true;
        if (box->def().kind == kTabBox && cur->def().page != asInt(box->read(kPropPage))) return false;
        cur = box;
    }
    return false;
}

void BuiltWindow::updateVisibility() {
    // Also called by the tab box whenever its page changes.
    for (auto& c : controls_) c->show(shownInside(*c));
}

// A stop is a control that is visible, enabled and has WS_TABSTOP.
bool BuiltWindow::takesTab(const Control& c) const {
    HWND h = c.hwnd();
    if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h) || !(GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP)) return false;
    if (c.def().kind != kRadio) return true;
    // A radio group is one stop: its checked radio, else its first one.
    if (SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) return true;
    const Control* first = nullptr;
    for (auto& o : controls_) {
        // Looks at radios in the same container, in creation order. Any other checked radio means
        // this unchecked one is passed over.
        if (o->def().kind != kRadio || o->def().container != c.def().container) continue;
        if (SendMessageW(o->hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED) return false;
        if (!first) first = o.get();
    }
    return first == &c;
}

// Each container's controls come right after it, in the definition's order:
// the order in which the eye reads the window, whatever the order in which
// the containers were defined (a tab box before the buttons below it).
std::vector<Control*> BuiltWindow::tabOrder() const {
    std::vector<Control*> order;
    order.reserve(controls_.size());
    std::map<uint32_t, std::vector<Control*>> inside;
    for (auto& c : controls_)
        if (c->def().container && control(c->def().container)) inside[c->def().container].push_back(c.get());
    std::function<void(Control*)> visit = [&](Control* c) {
        order.push_back(c);
        auto it = inside.find(c->def().id);
        if (it != inside.end())
            for (Control* k : it->second) visit(k);
    };
    for (auto& c : controls_)
        if (!c->def().container || !control(c->def().container)) visit(c.get());
    return order;
}

void BuiltWindow::moveFocus(int step) {
    std::vector<Control*> order = tabOrder();
    int n = static_cast<int>(order.size());
    if (n == 0) return;
    int at = -1;
    // The focus may be on a window inside a control, as with a combo box's edit, so the search
    // walks up the parents until it reaches a control or the window itself.
    for (HWND f = GetFocus(); f && f != hwnd_ && at < 0; f = GetParent(f))
        for (int i = 0; i < n; ++i)
            if (order[i]->hwnd() == f) at = i;
    // Starting just outside the list makes the first step land on the first control, or on the
    // last one going backwards: with n = 5, step -1 and no focus, i becomes (5 - 1 + 5) % 5 = 4.
    int i = at < 0 ? (step > 0 ? -1 : n) : at;
    // At most one full cycle; if nothing takes the tab, the focus stays where it was.
    for (int tries = 0; tries < n; ++tries) {
        i = (i + step + n) % n;
        if (!takesTab(*order[i])) continue;
        HWND h = order[i]->hwnd();
        // As in a dialog: an edit entered by Tab has its whole text selected.
        if (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(h, EM_SETSEL, 0, -1);
        SetFocus(h);
        return;
    }
}

// For an item that opens a menu, this is that popup. Otherwise it is the menu holding the item, or
// null for an item directly on the bar.
HMENU BuiltWindow::menuHolding(uint32_t item) const {
    auto sub = submenus_.find(item);
    if (sub != submenus_.end()) return sub->second;
    auto it = menus_.find(item);
    return it == menus_.end() || it->second == bar_ ? nullptr : it->second;
}

bool BuiltWindow::runMenuItem(int index) {
    if (index < 0 || index >= def_.controlCount) return false;
    const ControlDef& d = def_.controls[index];
    if (d.kind != kMenuItem) return false;
    // Runs the item's handlers with event 0.
    runHandler(d.events, d.eventCount, 0, EventArgs{});
    return true;
}

Value BuiltWindow::readProperty(uint32_t id, uint32_t property) {
    // Id 0 and the window's own id both mean the window itself.
    if (id == def_.id || id == 0) {
        switch (property) {
            case kPropVisible: return logical(hwnd_ && IsWindowVisible(hwnd_));
            case kPropDisabled: return logical(hwnd_ && !IsWindowEnabled(hwnd_));
            case kPropText:
            case kPropCaption: {
                wchar_t buffer[512] = L"";
                // A caption longer than 511 characters is read back cut short.
                if (hwnd_) GetWindowTextW(hwnd_, buffer, 512);
                return newText(narrow(buffer));
            }
            default: return Value{};
        }
    }
    if (Control* c = control(id)) return c->read(property);
    auto it = menus_.find(id);
    if (it != menus_.end() && property == kPropDisabled) {
        for (int i = 0; i < def_.controlCount; ++i) {
            if (def_.controls[i].id != id) continue;
            // GetMenuState returns -1 when no item has that command id, and that reads as not
            // disabled.
            UINT state = GetMenuState(it->second, static_cast<UINT>(kFirstMenuId + i), MF_BYCOMMAND);
            return logical(state != static_cast<UINT>(-1) && (state & MF_GRAYED));
        }
    }
    return Value{};
}

void BuiltWindow::writeProperty(uint32_t id, uint32_t property, const Value& v) {
    if (id == def_.id || id == 0) {
        if (!hwnd_) return;
        switch (property) {
            case kPropVisible: ShowWindow(hwnd_, asBool(v) ? SW_SHOW : SW_HIDE); break;
            case kPropDisabled: EnableWindow(hwnd_, !asBool(v)); break;
            case kPropText:
            case kPropCaption: SetWindowTextW(hwnd_, widen(textOf(v)).c_str()); break;
            default: break;
        }
        return;
    }
    // Controls are checked first; only an id that no control claims can reach the menu items.
    if (Control* c = control(id)) return c->write(property, v);
    auto it = menus_.find(id);
    if (it != menus_.end() && property == kPropDisabled) {
        for (int i = 0; i < def_.controlCount; ++i)
            if (def_.controls[i].id == id)
                EnableMenuItem(it->second, static_cast<UINT>(kFirstMenuId + i),
                               MF_BYCOMMAND | (asBool(v) ? MF_GRAYED : MF_ENABLED));
        // Changes to the bar's items do not repaint on their own.
        if (hwnd_) DrawMenuBar(hwnd_);
    }
}

void BuiltWindow::close() {
    if (!hwnd_) return;
    // Enabling the owner before the window goes lets the system activate the
    // owner rather than some other program's window.
    if (modal_ && owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    DestroyWindow(hwnd_);
}

LRESULT CALLBACK BuiltWindow::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        // WM_NCCREATE comes before the other creation messages that use the pointer. Messages sent
        // before it find no pointer and go to DefWindowProc.
        auto* w = static_cast<BuiltWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        w->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    }
    auto* w = reinterpret_cast<BuiltWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!w) return DefWindowProcW(h, msg, wp, lp);
    BusyGuard guard(*w);
    // An exception is not allowed out through the system's dispatch code; the message gets the
    // result 0.
    try {
        return w->handle(msg, wp, lp);
    } catch (...) {
        return 0;
    }
}

LRESULT BuiltWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    HWND h = hwnd_;
    LRESULT result = 0;
    switch (msg) {
        case WM_COMMAND: {
            HWND from = reinterpret_cast<HWND>(lp);
            // lp is zero for menu and accelerator commands, which carry the command id in the low
            // word.
            if (from) {
                if (Control* c = controlOf(from))
                    if (c->onCommand(HIWORD(wp), result)) return result;
            } else if (LOWORD(wp) >= kFirstMenuId && runMenuItem(LOWORD(wp) - kFirstMenuId)) {
                return 0;
            }
            break;
        }
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (Control* c = controlOf(hdr->hwndFrom))
                if (c->onNotify(hdr, result)) return result;
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            if (Control* c = controlOf(reinterpret_cast<HWND>(lp)))
                if (HBRUSH b = c->onColour(reinterpret_cast<HDC>(wp), msg)) return reinterpret_cast<LRESULT>(b);
            break;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (Control* c = controlOf(item->hwndItem))
                if (c->onDrawItem(item)) return TRUE;
            break;
        }
        case WM_TIMER:
            // A timer is set with its control's child id, so the id in wp selects the control; the
            // kind check passes any other timer on to DefWindowProc.
            for (auto& c : controls_)
                if (static_cast<WPARAM>(c->childId()) == wp && c->def().kind == kTimer) {
                    c->onTimer();
                    return 0;
                }
            break;
        case WM_SETCURSOR:
            // For WM_SETCURSOR, wp is the window under the cursor.
            if (Control* c = controlOf(reinterpret_cast<HWND>(wp)))
                if (c->def().kind == kHyperlink && IsWindowEnabled(c->hwnd())) {
                    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
                    return TRUE;
                }
            break;
        case WM_ACTIVATE:
            // Without a dialog manager the focus would fall to the window itself.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(h, f)) lastFocus_ = f;
            } else {
                if (lastFocus_ && IsWindow(lastFocus_) && IsChild(h, lastFocus_)) {
                    SetFocus(lastFocus_);
                    return 0;
                }
                if (GetFocus() == nullptr || GetFocus() == h) {
                    moveFocus(1);
                    if (GetFocus() && GetFocus() != h) return 0;
                }
            }
            break;
        // A nonzero low word of lp means wp is the window to focus; otherwise a nonzero wp means
        // going backwards.
        case WM_NEXTDLGCTL:
            // Sent by a multi-line edit for Tab, and by the dialog manager.
            if (LOWORD(lp))
                SetFocus(reinterpret_cast<HWND>(wp));
            else
                moveFocus(wp ? -1 : 1);
            return 0;
        // close re-enables a modal window's owner before destroying the window.
        case WM_CLOSE: close(); return 0;
        case WM_DESTROY:
            // This covers windows destroyed without going through close.
            if (modal_ && owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
            if (isMainWindow(*this)) PostQuitMessage(0);
            break;
        case WM_NCDESTROY:
            // This is the last message the window gets; clearing hwnd_ keeps the destructor and
            // close from destroying it again.
            hwnd_ = nullptr;
            SetWindowLongPtrW(h, GWLP_USERDATA, 0);
            break;
        default: break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace vel::win
