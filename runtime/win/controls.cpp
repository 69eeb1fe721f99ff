// The basic controls of the core library: edit box, label, buttons, check
// box, radio, drop-down box, date picker, hyperlink, picture box, shape box,
// group box, and the windowless ones (file dialog, timer, web browser).
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "image/datetime.h"
#include "image/value.h"
#include "runtime/win/control.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"
#include "runtime/win/program_windows.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "runtime/win/window.h"

namespace vel::win {

namespace {

// The buffer has one extra character for the terminator. The count that GetWindowTextW returns
// trims the string, and a negative count empties it.
std::wstring windowText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(h, &s[0], n + 1);
    s.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return s;
}

// Every basic control's window is made here: a clipped child placed at bounds(), whose menu handle
// carries childId() so that the parent's WM_COMMAND and WM_NOTIFY can be routed back. extraHeight
// adds to the height only.
HWND createChild(const Control& c, HWND parent, const wchar_t* cls, const std::string& text, DWORD style,
                 DWORD exStyle = 0, int extraHeight = 0) {
    const RECT& r = c.bounds();
    return CreateWindowExW(exStyle, cls, widen(text).c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top + extraHeight, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.childId())), nullptr, nullptr);
}

// A null caption becomes the empty text.
const char* captionOf(const ControlDef& d) { return d.caption ? d.caption : ""; }

// Controls whose text is their caption (buttons, boxes, labels).
class Captioned : public Control {
public:
    using Control::Control;
    // Captioned kinds answer kPropText from the live window text, narrowed to GBK and returned as
    // a new runtime allocation.
    Value read(uint32_t property) override {
        if (property == kPropText) return newText(narrow(windowText(hwnd_)));
        return Control::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property == kPropText)
            SetWindowTextW(hwnd_, widen(textOf(v)).c_str());
        else
            Control::write(property, v);
    }
};

// ---- edit box --------------------------------------------------------------------------------

// Selection positions count GBK bytes, as every text position of the program does.
int bytesBefore(const std::wstring& w, size_t chars) {
    // The prefix is cut in UTF-16 and then narrowed. For example, L"a中b" with chars 2 gives "a中",
    // which is 3 bytes. A chars value past the end counts the whole text.
    return static_cast<int>(narrow(w.substr(0, std::min(chars, w.size()))).size());
}
// Adds each character's GBK length until the total reaches bytes. A byte count inside a
// double-byte character rounds up past it: for L"a中b" and bytes 2, 'a' gives 1 and '中' gives 3, so
// the result is index 2. Zero or negative gives 0; too large gives w.size().
size_t charAtByte(const std::wstring& w, int bytes) {
    size_t i = 0;
    int done = 0;
    while (i < w.size() && done < bytes) done += static_cast<int>(narrow(w.substr(i++, 1)).size());
    return i;
}

