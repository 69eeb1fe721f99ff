// The main window's handlers and the closing handlers of the secondary
// windows, driven as the user would through the headless runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "image/program.h"
#include "tests/native/ui/ui_fixture.h"
#include "ui/window_builder.h"

namespace vel::ui::test {
namespace {

using headless::Runtime;

// Puts rows into the file list as a listing would, without one.
void addRows(headless::ControlState& list, const std::vector<std::string>& names) {
    // Each name goes straight into the list's model as a one-row entry, so no folder listing and
    // no tree handler runs; the second argument is passed as 0 for every row.
    for (const std::string& n : names) list.model.appendRow(n, 0);
}

// Looks up a main-window menu item by caption and returns its id. Callers must pass a caption the
// definition holds, because a null result from findMenu is dereferenced here.
uint32_t menuId(const char* caption) { return findMenu(mainWindow(), caption)->id; }

// Scans the image's external names for sppLoadSkin and returns its index, which is the index that
// setExternal and the runtime use for that function.
uint32_t skinFunction() {
    const ProgramImage& image = programImage();
    for (uint32_t i = 0; i < image.externalCount; ++i)
        if (std::string(image.externalNames[i]) == "sppLoadSkin") return i;
    // When the name is missing, the test gets a non-fatal failure and index 0 is returned, so the
    // caller goes on with whatever external comes first.
    ADD_FAILURE() << "sppLoadSkin is not declared";
    return 0;
}

// Each type radio brings its page into the tab box and leaves itself checked: 单选框1 to 单选框5 bring
// pages 0 to 4, and 单选框14 brings page 5.
TEST(ChangeType, EachRadioBringsItsPage) {
    struct Row {
        const char* radio;
        int32_t page;
    };
    // Backwards, so that no page is already showing when its radio is clicked.
    const Row rows[] = {{"单选框14", 5}, {"单选框5", 4}, {"单选框4", 3},
                        {"单选框3", 2},  {"单选框2", 1}, {"单选框1", 0}};
    Program p;
    // The script runs inside the running program, after start-up has put page 0 up and checked
    // 单选框1.
    p.run([&](Runtime& rt) {
        for (const Row& r : rows) {
            rt.click(kMain, r.radio);
            EXPECT_EQ(rt.control(kMain, "高级选择夹1").page, r.page) << r.radio;
            EXPECT_TRUE(rt.control(kMain, r.radio).checked) << r.radio;
        }
    });
    // Checked after run returns, so a runtime error raised by any of the six click handlers fails
    // the test.
    EXPECT_TRUE(p.rt.errors().empty());
}

TEST(ChangeType, Mp3SwitchesTheFilterAndRelistsAndTheFilterStays) {
    Program p;
    p.files.addFolder("C:\\歌");
    p.files.addFile("C:\\歌\\a.mp3");
    p.files.addFile("C:\\歌\\b.txt");
    // Reads column 0 of every row, which holds the original file names as listed.
    auto names = [&] {
        std::vector<std::string> v;
        for (const auto& row : p.main("超级列表框1").rows()) v.push_back(row.at(0));
        return v;
    };
    p.run([&](Runtime& rt) {
        // The start-up filter is item 1 of 组合框1 (所有文件), so both files are listed before the radio
        // is clicked.
        rt.pickFolder("C:\\歌");
        EXPECT_EQ(names(), (std::vector<std::string>{"a.mp3", "b.txt"})) << "all files before";
        rt.click(kMain, "单选框14");
        // Item 4 of 组合框1's stored items is "*.mp3". Choosing the MP3 type selects that item, and
        // the list is rebuilt at once with only a.mp3.
        EXPECT_EQ(rt.control(kMain, "组合框1").currentItem, 4);
        EXPECT_EQ(rt.control(kMain, "组合框1").text, "*.mp3");
        EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"}) << "relisted under *.mp3";
        // Leaving the MP3 type keeps the filter.
        rt.click(kMain, "单选框1");
        // The page follows the radio, while the combo box and the listing keep what the MP3 radio
        // left.
        EXPECT_EQ(rt.control(kMain, "高级选择夹1").page, 0);
        EXPECT_EQ(rt.control(kMain, "组合框1").currentItem, 4);
        EXPECT_EQ(rt.control(kMain, "组合框1").text, "*.mp3");
        EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"});
    });
    EXPECT_TRUE(p.rt.errors().empty());
}

// The insert and delete radios each enable their own pair of edit boxes and paint it kWhite, and
// they disable the other pair and give it kDefaultColour.
TEST(InsertDelete, SwitchEnablesOnePairAndColoursBoth) {
    struct Box {
        const char* name;
        bool disabled;
        uint32_t colour;
    };
    struct Step {
        const char* radio;
        std::vector<Box> boxes;
    };
    // 单选框16 comes first because start-up already shows 单选框15's state, with 编辑框7 and 9 enabled and
    // 8 and 10 disabled, so every step below is a change.
    const Step steps[] = {
        {"单选框16",
         {{"编辑框7", true, kDefaultColour},
          {"编辑框9", true, kDefaultColour},
          {"编辑框8", false, kWhite},
          {"编辑框10", false, kWhite}}},
        {"单选框15",
         {{"编辑框7", false, kWhite},
          {"编辑框9", false, kWhite},
          {"编辑框8", true, kDefaultColour},
          {"编辑框10", true, kDefaultColour}}},
    };
    Program p;
    p.run([&](Runtime& rt) {
        // Brings page 4, which holds 分组框8 with both radios and all four boxes, before the radios
        // are clicked.
        rt.click(kMain, "单选框5");
        for (const Step& s : steps) {
            rt.click(kMain, s.radio);
            for (const Box& b : s.boxes) {
                EXPECT_EQ(rt.control(kMain, b.name).disabled, b.disabled) << s.radio << " " << b.name;
                EXPECT_EQ(rt.control(kMain, b.name).backColour, b.colour) << s.radio << " " << b.name;
            }
        }
    });
}

// 选择框1 starts checked. The first click clears it and disables the four attribute boxes, and the
// second click checks it again and enables them.
TEST(Attributes, SetAttributesTogglesTheFourBoxesAndTwiceRestores) {
    const char* const boxes[] = {"选择框2", "选择框3", "选择框4", "选择框5"};
    Program p;
    p.run([&](Runtime& rt) {
        // disabledAfter is true on the first pass and false on the second, so each pass also
        // checks that 选择框1 holds the opposite state.
        for (bool disabledAfter : {true, false}) {
            rt.click(kMain, "选择框1");
            EXPECT_EQ(rt.control(kMain, "选择框1").checked, !disabledAfter);
            for (const char* b : boxes) EXPECT_EQ(rt.control(kMain, b).disabled, disabledAfter) << b;
        }
        // 选择框2 is checked at start-up, and neither click changes its own check.
        EXPECT_TRUE(rt.control(kMain, "选择框2").checked) << "the boxes keep their own check state";
    });
}

// Each box flips on its own: the click does not copy the check state.
TEST(Attributes, SetAttributesFlipsEachBoxRatherThanCopying) {
    Program p;
    p.run([&](Runtime& rt) {
        // Disabling only 选择框4 by hand makes its state differ from the other three. A handler that
        // copied one state to all four would end with 选择框4 disabled as well.
        rt.control(kMain, "选择框4").disabled = true;
        rt.click(kMain, "选择框1");
        // 选择框4 flips from disabled to enabled, while the three boxes that were enabled flip to
        // disabled.
        EXPECT_FALSE(rt.control(kMain, "选择框4").disabled);
        for (const char* b : {"选择框2", "选择框3", "选择框5"}) EXPECT_TRUE(rt.control(kMain, b).disabled) << b;
    });
}

// Each time check box enables its date picker and its time edit box when checked, and disables
// both again when cleared.
TEST(Attributes, TimeSwitchesFollowTheirCheckBox) {
    struct Row {
        const char* check;
        const char* date;
        const char* time;
        const char* other;  // a box of the other switch, left alone
    };
    // The other column names the opposite row's time box, which stays disabled at its start-up
    // state because that row's check box is never clicked in the same program.
    const Row rows[] = {{"选择框6", "日期框1", "编辑框3", "编辑框"}, {"选择框7", "日期框2", "编辑框", "编辑框3"}};
    // A new Program for each row, so the other switch's boxes are still as start-up left them.
    for (const Row& r : rows) {
        Program p;
        p.run([&](Runtime& rt) {
            for (bool on : {true, false}) {
                rt.click(kMain, r.check);
                // ASSERT ends this pass when the check state is wrong, because the enabled states
                // below are only meaningful against it.
                ASSERT_EQ(rt.control(kMain, r.check).checked, on) << r.check;
                EXPECT_EQ(rt.control(kMain, r.date).disabled, !on) << r.check;
                EXPECT_EQ(rt.control(kMain, r.time).disabled, !on) << r.check;
                EXPECT_TRUE(rt.control(kMain, r.other).disabled) << r.check;
            }
        });
    }
}

// Buttons and menu items reach the file list's commands. Each row starts from
// C:\\d listed with a.txt, b.txt, c.txt and row 0 selected.
TEST(Wiring, ButtonsAndMenusReachTheFileList) {
    using Selection = std::vector<char>;
    // selected() gives one entry per row, 1 for a selected row and 0 otherwise, as the Selection
    // values below compare it.
    auto selection = [](Runtime& rt) { return rt.control(kMain, "超级列表框1").selected(); };
    auto names = [](Runtime& rt) {
        std::vector<std::string> v;
        for (const auto& row : rt.control(kMain, "超级列表框1").rows()) v.push_back(row.at(0));
        return v;
    };
    struct Row {
        const char* what;
        // act drives the handler and check inspects the result. Both also get the in-memory files,
        // so a row can add files before acting or list a folder afterwards.
        std::function<void(Runtime&, headless::MemoryFiles&)> act;
        std::function<void(Runtime&, headless::MemoryFiles&)> check;
    };
    const std::vector<std::string> abc = {"a.txt", "b.txt", "c.txt"};
    const Row rows[] = {
        {"按钮1", [](Runtime& rt, auto&) { rt.click(kMain, "按钮1"); },
         [&](Runtime& rt, auto&) {
             // The selection starts as {1,0,0}, so selecting all gives {1,1,1}.
             EXPECT_EQ(selection(rt), (Selection{1, 1, 1}));
         }},
        {"menu 全选", [](Runtime& rt, auto&) { rt.chooseMenu(kMain, "全选"); },
         [&](Runtime& rt, auto&) {
             EXPECT_EQ(selection(rt), (Selection{1, 1, 1}));
         }},
        {"按钮2", [](Runtime& rt, auto&) { rt.click(kMain, "按钮2"); },
         [&](Runtime& rt, auto&) {
             EXPECT_EQ(selection(rt), (Selection{0, 0, 0}));
         }},
        {"menu 全不选", [](Runtime& rt, auto&) { rt.chooseMenu(kMain, "全不选"); },
         [&](Runtime& rt, auto&) {
             EXPECT_EQ(selection(rt), (Selection{0, 0, 0}));
         }},
        {"按钮7", [](Runtime& rt, auto&) { rt.click(kMain, "按钮7"); },
         [&](Runtime& rt, auto&) {
             // Inverting the starting {1,0,0} gives {0,1,1}.
             EXPECT_EQ(selection(rt), (Selection{0, 1, 1}));
         }},
        {"menu 反选", [](Runtime& rt, auto&) { rt.chooseMenu(kMain, "反选"); },
         [&](Runtime& rt, auto&) {
             EXPECT_EQ(selection(rt), (Selection{0, 1, 1}));
         }},
        {"按钮5 relists",
         [](Runtime& rt, headless::MemoryFiles& f) {
             // d.txt is added after the folder was listed, so only the refresh button's new
             // listing can take the row count from 3 to 4.
             f.addFile("C:\\d\\d.txt");
             rt.click(kMain, "按钮5");
         },
         [&](Runtime& rt, auto&) { EXPECT_EQ(names(rt).size(), 4u); }},
        // A typed filter waits for the next refresh; choosing an item refreshes at once.
        {"typed filter, then menu 刷新",
         [&](Runtime& rt, auto&) {
             // Typing "b*" only changes the combo box text. The listing still shows a, b and c
             // until 刷新 reads the filter again and leaves only b.txt.
             rt.typeText(kMain, "组合框1", "b*");
             EXPECT_EQ(names(rt), abc) << "typing alone relists nothing";
             rt.chooseMenu(kMain, "刷新");
         },
         [&](Runtime& rt, auto&) { EXPECT_EQ(names(rt), std::vector<std::string>{"b.txt"}); }},
        {"filter item chosen", [](Runtime& rt, auto&) { rt.chooseItem(kMain, "组合框1", 3); },
         [&](Runtime& rt, auto&) { EXPECT_TRUE(names(rt).empty()) << "no *.jpg here"; }},
        {"selection changed counts",
         [](Runtime& rt, auto&) {
             // The selection goes from row 0 to rows 0 and 2, which raises the list's selection
             // changed event.
             rt.selectRows({0, 2});
         },
         [&](Runtime& rt, auto&) {
             // Part 1 holds a caption, a colon and the count, as in "被选择数:1" in ApplyAndUndo, so
             // the text after the first colon must be "2".
             const std::string counter = rt.control(kMain, "状态条1").parts.at(1);
             EXPECT_EQ(counter.substr(counter.find(':') + 1), "2") << counter;
         }},
        {"edit finished renames", [](Runtime& rt, auto&) { rt.finishEdit(1, "新.txt"); },
         [&](Runtime&, headless::MemoryFiles& f) {
             EXPECT_EQ(f.list("C:\\d"), (std::vector<std::string>{"C:\\d\\a.txt", "C:\\d\\新.txt", "C:\\d\\c.txt"}));
         }},
        {"按钮3 focuses the list",
         [](Runtime& rt, auto&) {
             // Focus is named as window index, colon and control name. The ASSERT makes sure the
             // focus is not already on the list, otherwise the check after the click would prove
             // nothing.
             ASSERT_NE(rt.focused(), "0:超级列表框1");
             rt.click(kMain, "按钮3");
         },
         [&](Runtime& rt, auto&) { EXPECT_EQ(rt.focused(), "0:超级列表框1"); }},
        {"menu 预览效果 focuses the list",
         [](Runtime& rt, auto&) {
             ASSERT_NE(rt.focused(), "0:超级列表框1");
             rt.chooseMenu(kMain, "预览效果");
         },
         [&](Runtime& rt, auto&) { EXPECT_EQ(rt.focused(), "0:超级列表框1"); }},
    };
    // Each row gets its own Program with C:\d holding a.txt, b.txt and c.txt, listed with row 0
    // selected, so no row sees another row's renames, files or filter.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Program p;
        for (const std::string& n : abc) p.files.addFile("C:\\d\\" + n);
        p.run([&](Runtime& rt) {
            rt.pickFolder("C:\\d");
            // The listing must match before acting, because several checks count or compare rows
            // against abc.
            ASSERT_EQ(names(rt), abc);
            rt.selectRows({0});
            r.act(rt, p.files);
            r.check(rt, p.files);
        });
        // Errors are checked after each run, so a handler that fails while its row's expectation
        // still holds is caught as well.
        EXPECT_TRUE(p.rt.errors().empty());
    }
}

// fire returns the handler's answer: false means the event is not passed on. Both time edit boxes
// take the right button down so that it does nothing further.
TEST(TimeBoxes, RightButtonIsRefused) {
    Program p;
    p.run([&](Runtime& rt) {
        for (const char* box : {"编辑框3", "编辑框"})
            EXPECT_FALSE(rt.fire(kMain, box, kEvRightDown, {3, {5, 5, 0}})) << box;
    });
}

// With the file list empty, the import button shows one OK message box with the information icon
// and an empty caption, and opens no modal window.
TEST(Import, EmptyListRefusesWithANoticeAndNoWindow) {
    Program p;
    p.run([&](Runtime& rt) { rt.click(kMain, "按钮8"); });
    ASSERT_EQ(p.rt.shown().size(), 1u);
    EXPECT_EQ(p.rt.shown()[0].text, "请先选择文件");
    EXPECT_EQ(p.rt.shown()[0].caption, "");
    EXPECT_EQ(p.rt.shown()[0].flags, kMbOk | kMbIconInformation);
    EXPECT_TRUE(p.rt.modalsShown().empty());
}

// Each secondary window is shown modally and closed by its own button (or
// the import window's timer), leaving the main window open.
TEST(SecondaryWindows, ShownModallyAndClosedByTheirOwnHandlers) {
    // window is the modal window's index, open is the main-window action that shows it, and close
    // is the action run from inside the modal callback to end it.
    struct Row {
        const char* what;
        int window;
        std::function<void(Runtime&)> open;
        std::function<void(Runtime&)> close;
    };
    const Row rows[] = {
        {"about", kAbout, [](Runtime& rt) { rt.chooseMenu(kMain, "关于"); },
         [](Runtime& rt) { rt.click(kAbout, "按钮1"); }},
        {"mail", kMail, [](Runtime& rt) { rt.chooseMenu(kMain, "给作者写信"); },
         [](Runtime& rt) { rt.click(kMail, "按钮2"); }},
        {"import cancel", kImport, [](Runtime& rt) { rt.click(kMain, "按钮8"); },
         [](Runtime& rt) { rt.click(kImport, "按钮2"); }},
        {"import timer", kImport, [](Runtime& rt) { rt.click(kMain, "按钮8"); },
         [](Runtime& rt) { rt.fire(kImport, "时钟1", kEvChanged); }},
    };
    for (const Row& r : rows) {
        Program p;
        bool mainOpenMeanwhile = false;
        // The runtime calls this while r.window is shown modally. It records whether the main
        // window is open at that moment and then closes the modal window through the row's own
        // handler.
        p.rt.onModal(r.window, [&](Runtime& rt) {
            mainOpenMeanwhile = rt.window(kMain).open;
            r.close(rt);
        });
        p.run([&](Runtime& rt) {
            // One row is added for every case, because the import button refuses an empty list, as
            // shown in the Import test.
            addRows(rt.control(kMain, "超级列表框1"), {"a.txt"});
            r.open(rt);
            EXPECT_TRUE(rt.window(kMain).open) << r.what;
        });
        // modalsShown lists every window shown modally, in order, and each row must show exactly
        // its own window once.
        EXPECT_EQ(p.rt.modalsShown(), std::vector<int>{r.window}) << r.what;
        EXPECT_FALSE(p.rt.window(r.window).open) << r.what;
        EXPECT_FALSE(p.rt.window(r.window).forcedClose) << r.what << ": the program closed it itself";
        EXPECT_TRUE(mainOpenMeanwhile) << r.what;
        // No case shows a message box, whether it closes by button or by timer.
        EXPECT_TRUE(p.rt.shown().empty()) << r.what;
    }
}

// A right click off the rows leaves no current row; a row that only kept the
// focus while the selection went elsewhere is not under the pointer either.
TEST(ContextMenu, OnlyForARowUnderThePointer) {
    // The list holds a.txt and b.txt, added directly, with no row current and none selected.
    Program p;
    p.run([&](Runtime& rt) {
        auto& list = rt.control(kMain, "超级列表框1");
        addRows(list, {"a.txt", "b.txt"});
        // Nothing is current and nothing is selected, so the right click pops no menu.
        rt.fire(kMain, "超级列表框1", kEvRightClicked);
        EXPECT_TRUE(rt.popups().empty()) << "no current row, no menu";
        // Setting currentRow by hand gives row 1 the focus without selecting it.
        list.currentRow = 1;
        rt.fire(kMain, "超级列表框1", kEvRightClicked);
        EXPECT_TRUE(rt.popups().empty()) << "current but not selected: not pointed at";
        rt.selectRows({1});
        rt.fire(kMain, "超级列表框1", kEvRightClicked);
        // Once row 1 is selected, the popup is the 编辑(&E) menu, identified by the id of its bar
        // item.
        EXPECT_EQ(rt.popups(), std::vector<uint32_t>{menuId("编辑(&E)")});
    });
}

TEST(EditMenu, OpenAndRenameWithoutARowPointedAtTouchNothing) {
    // Pass false leaves no row current, and pass true makes row 0 current. In neither pass is any
    // row selected.
    for (bool focusKept : {false, true}) {
        Program p;
        p.files.addFolder("C:\\d");
        p.files.addFile("C:\\d\\a.txt", "x");
        p.run([&](Runtime& rt) {
            // The folder is picked with a trailing backslash, yet listed paths come out as
            // C:\d\a.txt.
            rt.pickFolder("C:\\d\\");
            auto& list = rt.control(kMain, "超级列表框1");
            if (focusKept) list.currentRow = 0;
            rt.chooseMenu(kMain, "打开");
            rt.chooseMenu(kMain, "重命名");
        });
        EXPECT_TRUE(p.rt.shellOpened().empty()) << focusKept;
        // editingRow stays -1, so rename started no edit.
        EXPECT_EQ(p.main("超级列表框1").editingRow, -1) << focusKept;
        // The folder still holds only a.txt, so nothing was renamed.
        EXPECT_EQ(p.files.list("C:\\d"), std::vector<std::string>{"C:\\d\\a.txt"}) << focusKept;
        EXPECT_TRUE(p.rt.errors().empty()) << focusKept;
    }
}

// Open and rename act on the selected row: the shell opens its full path, and the row enters edit
// mode.
TEST(EditMenu, OpenAndRenameActOnTheRowPointedAt) {
    Program p;
    p.files.addFile("C:\\d\\a.txt");
    p.files.addFile("C:\\d\\说明.txt");
    p.run([&](Runtime& rt) {
        rt.pickFolder("C:\\d\\");
        // Row 1 is 说明.txt, the second file listed.
        rt.selectRows({1});
        rt.chooseMenu(kMain, "打开");
        rt.chooseMenu(kMain, "重命名");
    });
    EXPECT_EQ(p.rt.shellOpened(), std::vector<std::string>{"C:\\d\\说明.txt"});
    EXPECT_EQ(p.main("超级列表框1").editingRow, 1);
    // A successful open leaves part 2 at its start-up caption.
    EXPECT_EQ(p.main("状态条1").parts.at(2), "信息") << "opened: nothing to say";
}

// The keys every Windows file list has did nothing: F2, Enter on a folder
// row, Backspace; nor did a double-click on a folder row.
TEST(FileListKeys, F2RenamesEnterAndDoubleClickOpenBackspaceGoesUp) {
    // Windows virtual-key codes for Backspace, Enter and F2.
    enum : int32_t { kBack = 0x08, kEnter = 0x0D, kF2 = 0x71 };
    Program p;
    p.files.addFile("C:\\d\\a.txt");
    p.files.addFile("C:\\d\\x.文件夹");  // a file whose type reads like a folder's
    p.files.addFile("C:\\d\\子目录\\inner.txt");
    p.run([&](Runtime& rt) {
        auto& list = rt.control(kMain, "超级列表框1");
        auto& tree = rt.control(kMain, "目录树1");
        auto titles = [&] {
            std::vector<std::string> v;
            for (const auto& row : list.rows()) v.push_back(row.at(0));
            return v;
        };
        // press returns false when the program takes the key and true when the key goes on to the
        // list.
        auto press = [&](int32_t key) { return rt.pressKey(kMain, "超级列表框1", key); };
        // Returns the row index of a title, or the row count when the title is not listed.
        auto rowOf = [&](const std::string& name) {
            std::vector<std::string> t = titles();
            return static_cast<int32_t>(std::find(t.begin(), t.end(), name) - t.begin());
        };
        // Item 0 lists folders too, so 子目录 appears as a row, ahead of the files.
        rt.chooseItem(kMain, "组合框1", 0);  // "文件文件夹"
        rt.pickFolder("C:\\d\\");
        ASSERT_EQ(titles(), (std::vector<std::string>{"子目录", "a.txt", "x.文件夹"}));

        list.currentRow = rowOf("x.文件夹");
        // F2 is taken and starts editing the current row, even though that row is a file whose
        // type reads like a folder's.
        EXPECT_FALSE(press(kF2)) << "F2 is taken";
        EXPECT_EQ(list.editingRow, rowOf("x.文件夹")) << "F2 edits the focused row";
        // Enter on that file row is passed on, and the tree path stays C:\d\, so the row is judged
        // by what it is and not by its type text.
        EXPECT_TRUE(press(kEnter)) << "Enter on a file row goes on to the list";
        EXPECT_EQ(tree.treePath, "C:\\d\\");

        list.currentRow = rowOf("子目录");
        EXPECT_FALSE(press(kEnter));
        // Enter on a folder row moves the tree into it. The new path has no trailing backslash,
        // and the list is rebuilt from that folder.
        EXPECT_EQ(tree.treePath, "C:\\d\\子目录");
        EXPECT_EQ(titles(), std::vector<std::string>{"inner.txt"}) << "the folder is listed";
        EXPECT_FALSE(press(kBack));
        EXPECT_EQ(tree.treePath, "C:\\d\\");
        EXPECT_EQ(titles().size(), 3u);

        list.currentRow = rowOf("子目录");
        // A double-click on a folder row is taken and opens the folder, just as Enter does.
        EXPECT_FALSE(rt.fire(kMain, "超级列表框1", kEvDoubleClick));
        EXPECT_EQ(titles(), std::vector<std::string>{"inner.txt"}) << "a double-click opens a folder row";

        EXPECT_FALSE(press(kBack));
        EXPECT_FALSE(press(kBack));
        EXPECT_EQ(tree.treePath, "C:\\");
        // At a drive root there is no parent, so Backspace is passed on and the path stays at C:\.
        EXPECT_TRUE(press(kBack)) << "nothing above a drive";
        EXPECT_EQ(tree.treePath, "C:\\");
    });
    EXPECT_TRUE(p.rt.errors().empty());
    // Nothing was played: the double-click opened a folder instead of playing a file.
    EXPECT_TRUE(p.rt.played().empty());
}

// The shell's refusal is said in part 2 with the system's words.
TEST(EditMenu, OpenThatFailsSaysWhy) {
    Program p;
    p.files.addFile("C:\\d\\gone.txt");
    p.run([&](Runtime& rt) {
        rt.pickFolder("C:\\d\\");
        // The file is removed after listing, so its row remains but the open finds no file.
        p.files.remove("C:\\d\\gone.txt");
        rt.selectRows({0});
        rt.chooseMenu(kMain, "打开");
    });
    // The open is still attempted with the row's full path.
    EXPECT_EQ(p.rt.shellOpened(), std::vector<std::string>{"C:\\d\\gone.txt"});
    // Part 2 reads 无法打开, then the file name alone, a colon and the system's message.
    EXPECT_EQ(p.main("状态条1").parts.at(2), "无法打开gone.txt:系统找不到指定的文件。");
    // The failure is reported only in the status bar and shows no message box.
    EXPECT_TRUE(p.rt.shown().empty());
}

// Folder rows renamed by an apply, or back by an undo, are sub-folders of the
// tree's chosen node: both read the tree again before listing.
TEST(ApplyAndUndo, ReadTheTreeAgain) {
    Program p;
    p.files.addFolder("C:\\d");
    p.files.addFolder("C:\\d\\old");
    p.files.addFolder("C:\\Vellorin");  // the record lies beside the program
    p.run([&](Runtime& rt) {
        // Item 0 lists folders, so the folder old is a row that can be selected and renamed.
        rt.chooseItem(kMain, "组合框1", 0);  // "文件文件夹"
        rt.pickFolder("C:\\d");
        rt.selectRows({0});
        // Replaces "old" with "new" in the selected row's name.
        rt.typeText(kMain, "编辑框1", "old");
        rt.typeText(kMain, "编辑框2", "new");
        auto& tree = rt.control(kMain, "目录树1");
        // 按钮4 applies the rename. treeRereads counts how many times the tree is read again, and
        // the apply adds one.
        rt.click(kMain, "按钮4");
        EXPECT_EQ(tree.treeRereads, 1) << "after the apply";
        EXPECT_EQ(p.files.list("C:\\d"), std::vector<std::string>{"C:\\d\\new"});
        // After the apply and the reread, the renamed row is selected again, so the count is 1.
        EXPECT_EQ(rt.control(kMain, "状态条1").parts.at(1), "被选择数:1") << "the row selected again";
        // 按钮6 undoes the rename from the record kept beside the program, which brings new back to
        // old. This adds a second reread and leaves no row selected.
        rt.click(kMain, "按钮6");
        EXPECT_EQ(tree.treeRereads, 2) << "after the undo";
        EXPECT_EQ(p.files.list("C:\\d"), std::vector<std::string>{"C:\\d\\old"});
        EXPECT_EQ(rt.control(kMain, "状态条1").parts.at(1), "被选择数:0");
    });
    EXPECT_TRUE(p.rt.errors().empty());
}

TEST(FileMenu, ExitEndsTheProgramWithCodeZeroAtOnce) {
    Program p;
    bool ranOn = false;
    // run returns the program's exit code, and the 退出 menu item ends the program with 0.
    EXPECT_EQ(p.run([&](Runtime& rt) {
        rt.chooseMenu(kMain, "退出");
        ranOn = true;
    }),
              0);
    // ranOn stays false: the script stops at the menu choice, and nothing after it runs.
    EXPECT_FALSE(ranOn) << "the script goes on after the program ended";
    // The runtime's cleanup still ran, although the program ended inside a handler.
    EXPECT_TRUE(p.rt.cleanedUp());
}

// With no browser the three links did nothing at all.
TEST(HelpMenu, LinksThatCannotOpenSayWhyInTheStatusBar) {
    const char* const items[] = {"访问官网", "访问官方论坛", "与作者QQ聊天"};
    for (const char* item : items) {
        Program p;
        std::string said;
        p.run([&](Runtime& rt) {
            // failUrls makes every URL open fail with the given system message.
            rt.failUrls("没有关联的程序");
            rt.chooseMenu(kMain, item);
            said = rt.control(kMain, "状态条1").parts.at(2);
        });
        // The chat item goes only through the hidden browser, so its address is the browser's
        // address. The other two links are the first URL the runtime was asked to open.
        std::string address = item == items[2] ? p.main("超文本浏览框1").address : p.rt.openedUrls().at(0);
        // Part 2 reads 无法打开, the address, a colon and the message passed to failUrls.
        EXPECT_EQ(said, "无法打开" + address + ":没有关联的程序") << item;
        EXPECT_TRUE(p.rt.shown().empty()) << item;
        EXPECT_TRUE(p.rt.errors().empty()) << item;
    }
}

TEST(HelpMenu, LinksGoWhereTheyShould) {
    Program p;
    p.run([&](Runtime& rt) {
        rt.chooseMenu(kMain, "访问官网");
        rt.chooseMenu(kMain, "访问官方论坛");
        rt.chooseMenu(kMain, "与作者QQ聊天");
    });
    // Only the site and forum items open URLs, in menu order. The chat item sets the hidden
    // browser's address instead.
    ASSERT_EQ(p.rt.openedUrls().size(), 2u) << "the chat link goes through the hidden browser only";
    const std::string site = p.rt.openedUrls()[0], forum = p.rt.openedUrls()[1];
    EXPECT_FALSE(site.empty());
    EXPECT_EQ(site.find("://"), std::string::npos) << "the site is stored as a bare host name: " << site;
    EXPECT_EQ(forum.rfind("http://", 0), 0u) << forum;
    // The about window's hyperlink target must equal the forum URL exactly.
    EXPECT_STREQ(findControl(aboutWindow(), "超级链接框1")->target, forum.c_str()) << "the about link is the forum";

    const std::string chat = p.main("超文本浏览框1").address;
    // The browser stays hidden while the chat link is loaded into it.
    EXPECT_FALSE(p.main("超文本浏览框1").visible);
    ASSERT_EQ(chat.rfind("http://", 0), 0u) << chat;
    // "/msgrd?" is 7 characters long, so path + 7 starts the query. "V=1&Uin=" is 8 characters
    // long, so path + 15 starts the number.
    size_t path = chat.find("/msgrd?");
    ASSERT_NE(path, std::string::npos) << chat;
    EXPECT_EQ(chat.substr(path + 7, 8), "V=1&Uin=") << chat;
    std::string uin = chat.substr(path + 15);
    // The number after Uin= must be exactly nine digits, with nothing after them.
    EXPECT_EQ(uin.size(), 9u) << chat;
    EXPECT_EQ(uin.find_first_not_of("0123456789"), std::string::npos) << chat;
}

TEST(Skin, LoadedFromTheRunFolderWithStdcallArguments) {
    // Addresses cross as 32-bit words; this binary keeps its heap below 4 GiB.
    void* probe = std::malloc(64);
    // ASSERT stops the test before the external reads a pointer that a 32-bit word could not hold.
    ASSERT_LE(reinterpret_cast<uintptr_t>(probe), UINT32_MAX) << "build the test without PIE";
    std::free(probe);

    Program p;
    std::string path;
    std::vector<uint32_t> rest;
    // Sets the folder the program takes as its own run folder. The skin path below is built from
    // it.
    p.rt.setRunFolder("D:\\工具\\Vellorin");
    // Replaces the skin function. Under stdcall the called function pops its arguments, and 8 is
    // the byte count of the two 32-bit words it takes. The next test shows that 0 is reported as
    // an unbalanced stack.
    p.rt.setExternal(
        skinFunction(),
        [&](const uint32_t* args, uint32_t argc) -> uint32_t {
            // args[0] is the address of the path string, which this line turns back into a C
            // string.
            path = reinterpret_cast<const char*>(static_cast<uintptr_t>(args[0]));
            // Every argument after the path is kept, and exactly one is expected, 0.
            rest.assign(args + 1, args + argc);
            // Returns 1 as the load result.
            return 1;
        },
        8);
    EXPECT_EQ(p.run(), 0);
    // The path is the run folder followed by \skins\corona.ssk.
    EXPECT_EQ(path, "D:\\工具\\Vellorin\\skins\\corona.ssk");
    EXPECT_EQ(rest, std::vector<uint32_t>{0});
    EXPECT_TRUE(p.rt.errors().empty());
    EXPECT_TRUE(p.rt.window(kMain).visible);
}

// A skin library declared with the wrong calling convention is the runtime's
// error 6, as for any external function.
TEST(Skin, WrongCallingConventionIsReportedAsUnbalancedStack) {
    Program p;
    p.rt.setExternal(
        skinFunction(), [](const uint32_t*, uint32_t) -> uint32_t { return 0; }, 0);
    // Popping 0 bytes where two words were pushed ends the run with -1, and that code is the only
    // error.
    EXPECT_EQ(p.run(), -1);
    EXPECT_EQ(p.rt.errors(), std::vector<int32_t>{kErrStackUnbalanced});
}

// With no setExternal call the skin load has nothing behind it. Start-up still runs to the end
// with no error and no message.
TEST(Skin, WithoutSkinLibraryTheProgramStartsSilently) {
    Program p;
    EXPECT_EQ(p.run(), 0);
    EXPECT_TRUE(p.rt.errors().empty());
    EXPECT_TRUE(p.rt.shown().empty());
    EXPECT_TRUE(p.rt.window(kMain).visible);
    EXPECT_TRUE(p.main("单选框1").checked) << "start-up went on past the skin";
}

}  // namespace
}  // namespace vel::ui::test

