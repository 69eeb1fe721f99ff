// The report list: a virtual (owner-data) list view whose rows and selection
// live in the shared list model, so that a folder of 100,000 entries costs no
// Win32 call per row.
//
// Selection. The list view is told that the selected state is ours
// (LVM_SETCALLBACKMASK with LVIS_SELECTED): it asks for it when it paints and
// never keeps it. A bulk command is a pass over the model's byte array plus
// one repaint. The list view no longer selects anything itself, so the
// mouse and keyboard selection (click, Ctrl, Shift, arrows, Space) is done
// here in the list's window procedure; the list view keeps the focused row.
// Selection messages that reach the window from outside (LVM_SETITEMSTATE,
// LVM_GETSELECTEDCOUNT, LVM_GETNEXTITEM) are answered from the model too.
//
// Rows. Appending rows only grows the model's arrays; the list view learns
// the new count when it is next asked anything (every message to it passes
// here first) or when a message posted at the first change arrives.
#include "runtime/win/control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/value.h"
#include "runtime/list_model.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"
#include "runtime/win/runtime.h"

namespace vel::win {

namespace {

// Posted to the list when deferred work waits: the item count, a repaint, a
// selection event.
constexpr UINT kCatchUp = WM_APP + 0x3A1;
constexpr UINT_PTR kSubclassId = 0x52455054;  // "REPT"
constexpr UINT_PTR kEditTimer = 0x45444954;   // "EDIT"
#ifndef LVM_CANCELEDITLABEL
constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;
#endif

// A cell's text: a place in the model's text buffer.
struct Text {
    const char* data;
    size_t size;
    Text(std::string_view v) : data(v.data() ? v.data() : ""), size(v.size()) {}
    Text(const char* d, size_t n) : data(d), size(n) {}
    std::string str() const { return std::string(data, size); }
};

void copyText(Text s, wchar_t* out, int room) { widenInto(std::string_view(s.data, s.size), out, room); }

void copyText(Text s, char* out, int room) {
    if (!out || room <= 0) return;
    size_t n = std::min<size_t>(s.size, static_cast<size_t>(room - 1));
    // Never cut a character in two.
    size_t keep = 0;
    for (size_t i = 0; i < n;) {
        size_t len = (static_cast<unsigned char>(s.data[i]) >= 0x81 && i + 1 < s.size) ? 2 : 1;
        if (i + len > n) break;
        i += len;
        keep = i;
    }
    std::memcpy(out, s.data, keep);
    out[keep] = '\0';
}

// ---- the two row pictures, drawn here -----------------------------------------------

// 16 by 16 pictures as text: '.' transparent, other letters index the palette.
const char* const kFileRows[16] = {
    "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkgk...", "..kwwwwwwwkkkk..",
    "..kwwwwwwwwwwk..", "..kwgggggggwwk..", "..kwwwwwwwwwwk..", "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..", "..kwgggggggwwk..", "..kwwwwwwwwwwk..", "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};
const char* const kFolderRows[16] = {
    "................", "................", ".ddddd..........", "dyyyyyd.........",
    "dyyyyyydddddddd.", "dyyyyyyyyyyyyyd.", "dllllllllllllld.", "dlyyyyyyyyyyyyd.",
    "dlyyyyyyyyyyyyd.", "dlyyyyyyyyyyyyd.", "dlyyyyyyyyyyyyd.", "dlyyyyyyyyyyyyd.",
    "dlyyyyyyyyyyyyd.", "ddddddddddddddd.", "................", "................",
};

// The mark of a name GBK cannot spell: a white "?" on a red disc, drawn over
// the lower right of the picture.
constexpr int kMarkSize = 9, kMarkAt = 16 - kMarkSize;
const char* const kUnspellableMark[kMarkSize] = {
    "..rrrrr..", ".rrWWWrr.", "rrWrrrWrr", "rrrrrWWrr", "rrrrWWrrr", "rrrrWrrrr", "rrrrrrrrr", ".rrrWrrr.", "..rrrrr..",
};

uint32_t paletteColour(char c) {  // 0xAARRGGBB, as a 32-bit DIB stores it
    switch (c) {
        case 'r': return 0xFFD02020;
        case 'W': return 0xFFFFFFFF;
        case 'k': return 0xFF606060;
        case 'w': return 0xFFFFFFFF;
        case 'g': return 0xFFA0A0A0;
        case 'd': return 0xFFB08020;
        case 'y': return 0xFFF8D868;
        case 'l': return 0xFFFFF0B0;
        default: return 0;
    }
}

// The picture with the mark over it.
std::vector<std::string> marked(const char* const rows[16]) {
    std::vector<std::string> out(rows, rows + 16);
    for (int y = 0; y < kMarkSize; ++y)
        for (int x = 0; x < kMarkSize; ++x)
            if (kUnspellableMark[y][x] != '.') out[kMarkAt + y][kMarkAt + x] = kUnspellableMark[y][x];
    return out;
}

void addPicture(HIMAGELIST list, const std::vector<std::string>& rows) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 16;
    bi.bmiHeader.biHeight = -16;  // top-down, as the pictures are written
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> colour(CreateDIBSection(ScreenDc(GetDC(nullptr)).get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Monochrome mask: a set bit is transparent. Rows are word-aligned.
    BYTE maskBits[16 * 2] = {};
    if (colour && bits) {
        auto* px = static_cast<uint32_t*>(bits);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t c = paletteColour(rows[y][x]);
                px[y * 16 + x] = c;
                if (c == 0) maskBits[y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
    }
    GdiObject<HBITMAP> mask(CreateBitmap(16, 16, 1, 1, maskBits));
    // The image list keeps copies.
    ImageList_Add(list, colour.get(), mask.get());
}

// In the order of RowPicture.
ImageList rowPictures() {
    ImageList list(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0));
    if (list) {
        addPicture(list.get(), {kFileRows, kFileRows + 16});
        addPicture(list.get(), {kFolderRows, kFolderRows + 16});
        addPicture(list.get(), marked(kFileRows));
        addPicture(list.get(), marked(kFolderRows));
    }
    return list;
}

// ---- the control ------------------------------------------------------------------------

class ReportList : public Control, private ListSide {
public:
    ReportList(BuiltWindow& owner, const ControlDef& def)
        : Control(owner, def), columns_(std::max<int32_t>(1, def.itemCount)), model_(columns_) {}

    ~ReportList() override {
        if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, listProc, kSubclassId);
    }

    void create(HWND parent) override {
        const RECT& r = bounds();
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                      LVS_EDITLABELS | LVS_SHAREIMAGELISTS;
        hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId())),
                                nullptr, nullptr);
        if (!hwnd_) return;
        SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_SELECTED, 0);
        pictures_ = rowPictures();
        SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(pictures_.get()));
        for (int32_t i = 0; i < columns_; ++i) {
            std::wstring title = widen(i < def_.itemCount && def_.items && def_.items[i] ? def_.items[i] : "");
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            col.cx = def_.widths && i < def_.itemCount ? def_.widths[i] : 100;
            col.pszText = &title[0];
            col.iSubItem = i;
            SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
        }
        SetWindowSubclass(hwnd_, listProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }

    Value read(uint32_t property) override {
        switch (property) {
            case kPropCurrentRow: return integer(focus_);
            case kPropEditedText: return newText(editedText_);
            default: return Control::read(property);
        }
    }

    void write(uint32_t property, const Value& v) override {
        switch (property) {
            case kPropCurrentRow: {
                int32_t row = static_cast<int32_t>(static_cast<uint32_t>(v.low));
                if (row >= 0 && row < rowCount()) setFocusRow(row, false);
                break;
            }
            case kPropEditedText: editedText_ = textOf(v); break;
            default: Control::write(property, v);
        }
    }

    Value command(uint32_t library, uint32_t command, const Args& a) override {
        if (library != kLibUiExt) return Value{};
        return listCommand(model_, *this, command, a, allocate);
    }

    bool onNotify(NMHDR* hdr, LRESULT& result) override {
        switch (hdr->code) {
            case LVN_GETDISPINFOW: fillItem(reinterpret_cast<NMLVDISPINFOW*>(hdr)->item); return true;
            case LVN_GETDISPINFOA: fillItem(reinterpret_cast<NMLVDISPINFOA*>(hdr)->item); return true;
            case LVN_ITEMCHANGED: focusChanged(*reinterpret_cast<NMLISTVIEW*>(hdr)); return true;
            case LVN_ODFINDITEMW:
            case LVN_ODFINDITEMA:
                result = findItem(reinterpret_cast<NMLVFINDITEMW*>(hdr), hdr->code == LVN_ODFINDITEMW);
                return true;
            case LVN_BEGINLABELEDITW:
            case LVN_BEGINLABELEDITA:
                KillTimer(hwnd_, kEditTimer);
                editing_ = true;
                result = FALSE;
                return true;
            case LVN_ENDLABELEDITW: {
                editing_ = false;
                const LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(hdr)->item;
                result = item.pszText ? editFinished(item.iItem, narrow(item.pszText)) : FALSE;
                return true;
            }
            case LVN_ENDLABELEDITA: {
                editing_ = false;
                const LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(hdr)->item;
                result = item.pszText ? editFinished(item.iItem, item.pszText) : FALSE;
                return true;
            }
            case NM_RCLICK:
                fire(kEvRightClicked);
                result = 0;
                return true;
            case LVN_COLUMNCLICK: {
                EventArgs args;
                args.count = 1;
                args.v[0] = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
                fire(kEvColumnClicked, args);
                result = 0;
                return true;
            }
            default: return false;
        }
    }