class Edit : public Control {
public:
    // For an edit box, colour_ is the background colour. create() builds the matching brush.
    Edit(BuiltWindow& o, const ControlDef& d) : Control(o, d), colour_(d.backColour) {}
    void create(HWND parent) override {
        DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
        // Multi-line replaces the single-line style completely. Without ES_AUTOHSCROLL, long lines
        // wrap.
        if (def_.flags & kMultiLine) style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
        hwnd_ = createChild(*this, parent, L"EDIT", captionOf(def_), style, WS_EX_CLIENTEDGE);
        setColour(colour_);
    }
    Value read(uint32_t property) override {
        std::wstring text;
        DWORD start = 0, end = 0;
        switch (property) {
            case kPropText: return newText(narrow(windowText(hwnd_)));
            case kPropBackColour: return integer(static_cast<int32_t>(colour_));
            case kPropSelStart:
            case kPropSelLength:
            case kPropSelText:
                text = windowText(hwnd_);
                // EM_GETSEL reports UTF-16 character positions; the cases below turn them into GBK
                // byte offsets.
                SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                if (property == kPropSelStart) return integer(bytesBefore(text, start));
                // The length is a byte difference, so one selected double-byte character counts 2.
                if (property == kPropSelLength) return integer(bytesBefore(text, end) - bytesBefore(text, start));
                // The selected text is cut in UTF-16 before narrowing, so no character is split. A
                // start past the end gives the empty text.
                return newText(
                    narrow(text.substr(std::min<size_t>(start, text.size()), end > start ? end - start : 0)));
            default: return Control::read(property);
        }
    }
    void write(uint32_t property, const Value& v) override {
        std::wstring text;
        DWORD start = 0, end = 0;
        switch (property) {
            case kPropText: SetWindowTextW(hwnd_, widen(textOf(v)).c_str()); break;
            case kPropBackColour:
                setColour(static_cast<uint32_t>(asInt(v)));
                InvalidateRect(hwnd_, nullptr, TRUE);
                break;
            case kPropSelStart: {
                text = windowText(hwnd_);
                // Writing the start collapses the selection to an empty one at that position.
                WPARAM at = charAtByte(text, asInt(v));
                SendMessageW(hwnd_, EM_SETSEL, at, static_cast<LPARAM>(at));
                break;
            }
            case kPropSelLength: {
                text = windowText(hwnd_);
                SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                // A negative length becomes 0. The end is counted in bytes from the current start
                // and then turned back into a character index.
                int length = asInt(v) < 0 ? 0 : asInt(v);
                size_t stop = charAtByte(text, bytesBefore(text, start) + length);
                SendMessageW(hwnd_, EM_SETSEL, start, static_cast<LPARAM>(stop));
                break;
            }
            case kPropSelText:
                // TRUE lets the user undo the replacement.
                SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(widen(textOf(v)).c_str()));
                break;
            default: Control::write(property, v);
        }
    }
    // Changed fires for every EN_CHANGE the edit box sends, including the one that follows writing
    // kPropText.
    bool onCommand(WORD code, LRESULT&) override {
        if (code != EN_CHANGE) return false;
        fire(kEvChanged);
        return true;
    }
    // With no brush (the default colour), null keeps the system colours. Otherwise the text
    // background is set to match the brush so the two blend.
    HBRUSH onColour(HDC dc, UINT) override {
        if (!brush_) return nullptr;
        SetBkColor(dc, colour_);
        return brush_.get();
    }

private:
    void setColour(uint32_t colour) {
        colour_ = colour;
        // kDefaultColour means no brush. Any other value keeps only its low 24 bits as the
        // COLORREF, and the brush it replaces is released.
        brush_.reset(colour == kDefaultColour ? nullptr : CreateSolidBrush(colour & 0xFFFFFF));
    }
    uint32_t colour_;
    GdiObject<HBRUSH> brush_;
};

// ---- label -------------------------------------------------------------------------------------

class Label : public Captioned {
public:
    // For a label, colour_ is the text colour, not the background.
    Label(BuiltWindow& o, const ControlDef& d) : Captioned(o, d), colour_(d.textColour) {}
    void create(HWND parent) override {
        std::string caption = captionOf(def_);
        DWORD style = SS_NOTIFY | SS_NOPREFIX;
        // kWrap gives word-wrapped text. Without it, a one-line caption is vertically centred. A
        // caption containing line breaks keeps its lines unwrapped and uncentred.
        if (def_.flags & kWrap)
            style |= SS_LEFT;
        else if (caption.find('\n') == std::string::npos)
            style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;  // one line, centred like the buttons beside it
        else
            style |= SS_LEFTNOWORDWRAP;
        hwnd_ = createChild(*this, parent, L"STATIC", caption, style);
    }
    Value read(uint32_t property) override {
        if (property == kPropTextColour) return integer(static_cast<int32_t>(colour_));
        return Captioned::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        // Every property other than the text colour is passed on to Captioned.
        if (property != kPropTextColour) return Captioned::write(property, v);
        colour_ = static_cast<uint32_t>(asInt(v));
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    HBRUSH onColour(HDC dc, UINT) override {
        // With a custom colour, the text is drawn in it on the button-face background, and that
        // system brush is returned.
        if (colour_ == kDefaultColour) return nullptr;
        SetTextColor(dc, colour_ & 0xFFFFFF);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }

private:
    uint32_t colour_;
};

// ---- buttons -----------------------------------------------------------------------------------

class Button : public Captioned {
public:
    using Captioned::Captioned;
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, L"BUTTON", captionOf(def_), WS_TABSTOP | BS_PUSHBUTTON);
    }
    bool onCommand(WORD code, LRESULT&) override {
        if (code != BN_CLICKED) return false;
        fire(kEvClicked);
        return true;
    }
};

