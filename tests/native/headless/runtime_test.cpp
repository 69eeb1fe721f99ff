// The headless runtime's controls behave as the program relies on the real
// ones to behave: built from their definitions, radio groups per container,
// modal windows built afresh, list events as the list control sends them.
#include <gtest/gtest.h>

#include "image/facade.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "runtime/list_model.h"
#include "tests/native/contract/test_image.h"
#include "tests/native/id3/tags.h"

namespace vel::headless {
namespace {

using fixture::eventLog;
using fixture::kDialog;
using fixture::kMain;
using Log = std::vector<std::string>;

// Runs the fixture program image in the headless Runtime over a MemoryFiles store and checks what
// its windows and controls do when a script acts as the user. run() hands the runtime a script to
// perform while the program runs, then requires exit code 0 and no recorded errors. Scripts read
// and change control state through Form, ReportList and ControlState, and fixture::eventLog
// collects what the program's handlers record, so most tests end by comparing the whole log. files
// is declared before runtime, which is constructed from it; main() and list() make new handles on
// every call.
class RuntimeTest : public ::testing::Test {
protected:
    ProgramImage& image = fixture::testImage();
    MemoryFiles files;
    Runtime runtime{files};
    void run(const std::function<void(Runtime&)>& script) {
        EXPECT_EQ(runtime.run(image, script), 0);
        EXPECT_TRUE(runtime.errors().empty());
    }
    static Form main() { return Form(fixture::mainDef()); }
    static ReportList list() { return ReportList(main().ctl("超级列表框1")); }
};

TEST_F(RuntimeTest, WindowsAreBuiltFromTheirDefinitions) {
    run([](Runtime& r) {
        // The main window is open and its controls hold their defined starting values before the
        // script's first action.
        EXPECT_TRUE(r.window(kMain).open);
        EXPECT_EQ(r.window(kMain).caption, "测试窗口");
        EXPECT_EQ(main().currentItem("组合框1"), 1);
        EXPECT_EQ(main().comboText("组合框1"), "所有文件");
        EXPECT_EQ(r.control(kMain, "状态条1").parts, (Log{"总文件数", "选中文件数", "信息"}));
        EXPECT_EQ(r.control(kMain, "超级列表框1").items.size(), 5u);
        EXPECT_TRUE(main().checked("单选框1"));
        EXPECT_TRUE(main().checked("单选框3"));
        EXPECT_FALSE(main().checked("选择框1"));
        EXPECT_TRUE(main().disabled("按钮2"));
        EXPECT_FALSE(r.control(kMain, "时钟1").visible);
        // A dialog that was never shown has no window state, so asking for it throws; so does a
        // control name the window does not have.
        EXPECT_THROW(r.window(kDialog), std::logic_error) << "never shown, never built";
        EXPECT_THROW(r.control(kMain, "编辑框9"), std::logic_error);
    });
    // Building the main window fired its created handler once, and the checks above fired nothing.
    EXPECT_EQ(eventLog(), Log{"main created"});
}

TEST_F(RuntimeTest, RadiosFormOneGroupPerContainer) {
    run([](Runtime& r) {
        auto checked = [&] {
            std::string s;
            for (const char* n : {"单选框1", "单选框2", "单选框3", "单选框4"}) s += main().checked(n) ? "1" : "0";
            return s;
        };
        // The radios start as 1010; the trace shows 单选框1 and 2 share one container and 3 and 4
        // another, since checking 2 clears 1 and leaves 3.
        r.click(kMain, "单选框2");
        EXPECT_EQ(checked(), "0110") << "a click unchecks its own group only";
        r.click(kMain, "单选框4");
        EXPECT_EQ(checked(), "0101");
        // The program's own check also clears the other radio of its group, here 单选框2, which gives
        // 1001.
        main().setChecked("单选框1", true);
        EXPECT_EQ(checked(), "1001") << "the program checking a radio";
        r.click(kMain, "单选框1");
        EXPECT_EQ(checked(), "1001") << "clicking the checked radio";

        r.click(kMain, "选择框1");
        r.click(kMain, "选择框1");
        r.click(kMain, "按钮2");  // disabled: takes no click
    });
    // Only the fixture's recording handlers appear: the program's setChecked fired nothing, the
    // click on the already checked radio still fired, the check box toggled on and then off, and
    // the disabled button recorded nothing.
    EXPECT_EQ(eventLog(), (Log{"main created", "单选框1 clicked", "选择框1 clicked on", "选择框1 clicked off"}));
}

TEST_F(RuntimeTest, ModalWindowIsBuiltAfreshEachTime) {
    std::vector<std::string> seen;
    // The registered script runs each time the dialog is shown modally, inside the main button's
    // click.
    runtime.onModal(kDialog, [&](Runtime& r) {
        // Reads the edit box before typing; "初始" both times shows the second showing was rebuilt
        // and did not keep "用户输入".
        seen.push_back(Form(fixture::dialogDef()).text("编辑框1"));
        r.typeText(kDialog, "编辑框1", "用户输入");
        r.click(kDialog, "按钮1");
        EXPECT_FALSE(r.window(kDialog).open);
        EXPECT_THROW(r.click(kDialog, "按钮1"), std::logic_error) << "a closed window takes no click";
    });
    run([](Runtime& r) {
        r.click(kMain, "按钮1");
        r.click(kMain, "按钮1");
    });
    EXPECT_EQ(seen, (Log{"初始", "初始"}));
    // One entry per showing, holding the window id.
    EXPECT_EQ(runtime.modalsShown(), (std::vector<int>{kDialog, kDialog}));
    EXPECT_FALSE(runtime.window(kDialog).forcedClose) << "its own button closed it";
    // The dialog's control state can still be read after the run has ended.
    EXPECT_EQ(runtime.control(kDialog, "编辑框1").text, "用户输入") << "the closed window's bags stay for tests";
    // The events logged by one showing: the main button's click, the dialog's creation, "确定"
    // logged while its button closes it, then the return from the modal call.
    Log once{"按钮1 clicked", "dialog created", "确定", "modal returned"};
    Log want{"main created"};
    want.insert(want.end(), once.begin(), once.end());
    want.insert(want.end(), once.begin(), once.end());
    EXPECT_EQ(eventLog(), want);
}

TEST_F(RuntimeTest, ModalWindowLeftOpenIsClosedAfterItsTimersFire) {
    struct Case {
        const char* name;
        int32_t period;
        bool forced;
        Log log;
    };
    // With no modal script the dialog stays open after creation, so the runtime lets its timers
    // fire. With a period of 100 the tick handler closes it: one "dialog tick" and forcedClose
    // false. With 0 no tick comes, so the runtime closes it itself and sets forcedClose.
    const Case cases[] = {
        {"created handler starts the closing timer",
         100,
         false,
         {"main created", "按钮1 clicked", "dialog created", "dialog tick", "modal returned"}},
        {"nothing closes it", 0, true, {"main created", "按钮1 clicked", "dialog created", "modal returned"}},
    };
    for (const Case& c : cases) {
        ProgramImage& img = fixture::testImage();
        // The created handler lives in a shared fixture slot and captures c by reference, so it is
        // assigned again for each case before that case runs.
        fixture::onDialogCreated() = [&] { Form(fixture::dialogDef()).setProperty("时钟1", kPropText, c.period); };
        MemoryFiles fs;
        // A runtime of its own per case, so each case starts with a newly built main window and
        // log.
        Runtime rt(fs);
        EXPECT_EQ(rt.run(img, [](Runtime& r) { r.click(kMain, "按钮1"); }), 0) << c.name;
        EXPECT_FALSE(rt.window(kDialog).open) << c.name;
        EXPECT_EQ(rt.window(kDialog).forcedClose, c.forced) << c.name;
        EXPECT_EQ(eventLog(), c.log) << c.name;
    }
}

TEST_F(RuntimeTest, ListSelectionEventsFollowTheControl) {
    run([](Runtime& r) {
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) list().appendRow(n, 0);
        // Clearing the log drops the events caused by filling the list, so only selection changes
        // follow.
        eventLog().clear();
        list().setSelected(1, true);
        // Each event logs the selected count: 1 here, 3 after 全选, 0 after selectNone, 2 after
        // selectRows, and 1 after invert.
        list().setSelected(1, true);  // no change, no event
        r.chooseMenu(kMain, "全选");
        list().selectNone();
        // selectRows acts as the user; the last row it selects, 2, becomes the current row.
        r.selectRows({0, 2});
        EXPECT_EQ(list().currentRow(), 2);
        EXPECT_EQ(list().selectedRows(), (std::vector<int32_t>{0, 2}));
        // invert returns the new selected count: of three rows with 0 and 2 selected, only row 1
        // remains.
        EXPECT_EQ(list().invert(), 1);
        EXPECT_EQ(list().selectedRows(), std::vector<int32_t>{1});
        // Clearing empties the rows and the selection and sets the current row to -1, without a
        // selection event.
        list().clear();
        EXPECT_EQ(list().rowCount(), 0);
        EXPECT_EQ(list().selectedCount(), 0);
        EXPECT_EQ(list().currentRow(), -1);
    });
    EXPECT_EQ(eventLog(), (Log{"selection 1", "selection 3", "selection 0", "selection 2", "selection 1"}))
        << "one event per change; bulk commands one each; clearing none";
}

// A listing hands the list its rows in blocks: each row takes its cells in
// column order, missing ones empty, extra ones dropped, and no event.
TEST_F(RuntimeTest, RowBlocksAppendRowsWithTheirCells) {
    using Rows = std::vector<std::vector<std::string>>;
    run([](Runtime& r) {
        list().appendRow("first", 0);
        eventLog().clear();
        RowBlock rows;
        // add takes the picture index and then the cells for the list's five columns.
        rows.add(1, {"子目录", "", "文件夹", "", "2024-01-01 12:00:00"});
        rows.add(0, {"a.txt"});
        rows.add(0, {"b", "1", "2", "3", "4", "beyond the columns"});
        // The value traced here is the row count before the block: 1 at first, then 4 after the
        // three rows went in.
        EXPECT_EQ(list().appendRows(rows), 1);
        EXPECT_EQ(rows.rows(), 0) << "the block is emptied once sent";
        EXPECT_EQ(list().appendRows(rows), 4) << "an empty block adds nothing";
        EXPECT_EQ(r.control(kMain, "超级列表框1").rows(), (Rows{{"first", "", "", "", ""},
                                                                {"子目录", "", "文件夹", "", "2024-01-01 12:00:00"},
                                                                {"a.txt", "", "", "", ""},
                                                                {"b", "1", "2", "3", "4"}}));
        // The first row was appended with picture 0; the block's rows carry the indexes given to
        // add.
        EXPECT_EQ(r.control(kMain, "超级列表框1").images(), (std::vector<int32_t>{0, 1, 0, 0}));
        EXPECT_EQ(list().selectedCount(), 0);
    });
    EXPECT_EQ(eventLog(), Log{});
}

// A sort hands the list the rows' new order: each row moves with its cells
// (rewritten ones too), picture and selection, the current row and an open
// editor's row with theirs, and no selection event. An order that does not
// name every row once moves nothing.
TEST_F(RuntimeTest, ReorderMovesRowsWithTheirCellsSelectionAndCurrentRow) {
    using Rows = std::vector<std::vector<std::string>>;
    run([](Runtime& r) {
        ControlState& state = r.control(kMain, "超级列表框1");
        // Rows a, b, c, d; only c gets picture 1.
        for (const char* title : {"a", "b", "c", "d"}) list().appendRow(title, title[0] == 'c' ? 1 : 0);
        list().setCell(1, 1, "first");
        // The second setCell overwrites the first, so only "b's new name" must travel with b.
        list().setCell(1, 1, "b's new name");
        list().setCell(3, 4, "d4");
        // a and d are selected, d is made the current row and b is put in edit mode, so each can
        // be followed through the reorder.
        r.selectRows({0, 3});
        state.currentRow = 3;
        list().startEdit(1);
        eventLog().clear();

        // In order: too few rows, a row named twice, a row out of range, a negative row, and an
        // empty order.
        for (const std::vector<int32_t>& wrong :
             {std::vector<int32_t>{3, 2, 1}, {3, 2, 1, 1}, {3, 2, 1, 4}, {3, 2, -1, 0}, {}}) {
            EXPECT_FALSE(list().reorder(wrong)) << wrong.size() << " rows";
            EXPECT_EQ(state.rows()[0][0], "a");
        }
        // Entry i names the old row that becomes row i: 2, 3, 1, 0 gives c, d, b, a. The selected
        // a and d move to rows 3 and 1, which gives {1, 3}.
        EXPECT_TRUE(list().reorder({2, 3, 1, 0}));
        EXPECT_EQ(state.rows(), (Rows{{"c", "", "", "", ""},
                                      {"d", "", "", "", "d4"},
                                      {"b", "b's new name", "", "", ""},
                                      {"a", "", "", "", ""}}));
        EXPECT_EQ(state.images(), (std::vector<int32_t>{1, 0, 0, 0}));
        EXPECT_EQ(list().selectedRows(), (std::vector<int32_t>{1, 3}));
        EXPECT_EQ(list().currentRow(), 1) << "d, current before, is row 1 now";
        EXPECT_EQ(state.editingRow, 2) << "the editor stays on b";

        // A column and a direction of -1 set the sort mark; direction 0 clears it and sets the
        // column back to -1.
        list().setSortMark(2, -1);
        EXPECT_EQ(state.sortColumn, 2);
        EXPECT_EQ(state.sortDirection, -1);
        list().setSortMark(2, 0);
        EXPECT_EQ(state.sortColumn, -1);
    });
    EXPECT_EQ(eventLog(), Log{});
}

// A block cut short ends at the last whole row.
TEST(ListModelTest, MalformedBlockKeepsTheRowsBeforeIt) {
    struct Case {
        const char* name;
        std::string tail;
    };
    // Each tail starts a second row after a whole one, in the layout the case names describe: a
    // picture, a cell count, then NUL-ended texts.
    const Case cases[] = {
        {"picture without a count", std::string("\0", 1)},
        {"fewer texts than the count", std::string("\0\3a\0b\0", 6)},
        {"text without its end", std::string("\0\1abc", 5)},
    };
    for (const Case& c : cases) {
        RowBlock whole;
        whole.add(0, {"x.txt", "", "txt"});
        // The bytes of one whole row with three of the model's five columns filled.
        std::string bytes(byteArrayData(whole.block()));
        ListModel model(5);
        // The returned 1 and the row count of 1 both show the part-built second row was dropped,
        // and cell 2 shows the whole row kept its cells.
        EXPECT_EQ(model.appendRows(bytes + c.tail), 1) << c.name;
        EXPECT_EQ(model.rowCount(), 1) << c.name;
        EXPECT_EQ(model.cell(0, 2), "txt") << c.name;
    }
}

TEST_F(RuntimeTest, FinishedEditShowsTheOldTitleToTheHandlerThenTheTypedOne) {
    run([](Runtime& r) {
        list().appendRow("a.txt", 0);
        list().setCell(0, 2, "txt");
        list().startEdit(0);
        EXPECT_EQ(r.control(kMain, "超级列表框1").editingRow, 0);
        eventLog().clear();
        // The edit handler sees the title still "a.txt" and the typed "b.doc", as the log shows;
        // only then does cell 0 take the typed text.
        r.finishEdit(0, "b.doc");
        EXPECT_EQ(list().cell(0, 0), "b.doc");
        // Finishing the edit leaves the other cells of the row alone.
        EXPECT_EQ(list().cell(0, 2), "txt");
    });
    EXPECT_EQ(eventLog(), Log{"edited 0 a.txt -> b.doc"});
}

TEST_F(RuntimeTest, TypingIsNotChoosingAnItem) {
    run([](Runtime& r) {
        eventLog().clear();
        // Typed text replaces the combo's text and clears its current item to -1, with no choose
        // event.
        r.typeText(kMain, "组合框1", "*.doc");
        EXPECT_EQ(main().comboText("组合框1"), "*.doc");
        EXPECT_EQ(main().currentItem("组合框1"), -1);
        // Choosing an item as the user does fires the choose event, the only combo entry in the
        // log.
        r.chooseItem(kMain, "组合框1", 2);
        EXPECT_EQ(main().currentItem("组合框1"), 2);
        main().setCurrentItem("组合框1", 0);  // the program's own choice fires nothing
        EXPECT_EQ(main().comboText("组合框1"), "文件文件夹");

        // For the edit box both user typing and the program's setText fire a change event, but
        // only when the text really changes: typing "x" and setting "y" fire, setting "x" again
        // does not.
        r.typeText(kMain, "编辑框1", "x");
        main().setText("编辑框1", "x");  // same content: no change
        main().setText("编辑框1", "y");
    });
    EXPECT_EQ(eventLog(), (Log{"组合框1 chosen *.txt", "编辑框1 changed", "编辑框1 changed"}));
}

TEST_F(RuntimeTest, EditSelectionReplacesAndClamps) {
    run([](Runtime&) {
        Form f = main();
        f.setText("编辑框1", "12:00:00");
        f.setProperty("编辑框1", kPropSelStart, 3);
        f.setProperty("编辑框1", kPropSelLength, 2);
        // Start 3 and length 2 in "12:00:00" select the two characters after the first colon,
        // "00".
        EXPECT_EQ(f.textProperty("编辑框1", kPropSelText), "00");
        f.setTextProperty("编辑框1", kPropSelText, "45");
        EXPECT_EQ(f.text("编辑框1"), "12:45:00");
        // The caret lands after the inserted "45": 3 + 2 = 5, with an empty selection.
        EXPECT_EQ(f.property("编辑框1", kPropSelStart), 5) << "the caret follows the replacement";
        EXPECT_EQ(f.property("编辑框1", kPropSelLength), 0);
        f.setProperty("编辑框1", kPropSelStart, 99);
        f.setProperty("编辑框1", kPropSelLength, 5);
        // A start past the end is clamped to the text length, 8, and the length to 0 since nothing
        // follows.
        EXPECT_EQ(f.property("编辑框1", kPropSelStart), 8);
        EXPECT_EQ(f.property("编辑框1", kPropSelLength), 0);
    });
}

// A key no handler consumes reaches the box's own editing, so a test sees
// what the user would if a handler let a key through.
TEST_F(RuntimeTest, KeysLetThroughEditTheBox) {
    struct Step {
        int32_t key, selStart, selLength;
        const char* text;
        int32_t caret;
    } steps[] = {
        {'7', 3, 2, "12:7:00", 4},                                  // replaces the selection
        {0x65, 0, 0, "512:00:00", 1},                               // keypad 5
        {'Q', 8, 0, "12:00:00q", 9},  {0x08, 3, 0, "1200:00", 2},   // Backspace: the character before
        {0x08, 3, 2, "12::00", 3},                                  // Backspace: the selection
        {0x2E, 3, 0, "12:0:00", 3},                                 // Delete: the character after
        {0x2E, 8, 0, "12:00:00", 8},                                // Delete at the end
        {0x25, 3, 2, "12:00:00", 3},                                // Left: to the selection's start
        {0x25, 0, 0, "12:00:00", 0},  {0x27, 3, 2, "12:00:00", 5},  // Right: to its end
        {0x27, 4, 0, "12:00:00", 5},  {0x26, 4, 0, "12:00:00", 4},  // Up: nothing in a one-line box
    };
    // The text and selection are reset before each step, so every step stands alone. Examples:
    // Backspace at 3 removes the ':' at index 2; 'Q' goes in as 'q'.
    run([&](Runtime& r) {
        Form f = main();
        for (const Step& s : steps) {
            f.setText("编辑框1", "12:00:00");
            f.setProperty("编辑框1", kPropSelStart, s.selStart);
            f.setProperty("编辑框1", kPropSelLength, s.selLength);
            // pressKey must return true for every step.
            EXPECT_TRUE(r.pressKey(kMain, "编辑框1", s.key)) << "key " << s.key;
            EXPECT_EQ(f.text("编辑框1"), s.text) << "key " << s.key;
            EXPECT_EQ(f.property("编辑框1", kPropSelStart), s.caret) << "key " << s.key;
            EXPECT_EQ(f.property("编辑框1", kPropSelLength), 0) << "key " << s.key;
        }
    });
}

TEST_F(RuntimeTest, OutsideEffectsAreRecordedAndAnswered) {
    // Answers are queued before the run: a path for the first file dialog and an empty answer,
    // taken as a cancel, for the second.
    files.addFolder("C:\\d");
    runtime.answerFileDialog("C:\\d\\names.txt");
    runtime.answerFileDialog("");
    runtime.setRunFolder("D:\\prog");
    run([](Runtime& r) {
        eventLog().clear();
        // Picking a folder fires the program's handler, which logs "tree C:\d", the only event
        // left in the log after clearing.
        r.pickFolder("C:\\d");
        main().focus("编辑框1");
        // Only the last focus is kept, the report list's, in the runtime's "0:name" form.
        list().focus();
        rt::popupMenu(fixture::kMainId, fixture::kEditMenuId);
        EXPECT_TRUE(rt::openUrl("www.example.com"));
        rt::shellOpen("C:\\d\\");
        EXPECT_EQ(rt::runFolder(), "D:\\prog");

        Value dialog = main().ctl("通用对话框1").value();
        EXPECT_TRUE(asBool(slots().coreCommand(kCmdOpenFileDialog, 1, &dialog)));
        EXPECT_EQ(main().textProperty("通用对话框1", kPropValue), "C:\\d\\names.txt");
        EXPECT_FALSE(asBool(slots().coreCommand(kCmdOpenFileDialog, 1, &dialog))) << "cancelled";
        // With no answers left the dialog also returns false, yet it is still counted among the
        // three shown.
        EXPECT_FALSE(asBool(slots().coreCommand(kCmdOpenFileDialog, 1, &dialog))) << "no answer queued";
    });
    EXPECT_EQ(eventLog(), Log{"tree C:\\d"});
    EXPECT_EQ(runtime.focused(), "0:超级列表框1");
    EXPECT_EQ(runtime.popups(), std::vector<uint32_t>{fixture::kEditMenuId});
    EXPECT_EQ(runtime.openedUrls(), Log{"www.example.com"});
    EXPECT_EQ(runtime.shellOpened(), Log{"C:\\d\\"});
    EXPECT_EQ(runtime.fileDialogsShown(), 3);
}

// The tag reads hand every field over as a text of the caller's; a file
// without a tag or a missing one gives empty fields.
TEST_F(RuntimeTest, TagReadsFillTheCallersRecord) {
    namespace t = id3::test;
    using t::operator+;
    // A file with a v2 tag at the start, 300 filler bytes, and a v1 tag in its last 128 bytes; the
    // v1Tag arguments are title, artist, album, year, comment, track and genre.
    t::Bytes v2 = t::tag(3, 0, t::frame23("TIT2", t::text(0, "Two")) + t::frame23("TPE1", t::text(0, "Artist2")));
    t::Bytes v1 = t::v1Tag(t::bytes("One"), t::bytes("Artist1"), "Album", "2006", "c", 7, 17);
    t::Bytes both = v2 + t::Bytes(300, 0x55) + v1;
    files.addFile("C:\\d\\both.mp3", std::string(both.begin(), both.end()));
    files.addFile("C:\\d\\none.mp3", std::string(500, 'x'));
    // A header claiming 256 MiB in a file of a few bytes.
    t::Bytes hostile =
        t::bytes("ID3") + t::Bytes{3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F} + t::frame23("TIT2", t::text(0, "Cut"));
    files.addFile("C:\\d\\hostile.mp3", std::string(hostile.begin(), hostile.end()));
    using Fields = std::vector<std::string>;
    run([this](Runtime&) {
        // The count of the runtime's live allocations must be the same after all the reads, or a
        // field was not passed on to the caller.
        int32_t live = runtime.liveAllocations();
        EXPECT_EQ(rt::readTagV1("C:\\d\\both.mp3"), (Fields{"One", "Artist1", "Album", "2006", "c", "7", "17"}));
        Fields v2Fields = rt::readTagV2("C:\\d\\both.mp3");
        ASSERT_EQ(v2Fields.size(), size_t(kTagV2Fields));
        EXPECT_EQ(v2Fields[0], "Two");
        EXPECT_EQ(v2Fields[1], "Artist2");
        for (const char* path : {"C:\\d\\none.mp3", "C:\\d\\missing.mp3"}) {
            // Fields(kTagV1Fields) is that many empty strings; a file with no tag and a missing
            // file both give it.
            EXPECT_EQ(rt::readTagV1(path), Fields(kTagV1Fields)) << path;
            EXPECT_EQ(rt::readTagV2(path), Fields(kTagV2Fields)) << path;
        }
        // The frames the file does hold are read; the claim costs nothing.
        EXPECT_EQ(rt::readTagV2("C:\\d\\hostile.mp3")[0], "Cut");
        EXPECT_EQ(runtime.liveAllocations(), live) << "a field was not handed over";
        EXPECT_TRUE(rt::playMp3("C:\\d\\both.mp3"));
        // playMp3 returns false for a missing file, yet played() lists its path too.
        EXPECT_FALSE(rt::playMp3("C:\\d\\missing.mp3"));
    });
    EXPECT_EQ(runtime.played(), (Log{"C:\\d\\both.mp3", "C:\\d\\missing.mp3"}));
}

}  // namespace
}  // namespace vel::headless