private:
    // ---- rows ----

    int32_t rowCount() const { return model_.rowCount(); }
    bool validRow(int32_t row) const { return model_.validRow(row); }
    Text cell(int32_t row, int32_t column) const { return Text(model_.cell(row, column)); }
    bool selected(int32_t row) const { return model_.isSelected(row); }

    // ---- what the shared list commands leave to the list view ----

    void rowsChanged(bool emptied) override {
        if (emptied) {
            if (editing_) SendMessageW(hwnd_, LVM_CANCELEDITLABEL, 0, 0);
            KillTimer(hwnd_, kEditTimer);
            anchor_ = focus_ = -1;
            // A listing starts from the top, as a list emptied row by row would.
            restart_ = true;
        }
        schedule();
    }

    void cellChanged(int32_t row) override {
        // Rows the list view already has are repainted later, those of them
        // on screen only: a run renaming 10,000 rows changes a few visible
        // ones, and the pauses it makes for the window must not repaint the
        // whole list each time. New rows are painted when it learns the count.
        if (row < shownCount_ && !restart_) {
            changedFirst_ = std::min(changedFirst_, row);
            changedLast_ = std::max(changedLast_, row);
            schedule();
        }
    }

    void selectionChanged(bool bulk) override {
        if (bulk) {
            if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
            fire(kEvSelectionChanged);
            return;
        }
        // A relisting may reselect thousands of rows one by one: one
        // repaint and one event for all of them, when the loop next runs.
        repaintPending_ = true;
        eventPending_ = true;
        schedule();
    }

    void startEdit(int32_t row) override {
        if (!validRow(row) || !hwnd_) return;
        catchUpCount();
        SetFocus(hwnd_);
        SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        SendMessageW(hwnd_, LVM_EDITLABELW, static_cast<WPARAM>(row), 0);
    }

    // The rows moved, their selection with them in the model. The current
    // row and the Shift anchor follow their rows; an open editor closes, its
    // row being elsewhere now.
    void rowsReordered(const int32_t* order, size_t count) override {
        if (editing_) SendMessageW(hwnd_, LVM_CANCELEDITLABEL, 0, 0);
        KillTimer(hwnd_, kEditTimer);
        std::vector<int32_t> places = newPlaces(order, count);
        auto moved = [&](int32_t row) { return row >= 0 && static_cast<size_t>(row) < count ? places[row] : -1; };
        anchor_ = moved(anchor_);
        int32_t focus = moved(focus_);
        if (!hwnd_) return;
        if (focus >= 0)
            setFocusRow(focus, true);
        else if (focus_ >= 0)
            dropFocusRow();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }

    void sortMarkChanged(int32_t column, int32_t direction) override {
        HWND header = hwnd_ ? reinterpret_cast<HWND>(SendMessageW(hwnd_, LVM_GETHEADER, 0, 0)) : nullptr;
        if (!header) return;
        for (int32_t i = 0; i < columns_; ++i) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
            item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
            if (i == column && direction != 0) item.fmt |= direction > 0 ? HDF_SORTUP : HDF_SORTDOWN;
            SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
    }

    // The list view's item count catches up with the rows.
    void catchUpCount() {
        if (!hwnd_ || (shownCount_ == rowCount() && !restart_)) return;
        bool restart = restart_;
        restart_ = false;
        shownCount_ = rowCount();
        // A new count makes the list view draw its scroll bars there and then,
        // which under Wine takes milliseconds each time (twice for a
        // relisting). Marked hidden meanwhile, it only records them; they are
        // drawn once, with the rows, at the next paint.
        LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
        bool shown = (style & WS_VISIBLE) != 0;
        if (shown) SetWindowLongW(hwnd_, GWL_STYLE, style & ~WS_VISIBLE);
        if (restart) SendMessageW(hwnd_, LVM_SETITEMCOUNT, 0, 0);
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(shownCount_), LVSICF_NOSCROLL);
        if (shown) {
            SetWindowLongW(hwnd_, GWL_STYLE, style);
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        }
    }

    void schedule() {
        if (posted_ || !hwnd_) return;
        posted_ = PostMessageW(hwnd_, kCatchUp, 0, 0) != 0;
    }

    void catchUp() {
        posted_ = false;
        catchUpCount();
        if (repaintPending_) {
            repaintPending_ = false;
            InvalidateRect(hwnd_, nullptr, FALSE);
        } else if (changedFirst_ <= changedLast_) {
            auto top = static_cast<int32_t>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
            // The rows on screen, the one cut off at the bottom included.
            int32_t bottom = top + static_cast<int32_t>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
            int32_t first = std::max(changedFirst_, top), last = std::min(changedLast_, bottom);
            if (first <= last)
                SendMessageW(hwnd_, LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
        }
        changedFirst_ = INT32_MAX;
        changedLast_ = -1;
        if (eventPending_) {
            eventPending_ = false;
            fire(kEvSelectionChanged);
        }
    }

    template <typename Item>
    void fillItem(Item& item) {
        int32_t row = item.iItem;
        bool known = validRow(row);
        if (item.mask & LVIF_TEXT) {
            Text s = known && item.iSubItem >= 0 && item.iSubItem < columns_ ? cell(row, item.iSubItem) : Text{"", 0};
            copyText(s, item.pszText, item.cchTextMax);
        }
        if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = model_.image(row);
        if ((item.mask & LVIF_STATE) && (item.stateMask & LVIS_SELECTED)) {
            item.state &= ~LVIS_SELECTED;
            if (known && selected(row)) item.state |= LVIS_SELECTED;
        }
    }

    // Type-ahead: the next row whose title starts with the typed text.
    LRESULT findItem(NMLVFINDITEMW* find, bool wide) {
        const LVFINDINFOW& info = find->lvfi;
        if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz || rowCount() == 0) return -1;
        std::wstring typed = wide ? std::wstring(info.psz) : widen(reinterpret_cast<const char*>(info.psz));
        if (typed.empty()) return -1;
        bool partial = (info.flags & LVFI_PARTIAL) != 0;
        int32_t n = rowCount();
        int32_t start = find->iStart < 0 || find->iStart >= n ? 0 : find->iStart;
        int32_t span = (info.flags & LVFI_WRAP) ? n : n - start;
        for (int32_t k = 0; k < span; ++k) {
            int32_t row = (start + k) % n;
            std::wstring title = widen(cell(row, 0).str());
            if (partial && title.size() > typed.size()) title.resize(typed.size());
            if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, title.c_str(), -1, typed.c_str(), -1) ==
                CSTR_EQUAL) {
                // The list view then moves the focus there; the selection follows it.
                if (model_.selectOnly(row)) {
                    repaintPending_ = eventPending_ = true;
                    schedule();
                }
                anchor_ = row;
                return row;
            }
        }
        return -1;
    }

    // ---- selection ----

    // Select all, none, invert from the keyboard or another process: one
    // repaint, one event.
    void bulkChanged(bool changed) {
        if (changed) selectionChanged(true);
    }

    void setFocusRow(int32_t row, bool scroll) {
        catchUpCount();
        LVITEMW item{};
        item.stateMask = LVIS_FOCUSED;
        item.state = LVIS_FOCUSED;
        ++quiet_;
        SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        if (scroll) SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        --quiet_;
        focus_ = row;
    }

    void dropFocusRow() {
        LVITEMW item{};
        item.stateMask = LVIS_FOCUSED;
        item.state = 0;
        ++quiet_;
        SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(focus_), reinterpret_cast<LPARAM>(&item));
        --quiet_;
        focus_ = -1;
    }

    // The list view reports its focused row; the selection bits of its
    // notifications are not its own to report and are ignored.
    void focusChanged(const NMLISTVIEW& nm) {
        if (!(nm.uChanged & LVIF_STATE) || !((nm.uOldState ^ nm.uNewState) & LVIS_FOCUSED)) return;
        int32_t before = focus_;
        if (nm.uNewState & LVIS_FOCUSED)
            focus_ = nm.iItem;
        else if (nm.iItem == -1 || nm.iItem == focus_)
            focus_ = -1;
        if (focus_ != before && quiet_ == 0) fire(kEvSelectionChanged);
    }

    // ---- user input ----

    // Mouse buttons: what a list view with multiple selection does, on the model.
    void pressed(UINT msg, WPARAM keys, LPARAM at) {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        int32_t row = static_cast<int32_t>(SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (!validRow(row)) row = -1;
        bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
        bool hadFocus = GetFocus() == hwnd_;
        // A click on the title of the one selected, focused row edits it, once
        // the time for a double click has passed.
        bool armEdit = msg == WM_LBUTTONDOWN && !ctrl && !shift && hadFocus && row >= 0 && row == focus_ &&
                       selected(row) && model_.selectedCount() == 1 && (hit.flags & LVHT_ONITEMLABEL);
        if (!hadFocus) SetFocus(hwnd_);

        int32_t focusBefore = focus_;
        bool changed = false;
        if (row < 0) {
            if (!ctrl && !shift) changed = model_.selectNone();
            // A right click off the rows points at none: no current row, so
            // no context menu for a row the pointer is not on.
            if (msg == WM_RBUTTONDOWN && focus_ >= 0) dropFocusRow();
        } else if (msg == WM_RBUTTONDOWN) {
            // A right click keeps a selection it lands in.
            if (!selected(row)) {
                changed = model_.selectOnly(row);
                anchor_ = row;
            }
        } else if (shift) {
            int32_t from = anchor_ >= 0 && anchor_ < rowCount() ? anchor_ : (focus_ >= 0 ? focus_ : row);
            anchor_ = from;
            if (!ctrl) changed = model_.selectNone();
            changed = model_.selectRange(from, row) || changed;
        } else if (ctrl) {
            // The press before a double click toggled the row already.
            if (msg != WM_LBUTTONDBLCLK) changed = model_.setSelected(row, !selected(row));
            anchor_ = row;
        } else {
            changed = model_.selectOnly(row);
            anchor_ = row;
        }
        if (row >= 0 && row != focus_) setFocusRow(row, true);
        if (changed) InvalidateRect(hwnd_, nullptr, FALSE);
        if (changed || focus_ != focusBefore) fire(kEvSelectionChanged);

        KillTimer(hwnd_, kEditTimer);
        if (armEdit) {
            editRow_ = row;
            SetTimer(hwnd_, kEditTimer, GetDoubleClickTime(), nullptr);
        }
    }

    // Navigation keys move the focused row; without Ctrl the selection follows,
    // with Shift it spans from the anchor. Returns false for other keys.
    bool keyPressed(WPARAM key) {
        int32_t n = rowCount();
        bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
        if (ctrl && key == 'A') {
            bulkChanged(model_.selectAll());
            return true;
        }
        int32_t cur = focus_;
        int32_t page = std::max<int32_t>(1, static_cast<int32_t>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)));
        int32_t to;
        switch (key) {
            case VK_UP: to = cur < 0 ? 0 : cur - 1; break;
            case VK_DOWN: to = cur < 0 ? 0 : cur + 1; break;
            case VK_PRIOR: to = cur < 0 ? 0 : cur - page; break;
            case VK_NEXT: to = cur < 0 ? 0 : cur + page; break;
            case VK_HOME: to = 0; break;
            case VK_END: to = n - 1; break;
            case VK_SPACE: to = cur; break;
            default: return false;
        }
        if (n == 0) return true;
        to = std::clamp(to, 0, n - 1);
        int32_t focusBefore = focus_;
        bool changed = false;
        if (key == VK_SPACE && ctrl) {
            changed = model_.setSelected(to, !selected(to));
            anchor_ = to;
        } else if (shift) {
            int32_t from = anchor_ >= 0 && anchor_ < n ? anchor_ : (cur >= 0 ? cur : to);
            anchor_ = from;
            if (!ctrl) changed = model_.selectNone();
            changed = model_.selectRange(from, to) || changed;
        } else if (!ctrl || key == VK_SPACE) {
            changed = model_.selectOnly(to);
            anchor_ = to;
        }
        setFocusRow(to, true);
        if (changed) InvalidateRect(hwnd_, nullptr, FALSE);
        if (changed || focus_ != focusBefore) fire(kEvSelectionChanged);
        return true;
    }

    // LVM_SETITEMSTATE from anyone: the selected bit is the model's; the rest
    // (focus) goes on to the list view.
    LRESULT setItemState(HWND h, WPARAM index, LVITEMW* item, UINT msg) {
        if (!item) return FALSE;
        int32_t row = static_cast<int32_t>(index);
        if (item->stateMask & LVIS_SELECTED) {
            bool on = (item->state & LVIS_SELECTED) != 0;
            if (row == -1) {
                bulkChanged(on ? model_.selectAll() : model_.selectNone());
            } else if (validRow(row) && model_.setSelected(row, on)) {
                InvalidateRect(hwnd_, nullptr, FALSE);
                fire(kEvSelectionChanged);
            } else if (!validRow(row)) {
                return FALSE;
            }
        }
        UINT rest = item->stateMask & ~LVIS_SELECTED;
        if (rest == 0) return TRUE;
        LVITEMW copy = *item;
        copy.stateMask = rest;
        return DefSubclassProc(h, msg, index, reinterpret_cast<LPARAM>(&copy));
    }

    LRESULT nextItem(HWND h, WPARAM start, LPARAM flags) {
        UINT want = static_cast<UINT>(flags);
        if ((want & ~(LVNI_SELECTED | LVNI_FOCUSED)) != 0 || want == 0)
            return DefSubclassProc(h, LVM_GETNEXTITEM, start, flags);
        int32_t n = rowCount();
        if (want == LVNI_FOCUSED) return focus_ > static_cast<int32_t>(start) ? focus_ : -1;
        for (int32_t r = static_cast<int32_t>(start) + 1; r < n; ++r) {
            if ((want & LVNI_FOCUSED) && r != focus_) continue;
            if ((want & LVNI_SELECTED) && !selected(r)) continue;
            return r;
        }
        return -1;
    }

    // The handler sees the old title in column 0 and the typed one in the
    // edited-text property; the row shows the typed text unless it refuses.
    BOOL editFinished(int32_t row, const std::string& typed) {
        if (!validRow(row)) return FALSE;
        editedText_ = typed;
        EventArgs args;
        args.count = 1;
        args.v[0] = row;
        bool accept = fire(kEvEditFinished, args);
        if (!accept || !validRow(row)) return FALSE;
        model_.setCell(row, 0, typed);
        SendMessageW(hwnd_, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
        return TRUE;
    }

    static LRESULT CALLBACK listProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
        auto* self = reinterpret_cast<ReportList*>(ref);
        if (msg == WM_NCDESTROY) {
            RemoveWindowSubclass(h, listProc, kSubclassId);
            self->hwnd_ = nullptr;
            return DefSubclassProc(h, msg, wp, lp);
        }
        try {
            return self->handle(h, msg, wp, lp);
        } catch (...) {
            return 0;
        }
    }

    LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        // Whatever the list view is asked, it first learns the row count.
        if (msg != WM_DESTROY && msg != LVM_SETITEMCOUNT) catchUpCount();
        switch (msg) {
            case kCatchUp: catchUp(); return 0;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                pressed(msg, wp, lp);
                // The right button goes on for the list view's context click.
                if (msg == WM_RBUTTONDOWN) break;
                return 0;
            case WM_LBUTTONDBLCLK: pressed(msg, wp, lp); break;  // the list view reports the double click
            case WM_KEYDOWN:
                if (keyPressed(wp)) {
                    spaceDown_ = wp == VK_SPACE;
                    return 0;
                }
                break;
            case WM_CHAR:
                // The space that selected is not the start of a type-ahead.
                if (spaceDown_ && wp == L' ') {
                    spaceDown_ = false;
                    return 0;
                }
                break;
            case WM_TIMER:
                if (wp == kEditTimer) {
                    KillTimer(h, kEditTimer);
                    if (validRow(editRow_) && editRow_ == focus_ && selected(editRow_)) startEdit(editRow_);
                    return 0;
                }
                break;
            case LVM_SETITEMSTATE: return setItemState(h, wp, reinterpret_cast<LVITEMW*>(lp), msg);
            case LVM_GETSELECTEDCOUNT: return model_.selectedCount();
            case LVM_GETNEXTITEM: return nextItem(h, wp, lp);
            default: break;
        }
        return DefSubclassProc(h, msg, wp, lp);
    }

    int32_t columns_;
    ListModel model_;
    int32_t anchor_ = -1;  // where a Shift range starts
    int32_t focus_ = -1;   // the current row, as the list view has it
    std::string editedText_;
    int32_t editRow_ = -1;
    bool editing_ = false;
    bool spaceDown_ = false;

    int32_t shownCount_ = 0;  // the item count the list view knows
    bool restart_ = false;    // emptied since: scroll back to the top
    bool posted_ = false;
    bool repaintPending_ = false;
    int32_t changedFirst_ = INT32_MAX, changedLast_ = -1;  // rows whose cells changed since
    bool eventPending_ = false;
    int quiet_ = 0;  // inside our own focus change: no event from its notification
    ImageList pictures_;
};

}  // namespace

std::unique_ptr<Control> makeReportList(BuiltWindow& owner, const ControlDef& def) {
    return std::make_unique<ReportList>(owner, def);
}

}  // namespace vel::win