class CheckBox : public Captioned {
public:
    using Captioned::Captioned;
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, L"BUTTON", captionOf(def_), WS_TABSTOP | BS_AUTOCHECKBOX);
        // Only initial 1 starts the box checked.
        if (def_.initial == 1) SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    }
    Value read(uint32_t property) override {
        // Only BST_CHECKED reads as true.
        if (property == kPropChecked) return logical(SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        return Captioned::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property == kPropChecked)
            SendMessageW(hwnd_, BM_SETCHECK, asBool(v) ? BST_CHECKED : BST_UNCHECKED, 0);
        else
            Captioned::write(property, v);
    }
    bool onCommand(WORD code, LRESULT&) override {
        if (code != BN_CLICKED) return false;
        fire(kEvClicked);
        return true;
    }
};

// A radio is checked by us, not by the system, so that the group is exactly
// the radios of one container, whatever lies between them in the table.
class Radio : public CheckBox {
public:
    using CheckBox::CheckBox;
    // BS_RADIOBUTTON does not check itself when clicked; onCommand does the checking through
    // checkAlone.
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, L"BUTTON", captionOf(def_), WS_TABSTOP | BS_RADIOBUTTON);
        if (def_.initial == 1) SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Writing false goes to CheckBox, which unchecks only this radio and leaves the others alone.
    void write(uint32_t property, const Value& v) override {
        if (property == kPropChecked && asBool(v))
            checkAlone();
        else
            CheckBox::write(property, v);
    }
    bool onCommand(WORD code, LRESULT&) override {
        if (code != BN_CLICKED) return false;
        // The check moves before the handler runs, so the handler reads the new state.
        checkAlone();
        fire(kEvClicked);
        return true;
    }

private:
    // Scans all of the owner's controls. Every other radio with the same container value is
    // unchecked, then this one is checked.
    void checkAlone() {
        for (auto& c : owner_.controls())
            if (c.get() != this && c->def().kind == kRadio && c->def().container == def_.container)
                SendMessageW(c->hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    }
};

// A box draws only its frame; the window's client area does not paint under
// its children, so the box fills its own inside (the controls on it lie
// above it and are clipped out).
LRESULT CALLBACK fillInside(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
    // Paints the whole client area in the button-face colour. Returning TRUE tells the system the
    // background is erased.
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    // The subclass is removed when the window goes away.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(h, fillInside, id);
    return DefSubclassProc(h, msg, wp, lp);
}

class GroupBox : public Captioned {
public:
    using Captioned::Captioned;
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, L"BUTTON", captionOf(def_), BS_GROUPBOX);
        // Subclass id 1 with no reference data, because fillInside needs none.
        SetWindowSubclass(hwnd_, fillInside, 1, 0);
    }
};

class ShapeBox : public Control {
public:
    using Control::Control;
    void create(HWND parent) override {
        // An etched frame with no text. Its inside is filled the same way as a group box's.
        hwnd_ = createChild(*this, parent, L"STATIC", "", SS_ETCHEDFRAME);
        SetWindowSubclass(hwnd_, fillInside, 1, 0);
    }
};

// ---- drop-down box --------------------------------------------------------------------------------