namespace vel::ui::test {
namespace {

// Regression: an unknown name meant the window itself, so a misspelled name
// could hide or disable the main window without a word.
TEST(Names, AnUnknownControlNameIsARuntimeErrorNamingIt) {
    Program p;
    // The script asks to hide a control name the main window does not define. The run ends with -1
    // instead of hiding the window.
    EXPECT_EQ(p.run([](headless::Runtime&) { mainForm().setVisible("按钮99", false); }), -1);
    EXPECT_EQ(p.rt.errors(), std::vector<int32_t>{kErrUnknownName});
    // errorDetails pairs each error with its text, here the unknown name.
    EXPECT_EQ(p.rt.errorDetails(), std::vector<std::string>{"按钮99"});
    // The main window stays visible, so the unknown name touched nothing.
    EXPECT_TRUE(p.rt.window(kMain).visible);
}

TEST(Names, AControlInAContainerNoWindowDefinesStopsTheProgram) {
    // Builds a window, id 99, whose single button names 分组框9 as its container, and no window
    // defines a control by that name.
    WindowBuilder b(99, "x", {0, 0, 100, 100}, 0x16019000, 0x26019000);
    b.control("按钮1", kButton, {0, 0, 10, 10}, "分组框9");
    // finish() leaves 分组框9 in unknownContainers(). The next run reads that list and stops before
    // the script runs.
    b.finish();
    Program p;
    bool ran = false;
    // The run ends with -1 and the script never runs.
    EXPECT_EQ(p.run([&](headless::Runtime&) { ran = true; }), -1);
    unknownContainers().clear();  // the other tests' programs must run
    EXPECT_FALSE(ran);
    EXPECT_EQ(p.rt.errors(), std::vector<int32_t>{kErrUnknownName});
    EXPECT_EQ(p.rt.errorDetails(), std::vector<std::string>{"分组框9"});
}

}  // namespace
}  // namespace vel::ui::test
