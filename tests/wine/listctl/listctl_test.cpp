// The report list, status bar and directory tree of corelib.lbr, driven as
// the program drives them: a window of our own loaded through the slots of
// the real library, commands through the facade, and mouse and keys sent to
// the list view as the user's would arrive.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/facade.h"
#include "tests/wine/listctl/listctl_window.h"

using namespace vel;
using namespace vel::listctl;

namespace {

// Converts code page 936 text to UTF-16 with two calls. The first call, given -1 as the input
// length, returns a size that counts the terminating null; the string is then sized one shorter
// and filled. An empty input gives 1 and an empty result, and a failed conversion gives 0 and also
// an empty result.
std::wstring wide(const std::string& gbk) {
    int n = MultiByteToWideChar(936, 0, gbk.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(936, 0, gbk.c_str(), -1, &w[0], n);
    return w;
}

// Does the same two-call conversion in the other direction, from UTF-16 into code page 936, so
// paths on disk can be handed to the facade as it takes them. No default character is passed.
std::string gbk(const std::wstring& w) {
    int n = WideCharToMultiByte(936, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(936, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Prints a row list as "{0,2,4}", or "{}" when empty, so a failed EXPECT_EQ shows both sets in a
// readable form.
std::string rowsText(const std::vector<int32_t>& rows) {
    std::string s = "{";
    for (size_t i = 0; i < rows.size(); ++i) s += (i ? "," : "") + std::to_string(rows[i]);
    return s + "}";
}

// What the list view itself shows as selected, asked the way another
// program would ask it.
std::vector<int32_t> shownSelected() {
    // Asks the list view for each index in turn, so the rows come back in ascending order, just as
    // the facade's selectedRows is expected to return them.
    std::vector<int32_t> rows;
    int n = static_cast<int>(SendMessageW(listWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessageW(listWindow(), LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) rows.push_back(i);
    return rows;
}

// Titles are 文件0.txt, 文件1.txt and so on, with picture 0. Because each title holds its first index,
// a test can tell where a row went after a reorder.
void fillRows(int n) {
    ReportList l = list();
    for (int i = 0; i < n; ++i) l.appendRow(("文件" + std::to_string(i) + ".txt").c_str(), 0);
}

// Sets each row through the facade, then runs the loop, so any selection report is delivered
// before the caller resets the counters.
void select(const std::vector<int32_t>& rows) {
    for (int32_t r : rows) list().setSelected(r, true);
    pump();
}

class ListControls : public ::testing::Test {
protected:
    // Empties the list, then runs the loop so whatever the clear posted is handled, and only then
    // resets the counters. Resetting before the pump would let those late messages land in the
    // next test's counts.
    void SetUp() override {
        list().clear();
        pump();
        events() = Events{};
    }
};

// ---- rows -------------------------------------------------------------------------------

TEST_F(ListControls, RowsAndCellsReachTheListView) {
    ReportList l = list();
    // appendRow returns the new row's index. Picture 1 is the folder picture checked at the end of
    // the test.
    EXPECT_EQ(0, l.appendRow("子目录", 1));
    EXPECT_EQ(1, l.appendRow("歌曲.mp3", 0));
    l.setCell(0, 2, "文件夹");
    l.setCell(1, 3, "5MB");
    l.setCell(1, 4, "2006-05-04 09:03:05");
    // Column 9 and row 7 do not exist. These writes must change nothing, and reads of absent cells
    // return "", as checked below.
    l.setCell(1, 9, "no such column");
    l.setCell(7, 0, "no such row");

    EXPECT_EQ(2, l.rowCount());
    EXPECT_EQ("子目录", l.cell(0, 0));
    EXPECT_EQ("文件夹", l.cell(0, 2));
    // A cell that was never set reads as empty.
    EXPECT_EQ("", l.cell(0, 3));
    EXPECT_EQ("2006-05-04 09:03:05", l.cell(1, 4));
    EXPECT_EQ("", l.cell(1, 9));
    EXPECT_EQ("", l.cell(2, 0));

    // The facade answers at once. The list view itself is asked only after the loop has run.
    pump();
    HWND h = listWindow();
    ASSERT_EQ(2, SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
    wchar_t buffer[64] = L"";
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = 64;
    // The row goes in wParam and the column in iSubItem. The same buffer is reused for the second
    // read, with only iSubItem changed.
    SendMessageW(h, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(L"歌曲.mp3", std::wstring(buffer));
    item.iSubItem = 2;
    SendMessageW(h, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(L"文件夹", std::wstring(buffer));

    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    image.iItem = 0;
    // Only LVIF_IMAGE is set, so the call fills in nothing but the picture index of row 0.
    SendMessageW(h, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    EXPECT_EQ(1, image.iImage) << "a folder row shows the folder picture";
}

// Previews rewrite the new-name column again and again; the texts they
// replace are reclaimed now and then, and no row may lose its own.
TEST_F(ListControls, CellsRewrittenManyTimesKeepTheirTexts) {
    ReportList l = list();
    // There are 1000 rows, and six passes of about 510-byte texts replace roughly three million
    // bytes of column 1. Columns 0 and 4, written once, must survive every reclaim.
    const int rows = 1000;
    for (int i = 0; i < rows; ++i) {
        int32_t row = l.appendRow(("原" + std::to_string(i)).c_str(), 0);
        l.setCell(row, 4, ("时间" + std::to_string(i)).c_str());
    }
    std::string pad(500, 'x');
    for (int pass = 0; pass < 6; ++pass)
        for (int i = 0; i < rows; ++i)
            l.setCell(i, 1, ("新" + std::to_string(pass) + "-" + std::to_string(i) + pad).c_str());
    // Row 3's long text is replaced with an empty one, which must then read as "" rather than as a
    // stale text.
    l.setCell(3, 1, "");
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // ASSERT stops at the first damaged row instead of reporting thousands of failures.
        ASSERT_EQ("原" + std::to_string(i), l.cell(i, 0));
        // Only the last pass, pass 5, should remain in column 1.
        ASSERT_EQ(i == 3 ? std::string() : "新5-" + std::to_string(i) + pad, l.cell(i, 1));
        ASSERT_EQ("", l.cell(i, 2));
        ASSERT_EQ("时间" + std::to_string(i), l.cell(i, 4));
    }
}

TEST_F(ListControls, ClearEmptiesRowsAndSelectionWithoutASelectionEvent) {
    fillRows(5);
    // Everything is selected first, and the counters are reset afterwards, so only what the clear
    // itself reports is counted.
    list().selectAll();
    events() = Events{};

    list().clear();
    EXPECT_EQ(0, list().rowCount());
    EXPECT_EQ(0, list().selectedCount());
    EXPECT_TRUE(list().selectedRows().empty());
    EXPECT_EQ(-1, list().currentRow());
    pump();
    EXPECT_EQ(0, events().selectionChanged) << "the listing leaves the counter alone";
    EXPECT_EQ(0, SendMessageW(listWindow(), LVM_GETITEMCOUNT, 0, 0));

    // A row appended at index 0 after the clear must not inherit the old row 0's selected state.
    list().appendRow("新.txt", 0);
    EXPECT_FALSE(list().isSelected(0));
}

// A listing's block of rows: the list view learns them all at once and
// shows each cell where the block put it.
TEST_F(ListControls, RowBlockRowsShowInTheListView) {
    // One row is added beforehand, so the block lands at rows 1 and 2. appendRows returns 1, the
    // index of the first row it added.
    fillRows(1);
    RowBlock rows;
    // The first argument plays the role of appendRow's picture index: 1 for the folder row here, 0
    // for the file row.
    rows.add(1, {"子目录", "", "文件夹", "", "2024-01-01 12:00:00"});
    rows.add(0, {"甲.txt", "", "txt", "5B", "2024-01-02 08:00:00"});
    EXPECT_EQ(1, list().appendRows(rows));
    pump();
    // Three rows: the one from fillRows plus the two in the block.
    ASSERT_EQ(3, SendMessageW(listWindow(), LVM_GETITEMCOUNT, 0, 0));
    auto shown = [](int row, int column) {
        wchar_t text[64] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(listWindow(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return std::wstring(text);
    };
    EXPECT_EQ(L"子目录", shown(1, 0));
    EXPECT_EQ(L"文件夹", shown(1, 2));
    EXPECT_EQ(L"5B", shown(2, 3));
    // The time column is read through the facade instead, which must agree with the row the block
    // put it in.
    EXPECT_EQ("2024-01-02 08:00:00", list().cell(2, 4));
    EXPECT_EQ(0, events().selectionChanged);
}

// A changed cell is repainted where it shows and nowhere else: a long run
// changes thousands of rows off screen, and the pauses it makes for the
// window must not repaint the whole list each time.
TEST_F(ListControls, AChangedCellRepaintsItsRowOnlyWhenOnScreen) {
    // Only a window on screen collects what it has to repaint.
    HWND top = GetAncestor(listWindow(), GA_ROOT);
    // The window's earlier visibility is remembered, so it can be hidden again at the end and
    // other tests are unaffected.
    bool wasShown = IsWindowVisible(top) != 0;
    ShowWindow(top, SW_SHOWNOACTIVATE);
    // 500 rows make row 450 lie well below the last visible row. The assert on perPage below
    // guards that assumption.
    fillRows(500);
    pump();
    // What the queue holds but the paint: afterwards the update region is
    // what the list asked to repaint.
    auto runPosted = [] {
        // The two peeks skip WM_PAINT and dispatch everything else. The update region therefore
        // still holds what the list invalidated when GetUpdateRgn reads it.
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
               PeekMessageW(&m, nullptr, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE))
            DispatchMessageW(&m);
    };
    auto rowRect = [](int row) {
        RECT r{};
        // LVM_GETITEMRECT takes the kind of rectangle in the left field of the RECT it fills.
        r.left = LVIR_BOUNDS;
        SendMessageW(listWindow(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    auto updated = [](const RECT& r) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // FALSE leaves the region unerased. The region is created empty for the call to fill, and
        // it is deleted after the test.
        GetUpdateRgn(listWindow(), region, FALSE);
        bool in = RectInRegion(region, &r) != 0;
        DeleteObject(region);
        return in;
    };
    int perPage = static_cast<int>(SendMessageW(listWindow(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 3);
    ASSERT_LT(perPage, 400) << "the rows below must be off screen";

    // Row 2 is on screen. Its rectangle must be in the update region and row 0's must not.
    list().setCell(2, 1, "新名");
    runPosted();
    EXPECT_TRUE(updated(rowRect(2))) << "the row on screen";
    EXPECT_FALSE(updated(rowRect(0))) << "a row on screen that did not change";
    // The pump lets the paint run, so the update region is empty again before the off-screen
    // change is made.
    pump();

    list().setCell(450, 1, "新名");
    runPosted();
    RECT client{};
    GetClientRect(listWindow(), &client);
    // The whole client area is checked. An off-screen row may invalidate no part of it.
    EXPECT_FALSE(updated(client)) << "a row off screen repaints nothing";
    pump();
    EXPECT_EQ("新名", list().cell(450, 1));
    if (!wasShown) ShowWindow(top, SW_HIDE);
}

// ---- selection commands ------------------------------------------------------------------

enum class Bulk { All, None, Invert };

TEST_F(ListControls, BulkCommandsSelectAndFireOnce) {
    struct Case {
        const char* name;
        int rows;
        std::vector<int32_t> before;
        Bulk command;
        std::vector<int32_t> after;
        // The number of rows the invert turns on. For example, {1,3} of 5 rows inverts to {0,2,4},
        // giving 3.
        int32_t newlySelected;  // invert's result
        // 1 when the command changes the selection, 0 when it leaves it as it was: all rows
        // already selected, or an empty list.
        int events;
    };
    const Case cases[] = {
        {"all, two selected", 5, {1, 3}, Bulk::All, {0, 1, 2, 3, 4}, 0, 1},
        {"none, two selected", 5, {1, 3}, Bulk::None, {}, 0, 1},
        {"invert rows 1 and 3", 5, {1, 3}, Bulk::Invert, {0, 2, 4}, 3, 1},
        {"invert all", 5, {0, 1, 2, 3, 4}, Bulk::Invert, {}, 0, 1},
        {"invert none", 5, {}, Bulk::Invert, {0, 1, 2, 3, 4}, 5, 1},
        {"all, all selected", 5, {0, 1, 2, 3, 4}, Bulk::All, {0, 1, 2, 3, 4}, 0, 0},
        {"empty list, all", 0, {}, Bulk::All, {}, 0, 0},
        {"empty list, invert", 0, {}, Bulk::Invert, {}, 0, 0},
        {"empty list, none", 0, {}, Bulk::None, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, so each case rebuilds its own list.
        list().clear();
        fillRows(c.rows);
        select(c.before);
        events() = Events{};

        int32_t newly = 0;
        switch (c.command) {
            case Bulk::All: list().selectAll(); break;
            case Bulk::None: list().selectNone(); break;
            case Bulk::Invert: newly = list().invert(); break;
        }
        // The report arrives during the command itself, before any pump. The check after the pump
        // shows that no second report follows from posted messages.
        EXPECT_EQ(c.events, events().selectionChanged) << "during the command";
        EXPECT_EQ(rowsText(c.after), rowsText(list().selectedRows()));
        EXPECT_EQ(static_cast<int32_t>(c.after.size()), list().selectedCount());
        if (c.command == Bulk::Invert) {
            EXPECT_EQ(c.newlySelected, newly);
        }
        for (int r = 0; r < c.rows; ++r) {
            bool want = std::find(c.after.begin(), c.after.end(), r) != c.after.end();
            EXPECT_EQ(want, list().isSelected(r)) << "row " << r;
        }
        pump();
        EXPECT_EQ(c.events, events().selectionChanged) << "nothing more afterwards";
        EXPECT_EQ(rowsText(c.after), rowsText(shownSelected())) << "what the list view shows";
        // Cross-checks the list view's own count against the expected set.
        EXPECT_EQ(static_cast<LRESULT>(c.after.size()), SendMessageW(listWindow(), LVM_GETSELECTEDCOUNT, 0, 0));
    }
}

TEST_F(ListControls, ReselectingRowsOneByOneReportsOnceWhenTheLoopRuns) {
    fillRows(6);
    pump();
    ReportList l = list();
    // These calls come in the order 4, 0, 2, with a duplicate and a missing row. They still leave
    // exactly {0,2,4}, and raise no report before the loop runs.
    l.setSelected(4, true);
    l.setSelected(0, true);
    l.setSelected(2, true);
    l.setSelected(2, true);
    l.setSelected(9, true);  // no such row
    EXPECT_EQ(0, events().selectionChanged);
    EXPECT_TRUE(l.isSelected(4));
    EXPECT_EQ(3, l.selectedCount());
    EXPECT_EQ("{0,2,4}", rowsText(l.selectedRows())) << "always ascending";

    // One report covers the whole batch of changes made before the pump.
    pump();
    EXPECT_EQ(1, events().selectionChanged);
    EXPECT_EQ("{0,2,4}", rowsText(shownSelected()));

    // Setting a row to the state it already has reports nothing, even after a pump.
    l.setSelected(2, true);  // already so
    pump();
    EXPECT_EQ(1, events().selectionChanged);
    l.setSelected(2, false);
    EXPECT_FALSE(l.isSelected(2));
    EXPECT_EQ(2, l.selectedCount());
}

TEST_F(ListControls, HundredThousandRows) {
    const int n = 100000;
    ReportList l = list();
    for (int i = 0; i < n; ++i) {
        int32_t row = l.appendRow("名称很长的一个文件名字.txt", 0);
        l.setCell(row, 2, "txt");
        l.setCell(row, 3, "1KB");
        l.setCell(row, 4, "2006-12-31 23:59:59");
    }
    // Rows 7 and n-1 are selected, so invert turns on the other n-2 rows. The last selected row is
    // then n-2, since n-1 was turned off.
    l.setSelected(7, true);
    l.setSelected(n - 1, true);
    pump();
    EXPECT_EQ(n, SendMessageW(listWindow(), LVM_GETITEMCOUNT, 0, 0));
    events() = Events{};

    EXPECT_EQ(n - 2, l.invert());
    EXPECT_EQ(n - 2, l.selectedCount());
    EXPECT_FALSE(l.isSelected(7));
    EXPECT_TRUE(l.isSelected(8));
    std::vector<int32_t> rows = l.selectedRows();
    ASSERT_EQ(static_cast<size_t>(n - 2), rows.size());
    EXPECT_EQ(0, rows.front());
    EXPECT_EQ(n - 2, rows.back());
    l.selectAll();
    EXPECT_EQ(n, l.selectedCount());
    l.selectNone();
    EXPECT_EQ(0, l.selectedCount());
    // Three commands give three reports, each counted during its call with no pump in between.
    EXPECT_EQ(3, events().selectionChanged);
    EXPECT_EQ("txt", l.cell(n - 1, 2));
}

// ---- the user's mouse and keys -------------------------------------------------------------

enum class Act { Click, DoubleClick, Key, ClickBelowRows };

TEST_F(ListControls, MouseAndKeysSelectAsAMultipleSelectionList) {
    struct Step {
        const char* name;
        Act act;
        int what;  // row, or virtual key
        WPARAM keys;
        std::vector<int32_t> after;
        // The row that holds the focus after the step.
        int32_t current;
    };
    const Step steps[] = {
        {"click 1", Act::Click, 1, 0, {1}, 1},
        {"ctrl-click 3", Act::Click, 3, MK_CONTROL, {1, 3}, 3},
        {"ctrl-click 1 again", Act::Click, 1, MK_CONTROL, {3}, 1},
        {"shift-click 4: from the last clicked", Act::Click, 4, MK_SHIFT, {1, 2, 3, 4}, 4},
        {"shift-click 0 replaces the range", Act::Click, 0, MK_SHIFT, {0, 1}, 0},
        {"ctrl-shift-click 5 adds a range", Act::Click, 5, MK_SHIFT | MK_CONTROL, {0, 1, 2, 3, 4, 5}, 5},
        {"click below the rows", Act::ClickBelowRows, 0, 0, {}, 5},
        {"down", Act::Key, VK_DOWN, 0, {6}, 6},
        {"shift-up twice, first", Act::Key, VK_UP, MK_SHIFT, {5, 6}, 5},
        {"shift-up twice, second", Act::Key, VK_UP, MK_SHIFT, {4, 5, 6}, 4},
        {"ctrl-up moves only the current row", Act::Key, VK_UP, MK_CONTROL, {4, 5, 6}, 3},
        {"ctrl-space toggles it", Act::Key, VK_SPACE, MK_CONTROL, {3, 4, 5, 6}, 3},
        {"home", Act::Key, VK_HOME, 0, {0}, 0},
        {"shift-end", Act::Key, VK_END, MK_SHIFT, {0, 1, 2, 3, 4, 5, 6, 7}, 7},
        {"double click 2", Act::DoubleClick, 2, 0, {2}, 2},
        // The press before the double click toggles; the double click must not again.
        {"ctrl-double-click 5 toggles once", Act::DoubleClick, 5, MK_CONTROL, {2, 5}, 5},
    };
    fillRows(8);
    pump();
    // The key steps are sent to a list view that has the focus, as the user's keys would be.
    SetFocus(listWindow());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        std::vector<int32_t> before = list().selectedRows();
        int32_t currentBefore = list().currentRow();
        events() = Events{};
        if (s.act == Act::Click)
            clickRow(s.what, s.keys);
        else if (s.act == Act::DoubleClick)
            doubleClickRow(s.what, s.keys);
        else if (s.act == Act::ClickBelowRows)
            clickBelowRows();
        else
            pressKey(s.what, s.keys);
        EXPECT_EQ(rowsText(s.after), rowsText(list().selectedRows()));
        EXPECT_EQ(rowsText(s.after), rowsText(shownSelected()));
        EXPECT_EQ(s.current, list().currentRow());
        // One report is expected when either the selection or the current row moved. For example,
        // ctrl-up changes only the current row, 4 to 3, and still reports once.
        bool changed = before != s.after || currentBefore != s.current;
        EXPECT_EQ(changed ? 1 : 0, events().selectionChanged);
    }
}

// A sort's new order: the list view shows each row's texts in its new place,
// the selection and the current row with them, and reports no change of
// selection. The header shows the mark the program sets, on one column.
TEST_F(ListControls, ReorderMovesRowsSelectionAndCurrentRow) {
    fillRows(5);
    // A new-name text on row 3 shows whether the other columns travel with the title.
    list().setCell(3, 1, "三的新名称");
    pump();
    SetFocus(listWindow());
    clickRow(3, 0);
    clickRow(1, MK_CONTROL);  // rows 1 and 3 selected, 1 current
    events() = Events{};
    // A permutation with too few entries is refused. The full reversal that follows is applied to
    // the original order.
    EXPECT_FALSE(list().reorder({4, 3, 2, 1})) << "one row short";
    // Reversing puts old row i at 4-i. Old rows 1 and 3 swap places, so the selection still reads
    // {1,3}, and the current row, old 1, becomes 3.
    EXPECT_TRUE(list().reorder({4, 3, 2, 1, 0}));
    pump();
    EXPECT_EQ("{1,3}", rowsText(list().selectedRows()));
    EXPECT_EQ("{1,3}", rowsText(shownSelected()));
    EXPECT_EQ(3, list().currentRow()) << "文件1 is row 3 now";
    EXPECT_EQ(3, SendMessageW(listWindow(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    wchar_t buffer[64] = L"";
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = buffer;
    item.cchTextMax = 64;
    // New row 1 is old row 3, so it must show the new-name text set above.
    SendMessageW(listWindow(), LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(L"三的新名称", std::wstring(buffer));
    EXPECT_EQ(0, events().selectionChanged);

    // The Shift anchor moved too: Shift-click on row 0 spans from 文件1.
    clickRow(0, MK_SHIFT);
    EXPECT_EQ("{0,1,2,3}", rowsText(list().selectedRows()));

    // The second argument is 1 for ascending, -1 for descending and 0 for no mark. Marking column
    // 4 removes column 2's mark, so at most one column shows one.
    list().setSortMark(2, 1);
    EXPECT_EQ(1, headerMark(2));
    list().setSortMark(4, -1);
    EXPECT_EQ(0, headerMark(2));
    EXPECT_EQ(-1, headerMark(4));
    list().setSortMark(4, 0);
    EXPECT_EQ(0, headerMark(4));
}

TEST_F(ListControls, AHeaderClickReportsItsColumn) {
    fillRows(3);
    pump();
    // Header clicks are reported in order by column index and must not touch the selection.
    clickHeader(0);
    clickHeader(3);
    EXPECT_EQ("{0,3}", rowsText(events().columnsClicked));
    EXPECT_EQ(0, events().selectionChanged);
}

TEST_F(ListControls, RightClickKeepsASelectionItLandsInAndIsReported) {
    fillRows(5);
    select({1, 3});
    events() = Events{};

    // Row 3 is inside the selection, so the selection is kept and row 3 becomes current.
    rightClickRow(3);
    EXPECT_EQ("{1,3}", rowsText(list().selectedRows()));
    EXPECT_EQ(3, list().currentRow());
    EXPECT_EQ(1, events().rightClicked);

    // Row 0 is outside the selection, so the selection becomes that row alone.
    rightClickRow(0);
    EXPECT_EQ("{0}", rowsText(list().selectedRows()));
    EXPECT_EQ(0, list().currentRow());
    EXPECT_EQ(2, events().rightClicked);

    // Off the rows the pointer is on no row: none is current, so the program
    // offers no menu for the row that had the focus.
    rightClickBelowRows();
    EXPECT_EQ("{}", rowsText(list().selectedRows()));
    EXPECT_EQ(-1, list().currentRow());
    EXPECT_EQ(3, events().rightClicked);
}

// ---- in-place editing ------------------------------------------------------------------------

TEST_F(ListControls, FinishedEditReportsTheRowWithTheOldTitleStillInPlace) {
    struct Case {
        const char* name;
        bool cancel;  // Escape rather than Enter
        bool handlerAccepts;
        int events;
        const char* titleAfter;
    };
    const Case cases[] = {
        {"accepted", false, true, 1, "新名字.txt"},
        {"refused by the handler", false, false, 1, "b.txt"},
        {"cancelled", true, true, 0, "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list().clear();
        list().appendRow("a.txt", 0);
        list().appendRow("b.txt", 0);
        list().setCell(1, 2, "txt");
        pump();
        events() = Events{};
        // onEditFinished returns this value, so the handler decides whether the typed title
        // replaces the old one.
        events().acceptEdit = c.handlerAccepts;

        list().startEdit(1);
        // The edit box startEdit opened. Its starting text must be the row's title.
        HWND edit = reinterpret_cast<HWND>(SendMessageW(listWindow(), LVM_GETEDITCONTROL, 0, 0));
        ASSERT_TRUE(edit != nullptr);
        wchar_t shown[64] = L"";
        GetWindowTextW(edit, shown, 64);
        EXPECT_EQ(L"b.txt", std::wstring(shown));
        SetWindowTextW(edit, L"新名字.txt");
        // The key goes straight to the edit box. Escape ends the edit with no report, and Enter
        // reports it.
        SendMessageW(edit, WM_KEYDOWN, c.cancel ? VK_ESCAPE : VK_RETURN, 0);
        pump();

        ASSERT_EQ(c.events, events().editFinished);
        if (c.events) {
            EXPECT_EQ(1, events().editedRow);
            // This title is read inside the handler, so it shows the old title still in place
            // while the handler decides.
            EXPECT_EQ("b.txt", events().titleDuringEvent);
            EXPECT_EQ("新名字.txt", events().editedText);
        }
        EXPECT_EQ(c.titleAfter, list().cell(1, 0));
        EXPECT_EQ("txt", list().cell(1, 2)) << "the other cells keep their texts";
        EXPECT_EQ("a.txt", list().cell(0, 0));
    }
}

TEST_F(ListControls, ClickOnTheTitleOfTheSelectedRowStartsEditingIt) {
    fillRows(3);
    pump();
    SetFocus(listWindow());
    clickRow(2, 0);
    EXPECT_EQ(nullptr, reinterpret_cast<HWND>(SendMessageW(listWindow(), LVM_GETEDITCONTROL, 0, 0)))
        << "the first click only selects";
    // The second click on the already selected row's title starts editing only after a delay. The
    // loop polls up to 300 times with 10 ms sleeps, about three seconds, before giving up.
    clickRow(2, 0);
    HWND edit = nullptr;
    for (int i = 0; i < 300 && !edit; ++i) {
        pump();
        edit = reinterpret_cast<HWND>(SendMessageW(listWindow(), LVM_GETEDITCONTROL, 0, 0));
        if (!edit) Sleep(10);
    }
    ASSERT_TRUE(edit != nullptr);
    // Escape closes the edit without a report.
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    pump();
    EXPECT_EQ(0, events().editFinished);
}

// ---- status bar -------------------------------------------------------------------------------

TEST_F(ListControls, StatusBarPartsAndTexts) {
    StatusBar bar = status();
    EXPECT_EQ("总文件数", bar.text(0));
    EXPECT_EQ("选中文件数", bar.text(1));
    EXPECT_EQ("信息", bar.text(2));
    // There is no part 3, so its text reads "".
    EXPECT_EQ("", bar.text(3));

    int edges[4] = {};
    // SB_GETPARTS returns the part count and fills the right edges. Widths 100, 100 and -1 give
    // edges 100, 200 and -1, and -1 runs the last part to the window's right edge.
    ASSERT_EQ(3, SendMessageW(statusWindow(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)));
    EXPECT_EQ(100, edges[0]);
    EXPECT_EQ(200, edges[1]);
    EXPECT_EQ(-1, edges[2]);

    bar.setText(1, "被选择数:3");
    // Part 7 does not exist. The write must be ignored without affecting part 1.
    bar.setText(7, "nowhere");
    EXPECT_EQ("被选择数:3", bar.text(1));
    wchar_t shown[64] = L"";
    SendMessageW(statusWindow(), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(L"被选择数:3", std::wstring(shown));

    RECT bar_{}, client{};
    GetWindowRect(statusWindow(), &bar_);
    GetClientRect(GetParent(statusWindow()), &client);
    // The parent's client bottom is converted to screen coordinates, so it can be compared with
    // the bar's window rectangle.
    POINT bottom{0, client.bottom};
    ClientToScreen(GetParent(statusWindow()), &bottom);
    EXPECT_EQ(bottom.y, bar_.bottom) << "at the bottom of the window";
}

// ---- directory tree ----------------------------------------------------------------------------

TEST_F(ListControls, TreeSetPathSelectsTheFolderAndReportsTheChange) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps concurrent runs from sharing a folder.
    std::wstring base = std::wstring(temp) + L"vel_listctl_" + std::to_wstring(GetCurrentProcessId());
    std::wstring folder = base + L"\\测试目录";
    CreateDirectoryW(base.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);

    auto same = [](const std::string& a, const std::wstring& b) {
        // treePath returns code page 936 text. It is widened and compared without regard to case,
        // since the path's case on disk may differ.
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wide(a).c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
    };

    EXPECT_TRUE(setTreePath(gbk(folder)));
    EXPECT_TRUE(same(treePath(), folder)) << treePath();
    EXPECT_EQ(1, events().treeChanged);
    EXPECT_EQ(L"测试目录", selectedTreeLabel()) << "the user sees the folder's own name";

    EXPECT_TRUE(setTreePath(gbk(folder) + "\\")) << "a trailing separator names the same folder";
    // Setting the path that is already selected raises no change event.
    EXPECT_EQ(1, events().treeChanged) << "already selected: no change";

    EXPECT_FALSE(setTreePath(gbk(folder) + "\\不存在"));
    // A path that does not exist fails and leaves the selection where it was.
    EXPECT_TRUE(same(treePath(), folder));
    EXPECT_EQ(1, events().treeChanged);

    // Made after its parent was read.
    std::wstring later = folder + L"\\后来的";
    CreateDirectoryW(later.c_str(), nullptr);
    // The folder was made after its parent was already read. Setting the path must still find it.
    EXPECT_TRUE(setTreePath(gbk(later)));
    EXPECT_TRUE(same(treePath(), later)) << treePath();
    EXPECT_EQ(2, events().treeChanged);

    EXPECT_TRUE(setTreePath("c:"));
    EXPECT_EQ("C:\\", treePath()) << "a drive is its root";
    EXPECT_EQ(L"C:", selectedTreeLabel());
    EXPECT_EQ(3, events().treeChanged);

    EXPECT_FALSE(setTreePath(""));
    EXPECT_FALSE(setTreePath("relative\\path"));
    EXPECT_EQ("C:\\", treePath());

    // The folders are removed deepest first, because RemoveDirectoryW only removes empty folders.
    RemoveDirectoryW(later.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(base.c_str());
}

// Re-reading follows the disk along the chosen path: folders made appear,
// folders removed or renamed leave; the chosen folder stays chosen, or gives
// way to its parent when it is gone, without a folder-changed event (the
// program asked, and lists afterwards).
TEST_F(ListControls, TreeRereadFollowsTheDisk) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = std::wstring(temp) + L"vel_reread_" + std::to_wstring(GetCurrentProcessId());
    auto at = [&](const wchar_t* name) { return base + L"\\" + name; };
    CreateDirectoryW(base.c_str(), nullptr);
    // The folders are created out of name order, so the check in sortedChildren means something.
    for (const wchar_t* name : {L"乙", L"甲", L"丙"}) CreateDirectoryW(at(name).c_str(), nullptr);

    ASSERT_TRUE(setTreePath(gbk(base)));
    using Names = std::vector<std::wstring>;
    auto sortedChildren = [] {
        Names n = selectedTreeChildren();
        Names s = n;
        std::sort(s.begin(), s.end(), [](const std::wstring& a, const std::wstring& b) {
            return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
        });
        EXPECT_EQ(n, s) << "children in name order";
        return n;
    };
    Names first = sortedChildren();
    ASSERT_EQ(3u, first.size());

    // Closed and opened again by the user, the node reads the disk afresh.
    HWND tree = FindWindowExW(GetParent(listWindow()), nullptr, WC_TREEVIEWW, nullptr);
    auto chosen = reinterpret_cast<LPARAM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, chosen);
    CreateDirectoryW(at(L"己").c_str(), nullptr);
    // VK_ADD, the keypad plus key, expands the chosen node as the user would. The lParam of 1 is
    // the repeat count.
    SendMessageW(tree, WM_KEYDOWN, VK_ADD, 1);
    pump();
    Names reopened = sortedChildren();
    EXPECT_EQ(4u, reopened.size());
    EXPECT_NE(std::find(reopened.begin(), reopened.end(), L"己"), reopened.end());
    // 己 is removed before the reread, so the expected set below does not include it.
    RemoveDirectoryW(at(L"己").c_str());

    CreateDirectoryW(at(L"丁").c_str(), nullptr);
    // The changes are one folder added, one renamed from 乙 to 戊, and one removed, 丙.
    MoveFileW(at(L"乙").c_str(), at(L"戊").c_str());
    RemoveDirectoryW(at(L"丙").c_str());
    events() = Events{};
    EXPECT_FALSE(rereadTree()) << "the chosen folder is still there";
    Names now = sortedChildren();
    // Both lists are sorted by code point, so the comparison ignores order.
    std::sort(now.begin(), now.end());
    Names want = {L"丁", L"戊", L"甲"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, now);
    EXPECT_EQ(0, events().treeChanged);

    ASSERT_TRUE(setTreePath(gbk(at(L"甲"))));
    RemoveDirectoryW(at(L"甲").c_str());
    events() = Events{};
    EXPECT_TRUE(rereadTree()) << "the chosen folder is gone";
    // Both a length check and a case-insensitive comparison are made. CompareStringW equals
    // CSTR_EQUAL only when the path is base itself, so the difference must be 0.
    EXPECT_EQ(wide(treePath()).size(), base.size());
    EXPECT_EQ(0, CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wide(treePath()).c_str(), -1, base.c_str(), -1) -
                     CSTR_EQUAL)
        << treePath();
    EXPECT_EQ(0, events().treeChanged) << "the program asked: no event";
    now = selectedTreeChildren();
    std::sort(now.begin(), now.end());
    want = {L"丁", L"戊"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, now);

    for (const wchar_t* name : {L"丁", L"戊"}) RemoveDirectoryW(at(name).c_str());
    RemoveDirectoryW(base.c_str());
}

}  // namespace