class ComboBox : public Control {
public:
    using Control::Control;
    void create(HWND parent) override {
        DWORD style = WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL;
        // kFixedList makes a list-only box with no editable part.
        style |= (def_.flags & kFixedList) ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
        // The height given to a drop-down box is that of its opened list.
        hwnd_ = createChild(*this, parent, L"COMBOBOX", "", style, 0, 200);
        // No sort style is set, so items keep the definition's order.
        for (int32_t i = 0; i < def_.itemCount; ++i)
            SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(def_.items[i]).c_str()));
        // A negative initial value leaves nothing selected.
        if (def_.initial >= 0) SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(def_.initial), 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        // A box with an edit part has an inner edit window, and it is hooked so that typing and
        // clicks there still raise the common events. The check skips a box whose inner window is
        // missing or is the box itself.
        if (GetComboBoxInfo(hwnd_, &info) && info.hwndItem && info.hwndItem != hwnd_) hookCommonEvents(info.hwndItem);
    }
    Value read(uint32_t property) override {
        switch (property) {
            case kPropText:
            // Both property numbers read the same window text.
            case kPropComboText: return newText(narrow(windowText(hwnd_)));
            case kPropCurrentItem: return integer(static_cast<int32_t>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
            default: return Control::read(property);
        }
    }
    void write(uint32_t property, const Value& v) override {
        switch (property) {
            case kPropText:
            case kPropComboText: {
                std::wstring text = widen(textOf(v));
                // In a fixed list, the text selects the item that matches it exactly. If none
                // matches, the search returns -1, and passing that on clears the selection.
                if (def_.flags & kFixedList)
                    SendMessageW(hwnd_, CB_SETCURSEL,
                                 static_cast<WPARAM>(SendMessageW(hwnd_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                  reinterpret_cast<LPARAM>(text.c_str()))),
                                 0);
                else
                    SetWindowTextW(hwnd_, text.c_str());
                break;
            }
            case kPropCurrentItem: SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(asInt(v)), 0); break;
            default: Control::write(property, v);
        }
    }
    // Only core-library commands are answered. Append takes its text from argument 1, needs at
    // least two arguments, and returns what CB_ADDSTRING gives: the new item's index.
    Value command(uint32_t library, uint32_t command, const Args& a) override {
        if (library != kLibCore) return Value{};
        if (command == kComboClear) {
            SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
            return Value{};
        }
        if (command == kComboAppend && a.count() >= 2)
            return integer(static_cast<int32_t>(
                SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(a.text(1)).c_str()))));
        return Value{};
    }
    bool onCommand(WORD code, LRESULT&) override {
        if (code != CBN_SELCHANGE) return false;
        // The edit part still shows the old text while the selection changes;
        // the handler reads the box's text and must see the chosen item.
        if (!(def_.flags & kFixedList)) {
            LRESULT i = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
            if (i >= 0) {
                // The length plus one leaves room for the terminator. The copied count then trims
                // the string.
                std::wstring item(static_cast<size_t>(SendMessageW(hwnd_, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
                LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&item[0]));
                item.resize(static_cast<size_t>(n < 0 ? 0 : n));
                SetWindowTextW(hwnd_, item.c_str());
            }
        }
        fire(kEvChanged);
        return true;
    }
};

// ---- date picker ------------------------------------------------------------------------------------

class DatePicker : public Control {
public:
    using Control::Control;
    // The picker shows the short date format.
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, DATETIMEPICK_CLASSW, "", WS_TABSTOP | DTS_SHORTDATEFORMAT);
    }
    Value read(uint32_t property) override {
        if (property != kPropValue) return Control::read(property);
        SYSTEMTIME st{};
        // When the picker holds no valid date, the value read is dateTime(0).
        if (SendMessageW(hwnd_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return dateTime(0);
        DateParts p = partsOf(st);
        p.hour = p.minute = p.second = 0;
        return dateTime(toDateTime(p));  // the date only: the time of day comes from elsewhere
    }
    void write(uint32_t property, const Value& v) override {
        if (property != kPropValue) return Control::write(property, v);
        // A write always passes GDT_VALID, so the picker always ends up holding a date.
        SYSTEMTIME st = systemTimeOf(fromDateTime(asDouble(v)));
        SendMessageW(hwnd_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
};

// ---- hyperlink -------------------------------------------------------------------------------------------

class Hyperlink : public Captioned {
public:
    using Captioned::Captioned;
    void create(HWND parent) override {
        hwnd_ = createChild(*this, parent, L"STATIC", captionOf(def_), SS_NOTIFY | SS_NOPREFIX | SS_CENTERIMAGE);
    }
    // Makes an underlined copy of the builder's font and keeps it for the control's lifetime. If
    // the copy cannot be created, the builder's font is used as it is.
    void setFont(HFONT font) override {
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        lf.lfUnderline = TRUE;
        font_.reset(CreateFontIndirectW(&lf));
        Control::setFont(font_ ? font_.get() : font);
    }
    HBRUSH onColour(HDC dc, UINT) override {
        // The link is always blue on the button-face background; it has no colour property.
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    bool onCommand(WORD code, LRESULT&) override {
        if (code != STN_CLICKED) return false;
        // STN_CLICKED arrives only because of SS_NOTIFY. With a null or empty target, the click is
        // still taken as handled and nothing is opened.
        if (def_.target && *def_.target) openAddress(def_.target);
        return true;
    }

private:
    GdiObject<HFONT> font_;
};

// ---- picture box: the product banner, drawn rather than stored ----------------------------------------------

class PictureBox : public Control {
public:
    using Control::Control;
    // SS_OWNERDRAW makes the parent get WM_DRAWITEM, which reaches onDrawItem.
    void create(HWND parent) override { hwnd_ = createChild(*this, parent, L"STATIC", "", SS_OWNERDRAW); }
    bool onDrawItem(DRAWITEMSTRUCT* item) override {
        HDC dc = item->hDC;
        RECT r = item->rcItem;
        int width = r.right - r.left;
        // Draws the gradient in bands 2 pixels wide. For width 201, the band at x 100 has t 127
        // and colour RGB(49, 109, 179); the band at x 200 has t 255 and colour RGB(80, 170, 240).
        for (int x = 0; x < width; x += 2) {
            // Deep blue to sky blue, left to right.
            int t = width > 1 ? x * 255 / (width - 1) : 0;
            GdiObject<HBRUSH> band(CreateSolidBrush(RGB(20 + t * 60 / 255, 50 + t * 120 / 255, 120 + t * 120 / 255)));
            // With an odd width, the last band is cut at r.right.
            RECT b{r.left + x, r.top, std::min<LONG>(r.left + x + 2, r.right), r.bottom};
            FillRect(dc, &b, band.get());
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // A negative height asks for that character height in logical units.
        GdiObject<HFONT> big(CreateFontW(-40, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0,
                                         ANTIALIASED_QUALITY, 0, L"宋体"));
        GdiObject<HFONT> small(CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0,
                                           ANTIALIASED_QUALITY, 0, L"宋体"));
        // Selected out again before the fonts go.
        HGDIOBJ old = SelectObject(dc, big.get());
        // The title sits 20 to 80 pixels from the top. The subtitle runs from 82 pixels down to 10
        // above the bottom.
        RECT top{r.left, r.top + 20, r.right, r.top + 80};
        DrawTextW(dc, L"Vellorin", -1, &top, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, small.get());
        RECT bottom{r.left, r.top + 82, r.right, r.bottom - 10};
        DrawTextW(dc, L"文件批量更名", -1, &bottom, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, old);
        return true;
    }
};

// ---- windowless controls ----------------------------------------------------------------------------------

class FileDialog : public Control {
public:
    using Control::Control;
    // No window is created, so hwnd() stays null. The base read of disabled then falls back to the
    // definition's flag.
    void create(HWND) override {}
    Value read(uint32_t property) override {
        if (property == kPropValue) return newText(name_);
        // The filter text is kept under the kPropBackColour number.
        if (property == kPropBackColour) return newText(filter_);
        return Control::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property == kPropValue)
            name_ = textOf(v);
        else if (property == kPropBackColour)
            filter_ = textOf(v);
        else
            Control::write(property, v);
    }
    Value command(uint32_t library, uint32_t command, const Args&) override {
        if (library != kLibCore || command != kCmdOpenFileDialog) return Value{};
        return logical(open());
    }

private:
    bool open() {
        // "描述|模式|描述|模式": split after widening, so that a GBK trail
        // byte equal to "|" is never taken for a separator.
        std::wstring filter = widen(filter_.empty() ? std::string("所有文件(*.*)|*.*") : filter_);
        for (wchar_t& ch : filter)
            if (ch == L'|') ch = L'\0';
        // The appended nulls end the list of pairs with the double null the dialog expects.
        filter.append(2, L'\0');
        std::vector<wchar_t> file(32768, L'\0');
        std::wstring initial = widen(name_);
        // The current name is placed in the buffer only if it fits with room for its terminator;
        // otherwise the dialog starts empty.
        if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = programOwner();
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        // The file and its path must exist, and OFN_NOCHANGEDIR leaves the process's current
        // directory as it was.
        ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        // On cancel or failure, the result is false and name_ keeps its old value.
        if (!GetOpenFileNameW(&ofn)) return false;
        name_ = narrow(file.data());
        return true;
    }
    std::string name_, filter_;
};

class Timer : public Control {
public:
    using Control::Control;
    // The timer is stopped when the control is destroyed.
    ~Timer() override { setPeriod(0); }
    void create(HWND parent) override {
        parent_ = parent;
        // initial holds the period in milliseconds.
        setPeriod(def_.initial);
    }
    Value read(uint32_t property) override {
        // The period is read and written under the kPropText number.
        if (property == kPropText) return integer(period_);
        return Control::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property == kPropText)
            setPeriod(asInt(v));
        else
            Control::write(property, v);
    }
    // Each tick fires Changed.
    void onTimer() override { fire(kEvChanged); }

private:
    void setPeriod(int32_t ms) {
        // Negative periods become 0, and 0 stops the timer. The timer id is childId_, so every
        // timer control gets its own timer on the parent, and setting a new period replaces the
        // old one. Before create(), only the period is stored.
        period_ = ms < 0 ? 0 : ms;
        if (!parent_ || !IsWindow(parent_)) return;
        if (period_ > 0)
            SetTimer(parent_, static_cast<UINT_PTR>(childId_), static_cast<UINT>(period_), nullptr);
        else
            KillTimer(parent_, static_cast<UINT_PTR>(childId_));
    }
    HWND parent_ = nullptr;
    int32_t period_ = 0;
};

// The embedded browser shows nothing: an address given to it goes to the
// system, which hands it to the browser or the program registered for it.
class WebBrowser : public Control {
public:
    using Control::Control;
    void create(HWND) override {}
    Value read(uint32_t property) override {
        // The address is kept under the kPropBackColour number.
        if (property == kPropBackColour) return newText(address_);
        return Control::read(property);
    }
    void write(uint32_t property, const Value& v) override {
        if (property != kPropBackColour) return Control::write(property, v);
        address_ = textOf(v);
        // Every non-empty write opens the address again, even when it has not changed.
        if (!address_.empty()) openAddress(address_);
    }

private:
    std::string address_;
};

// Stands in for a kind this library does not build: a frame where it would be.
class Placeholder : public Control {
public:
    using Control::Control;
    void create(HWND parent) override { hwnd_ = createChild(*this, parent, L"STATIC", "", SS_ETCHEDFRAME); }
};

}  // namespace

// Any kind not listed here becomes a Placeholder: an empty etched frame where the control would
// be.
std::unique_ptr<Control> makeBasicControl(BuiltWindow& owner, const ControlDef& def) {
    switch (def.kind) {
        case kEditBox: return std::make_unique<Edit>(owner, def);
        case kPictureBox: return std::make_unique<PictureBox>(owner, def);
        case kShapeBox: return std::make_unique<ShapeBox>(owner, def);
        case kGroupBox: return std::make_unique<GroupBox>(owner, def);
        case kLabel: return std::make_unique<Label>(owner, def);
        case kButton: return std::make_unique<Button>(owner, def);
        case kCheckBox: return std::make_unique<CheckBox>(owner, def);
        case kRadio: return std::make_unique<Radio>(owner, def);
        case kComboBox: return std::make_unique<ComboBox>(owner, def);
        case kDatePicker: return std::make_unique<DatePicker>(owner, def);
        case kHyperlink: return std::make_unique<Hyperlink>(owner, def);
        case kFileDialog: return std::make_unique<FileDialog>(owner, def);
        case kTimer: return std::make_unique<Timer>(owner, def);
        case kWebBrowser: return std::make_unique<WebBrowser>(owner, def);
        default: return std::make_unique<Placeholder>(owner, def);
    }
}

}  // namespace vel::win
