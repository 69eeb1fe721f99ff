// The file list's actions on the main window, through the headless runtime
// over in-memory files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filelist/filelist.h"
#include "image/datetime.h"
#include "image/program.h"
#include "runtime/headless/impl.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "ui/window_defs.h"

#include "tests/native/filelist/listing_cases.inc"

using namespace vel;
using vel::headless::ControlState;
using vel::headless::MemoryFiles;
using vel::headless::Runtime;

namespace {

const char kList[] = "超级列表框1";
const char kStatus[] = "状态条1";
const char kTree[] = "目录树1";
const char kFolder[] = "C:\\d";

// Computed when called, not at static initialisation: the date conversion's
// own constants may not be set up yet then.
double may4() { return toDateTime({2006, 5, 4, 9, 3, 5}); }
double newYearsEve() { return toDateTime({2006, 12, 31, 23, 59, 59}); }

void addFixture(MemoryFiles& files, const std::string& base) {
    files.addFolder(base, may4());
    for (const FixtureEntry& e : kListingFixture) {
        std::string path = base + "\\" + e.name;
        if (e.folder)
            files.addFolder(path, newYearsEve());
        else
            files.addFile(path, std::string(static_cast<size_t>(e.size), 'x'), may4());
    }
}

ControlState& list(Runtime& rt) { return rt.control(kMainWindow, kList); }
std::string part(Runtime& rt, size_t i) {
    const auto& parts = rt.control(kMainWindow, kStatus).parts;
    return i < parts.size() ? parts[i] : "<none>";
}
bool listFocused(Runtime& rt) {
    std::string f = rt.focused();
    std::string name = kList;
    return f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0;
}
void listTree(Runtime& rt, const std::string& path, const std::string& filter) {
    rt.control(kMainWindow, kTree).treePath = path;
    filelist::listFolder(filter);
}

// Runs `script` in the program with the fixture folder at C:\d.
void withProgram(MemoryFiles& files, const std::function<void(Runtime&)>& script) {
    Runtime rt(files);
    rt.run(ui::programImage(), script);
    EXPECT_TRUE(rt.errors().empty()) << "runtime error " << rt.errors().front();
}

}  // namespace

TEST(ListFolder, EachFilterGivesItsRowsAndCount) {
    MemoryFiles files;
    addFixture(files, kFolder);
    withProgram(files, [](Runtime& rt) {
        // One run for all filters: each listing must discard the last one's rows.
        for (const ListingCase& c : kListingCases) {
            listTree(rt, kFolder, c.filter);
            EXPECT_EQ(compareRows(list(rt).rows(), list(rt).images(), c.rows, true), "") << "filter " << c.filter;
            EXPECT_EQ(part(rt, 0), "总文件数:" + std::to_string(c.rows.size())) << "filter " << c.filter;
        }
    });
}

TEST(ListFolder, TimeColumnFromTheEntry) {
    MemoryFiles files;
    addFixture(files, kFolder);
    withProgram(files, [](Runtime& rt) {
        listTree(rt, kFolder, "文件文件夹");
        const auto& rows = list(rt).rows();
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0][4], "2006-12-31 23:59:59");  // folder a
        EXPECT_EQ(rows[2][4], "2006-05-04 09:03:05");  // x.txt
    });
}

TEST(ListFolder, NameEndingInADotHasNoType) {
    MemoryFiles files;
    files.addFolder(kFolder);
    files.addFile("C:\\d\\abc.", "12");
    withProgram(files, [](Runtime& rt) {
        listTree(rt, kFolder, "所有文件");
        ASSERT_EQ(list(rt).rows().size(), 1u);
        EXPECT_EQ(list(rt).rows()[0][0], "abc.");
        EXPECT_EQ(list(rt).rows()[0][2], "");
        EXPECT_EQ(list(rt).rows()[0][3], "2B");
    });
}

TEST(ListFolder, TreePathGivesTheCurrentFolderWithOneSeparator) {
    MemoryFiles files;
    addFixture(files, kFolder);
    files.addFolder("C:\\運");
    files.addFile("C:\\運\\song.mp3");
    files.addFile("C:\\運\\b.txt");
    files.addFile("C:\\運x.txt");  // what a trail byte taken for "\" would find
    struct Case {
        const char* tree;
        const char* folder;
        size_t rows;
    } cases[] = {
        {"C:\\d", "C:\\d\\", 4},
        {"C:\\d\\", "C:\\d\\", 4},
        {"C:\\運", "C:\\運\\", 2},
        {"C:\\運\\", "C:\\運\\", 2},
        {"", "", 0},  // no folder chosen: nothing is searched
    };
    withProgram(files, [&](Runtime& rt) {
        for (const Case& c : cases) {
            listTree(rt, c.tree, "所有文件");
            EXPECT_EQ(vel::filelist::currentFolder(), c.folder) << "tree " << c.tree;
            EXPECT_EQ(list(rt).rows().size(), c.rows) << "tree " << c.tree;
            EXPECT_EQ(part(rt, 0), "总文件数:" + std::to_string(c.rows)) << "tree " << c.tree;
        }
    });
}

// Every listing leaves no row selected, and part 1 says so when there was a
// selection to lose (before, it kept the old count). A folder that
// cannot be listed is said in part 2: a gone one leaves the tree for its
// nearest existing ancestor, which is listed instead; one whose name GBK
// cannot spell (the tree writes "?" for the character) lists nothing.
TEST(ListFolder, EmptyGoneOrUnspellableFolder) {
    struct Case {
        const char* tree;
        const char* treeAfter;
        const char* folder;  // the current folder afterwards
        size_t rows;
        const char* said;  // part 2
    } cases[] = {
        {"C:\\d\\empty", "C:\\d\\empty", "C:\\d\\empty\\", 0, "信息"},
        {"C:\\d\\gone\\deeper", "C:\\d", "C:\\d\\", 7, "文件夹已不存在:C:\\d\\gone\\deeper"},
        {"C:\\d\\?", "C:\\d\\?", "", 0, "文件夹名含有GBK不能表示的字符,无法列出:C:\\d\\?"},
        {"C:\\d\\運?x", "C:\\d\\運?x", "", 0, "文件夹名含有GBK不能表示的字符,无法列出:C:\\d\\運?x"},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        addFixture(files, kFolder);
        files.addFolder("C:\\d\\empty");
        withProgram(files, [&](Runtime& rt) {
            listTree(rt, kFolder, "所有文件");
            EXPECT_EQ(part(rt, 1), "选中文件数") << "no selection yet: the start-up text stays";
            rt.selectRows({0, 1});
            ASSERT_EQ(part(rt, 1), "被选择数:2");
            listTree(rt, c.tree, "文件文件夹");
            EXPECT_EQ(rt.control(kMainWindow, kTree).treePath, c.treeAfter) << c.tree;
            EXPECT_EQ(vel::filelist::currentFolder(), c.folder) << c.tree;
            EXPECT_EQ(list(rt).rows().size(), c.rows) << c.tree;
            EXPECT_EQ(part(rt, 0), "总文件数:" + std::to_string(c.rows)) << c.tree;
            EXPECT_EQ(part(rt, 1), "被选择数:0") << c.tree;
            EXPECT_EQ(part(rt, 2), c.said) << c.tree;
            EXPECT_TRUE(rt.shown().empty()) << c.tree;
        });
    }
}

// "?" stands alone only for a character GBK cannot spell; as the trail byte
// of a character it is part of that character.
TEST(ListFolder, OnlyALoneQuestionMarkIsUnspellable) {
    EXPECT_TRUE(names::spellsEveryCharacter("C:\\運\\a"));
    EXPECT_TRUE(names::spellsEveryCharacter("C:\\\x81?"));  // lead 81, trail 3F
    EXPECT_FALSE(names::spellsEveryCharacter("C:\\a?"));
    EXPECT_FALSE(names::spellsEveryCharacter("?"));
}

// F5 and the refresh button read the tree again before listing: a chosen
// folder gone since gives way to its parent, and that is said.
TEST(ListFolder, RefreshReadsTheTreeAgain) {
    MemoryFiles files;
    addFixture(files, kFolder);
    files.addFolder("C:\\d\\sub");
    files.addFile("C:\\d\\sub\\in.txt");
    withProgram(files, [&](Runtime& rt) {
        ControlState& tree = rt.control(kMainWindow, kTree);
        rt.pickFolder("C:\\d\\sub");
        rt.selectRows({0});
        rt.chooseMenu(kMainWindow, "刷新");
        EXPECT_EQ(tree.treeRereads, 1);
        EXPECT_EQ(tree.treePath, "C:\\d\\sub") << "still there";
        EXPECT_EQ(list(rt).rows().size(), 1u);
        EXPECT_EQ(part(rt, 1), "被选择数:0");
        EXPECT_EQ(part(rt, 2), "信息");

        ASSERT_TRUE(files.remove("C:\\d\\sub\\in.txt"));
        ASSERT_TRUE(files.rename("C:\\d\\sub", "C:\\d\\renamed"));
        rt.click(kMainWindow, "按钮5");
        EXPECT_EQ(tree.treeRereads, 2);
        EXPECT_EQ(tree.treePath, "C:\\d");
        EXPECT_EQ(vel::filelist::currentFolder(), "C:\\d\\");
        EXPECT_EQ(list(rt).rows().size(), 4u) << "the files of C:\\d under 所有文件";
        EXPECT_EQ(part(rt, 2), "文件夹已不存在:C:\\d\\sub");
    });
}

TEST(ListFolder, RefreshUsesTheFilterBoxText) {
    MemoryFiles files;
    addFixture(files, kFolder);
    withProgram(files, [](Runtime& rt) {
        listTree(rt, kFolder, "所有文件");
        rt.control(kMainWindow, "组合框1").text = "*.txt";
        filelist::refresh();
        EXPECT_EQ(compareRows(list(rt).rows(), list(rt).images(), {{"x.txt", 0, "txt", "5B"}}, true), "");
    });
}

// The user's way there: picking a folder lists it with the filter box's text.
TEST(ListFolder, PickingAFolderListsIt) {
    MemoryFiles files;
    addFixture(files, kFolder);
    withProgram(files, [](Runtime& rt) {
        rt.chooseItem(kMainWindow, "组合框1", 0);  // "文件文件夹"
        rt.pickFolder(kFolder);
        EXPECT_EQ(compareRows(list(rt).rows(), list(rt).images(), kListingCases[0].rows, true), "");
        EXPECT_EQ(vel::filelist::currentFolder(), "C:\\d\\");
    });
}

TEST(Selection, CommandsSetSelectionCounterAndFocus) {
    enum Action { kAll, kNone, kInvert };
    struct Case {
        const char* name;
        const char* folder;  // C:\five has five files, C:\empty none
        std::vector<int32_t> before;
        Action action;
        std::vector<char> after;
        const char* counter;
        bool focusesList;
    } cases[] = {
        {"invert 1 and 3", "C:\\five", {1, 3}, kInvert, {1, 0, 1, 0, 1}, "被选择数:3", true},
        {"invert none", "C:\\five", {}, kInvert, {1, 1, 1, 1, 1}, "被选择数:5", true},
        {"invert all", "C:\\five", {0, 1, 2, 3, 4}, kInvert, {0, 0, 0, 0, 0}, "被选择数:0", true},
        {"all with two", "C:\\five", {0, 4}, kAll, {1, 1, 1, 1, 1}, "被选择数:5", true},
        {"none with two", "C:\\five", {1, 2}, kNone, {0, 0, 0, 0, 0}, "被选择数:0", false},
        {"all on empty", "C:\\empty", {}, kAll, {}, "被选择数:0", true},
        {"invert on empty", "C:\\empty", {}, kInvert, {}, "被选择数:0", true},
        {"none on empty", "C:\\empty", {}, kNone, {}, "被选择数:0", false},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.addFolder("C:\\five");
        for (const char* n : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
            files.addFile(std::string("C:\\five\\") + n);
        files.addFolder("C:\\empty");
        withProgram(files, [&](Runtime& rt) {
            listTree(rt, c.folder, "所有文件");
            rt.selectRows(c.before);
            mainForm().focus("按钮2");  // as when the button was clicked
            std::string focusBefore = rt.focused();
            ASSERT_FALSE(listFocused(rt)) << c.name;
            switch (c.action) {
                case kAll: filelist::selectAll(); break;
                case kNone: filelist::selectNone(); break;
                case kInvert: filelist::invertSelection(); break;
            }
            std::vector<char> selected = list(rt).selected();
            selected.resize(list(rt).rows().size());
            EXPECT_EQ(selected, c.after) << c.name;
            EXPECT_EQ(part(rt, 1), c.counter) << c.name;
            if (c.focusesList)
                EXPECT_TRUE(listFocused(rt)) << c.name << ": focus " << rt.focused();
            else
                EXPECT_EQ(rt.focused(), focusBefore) << c.name;
        });
    }
}

TEST(Selection, CounterCountsTheSelectedRows) {
    MemoryFiles files;
    addFixture(files, kFolder);
    withProgram(files, [](Runtime& rt) {
        listTree(rt, kFolder, "所有文件");
        rt.selectRows({0, 2, 3});
        rt.control(kMainWindow, kStatus).parts.at(1) = "stale";
        filelist::updateCounter();
        EXPECT_EQ(part(rt, 1), "被选择数:3");
    });
}

TEST(RenameInPlace, RenamesWithinTheCurrentFolder) {
    struct Case {
        const char* typed;
        bool renamed;
        const char* gone;    // no longer on disk, "" none
        const char* exists;  // on disk afterwards
        const char* said;    // the status bar's information part afterwards (its caption at start)
    } cases[] = {
        {"b.txt", true, "C:\\d\\a.txt", "C:\\d\\b.txt", "信息"},
        {"b.doc", true, "C:\\d\\a.txt", "C:\\d\\b.doc", "信息"},
        {"運.txt", true, "C:\\d\\a.txt", "C:\\d\\運.txt", "信息"},
        {"a.txt", true, "", "C:\\d\\a.txt", "信息"},
        {"c.txt", false, "", "C:\\d\\a.txt", "重命名失败: a.txt → c.txt 已存在"},  // taken: never replaced
        {"", false, "", "C:\\d\\a.txt", "重命名失败: a.txt →  名称不合法"},
        {"..\\a.txt", false, "C:\\a.txt", "C:\\d\\a.txt",
         "重命名失败: a.txt → ..\\a.txt 名称不合法"},  // would move it up
        {"sub\\a.txt", false, "C:\\d\\sub\\a.txt", "C:\\d\\a.txt", "重命名失败: a.txt → sub\\a.txt 名称不合法"},
        {"a.txt:s", false, "", "C:\\d\\a.txt", "重命名失败: a.txt → a.txt:s 名称不合法"},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.addFolder(kFolder);
        files.addFile("C:\\d\\a.txt", "A");
        files.addFile("C:\\d\\c.txt", "C");
        files.addFolder("C:\\d\\sub");
        withProgram(files, [&](Runtime& rt) {
            listTree(rt, kFolder, "所有文件");
            ASSERT_EQ(list(rt).rows().at(0).at(0), "a.txt");
            list(rt).editedText = c.typed;
            EXPECT_EQ(filelist::renameInPlace(0), c.renamed) << c.typed;
            EXPECT_EQ(part(rt, 2), c.said) << c.typed;
            EXPECT_TRUE(files.exists(c.exists)) << c.typed;
            if (*c.gone) {
                EXPECT_FALSE(files.exists(c.gone)) << c.typed;
            }
            std::string data;
            EXPECT_TRUE(files.read("C:\\d\\c.txt", data) && data == "C") << c.typed;
            EXPECT_EQ(list(rt).rows().at(0).at(2), "txt") << c.typed;
        });
    }
}

TEST(RenameInPlace, RowOutOfRangeTouchesNothing) {
    MemoryFiles files;
    files.addFolder(kFolder);
    files.addFile("C:\\d\\a.txt");
    withProgram(files, [&](Runtime& rt) {
        listTree(rt, kFolder, "所有文件");
        list(rt).editedText = "b.txt";
        for (int32_t row : {-1, 1}) EXPECT_FALSE(filelist::renameInPlace(row)) << row;
        EXPECT_TRUE(files.exists("C:\\d\\a.txt"));
        EXPECT_FALSE(files.exists("C:\\d\\b.txt"));
    });
}

// The user's way: finishing the edit of a row renames the file; the type
// column keeps its text.
TEST(RenameInPlace, FinishingTheEditRenamesTheFile) {
    MemoryFiles files;
    files.addFolder(kFolder);
    files.addFile("C:\\d\\a.txt");
    withProgram(files, [&](Runtime& rt) {
        listTree(rt, kFolder, "所有文件");
        rt.finishEdit(0, "b.txt");
        EXPECT_TRUE(files.exists("C:\\d\\b.txt"));
        EXPECT_FALSE(files.exists("C:\\d\\a.txt"));
        EXPECT_EQ(list(rt).rows().at(0).at(2), "txt");
    });
}

namespace {

// Folders and files, created in an order that no column sorts them in: each
// column's order is another one. Times are days from the first.
struct SortEntry {
    const char* name;
    bool folder;
    int32_t size;
    int day;
};
const SortEntry kSortEntries[] = {
    {"照片10.jpg", false, 300, 5}, {"b目录", true, 0, 2}, {"照片2.JPG", false, 10, 1}, {"Apple.txt", false, 300, 3},
    {"说明", false, 7, 6},         {"A目录", true, 0, 9}, {"apple.doc", false, 10, 4}, {"照片1.jpg", false, 2000, 8},
};
const char kSortFolder[] = "C:\\s";

void addSortFixture(MemoryFiles& files, const std::string& base) {
    // Where the program keeps its record: an apply renames nothing it cannot record.
    files.addFolder(vel::headless::kDefaultRunFolder);
    files.addFolder(base);
    for (const SortEntry& e : kSortEntries) {
        std::string path = base + "\\" + e.name;
        double when = toDateTime({2020, 1, 1, 12, 0, 0}) + e.day;
        if (e.folder)
            files.addFolder(path, when);
        else
            files.addFile(path, std::string(static_cast<size_t>(e.size), 'x'), when);
    }
}

std::vector<std::string> titles(Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& row : list(rt).rows()) out.push_back(row.at(0));
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

// A click on a header sorts by its column, a second one reverses the order,
// and the header shows which; folders stay first. 新名称 sorts nothing.
TEST(SortByColumn, HeaderClicksSortReverseAndShowTheDirection) {
    MemoryFiles files;
    addSortFixture(files, kSortFolder);
    struct Step {
        int32_t column;
        Names rows;
        int32_t markColumn, direction;
    };
    const Step steps[] = {
        {0, {"A目录", "b目录", "apple.doc", "Apple.txt", "说明", "照片1.jpg", "照片2.JPG", "照片10.jpg"}, 0, 1},
        {0, {"b目录", "A目录", "照片10.jpg", "照片2.JPG", "照片1.jpg", "说明", "Apple.txt", "apple.doc"}, 0, -1},
        {2, {"A目录", "b目录", "说明", "apple.doc", "照片1.jpg", "照片2.JPG", "照片10.jpg", "Apple.txt"}, 2, 1},
        {3, {"A目录", "b目录", "说明", "apple.doc", "照片2.JPG", "Apple.txt", "照片10.jpg", "照片1.jpg"}, 3, 1},
        {3, {"b目录", "A目录", "照片1.jpg", "照片10.jpg", "Apple.txt", "照片2.JPG", "apple.doc", "说明"}, 3, -1},
        {4, {"b目录", "A目录", "照片2.JPG", "Apple.txt", "apple.doc", "照片10.jpg", "说明", "照片1.jpg"}, 4, 1},
        {1, {"b目录", "A目录", "照片2.JPG", "Apple.txt", "apple.doc", "照片10.jpg", "说明", "照片1.jpg"}, 4, 1},
    };
    withProgram(files, [&](Runtime& rt) {
        listTree(rt, kSortFolder, "文件文件夹");
        EXPECT_EQ(titles(rt),
                  (Names{"b目录", "A目录", "照片10.jpg", "照片2.JPG", "Apple.txt", "说明", "apple.doc", "照片1.jpg"}))
            << "until a header is clicked: the folder's own order";
        EXPECT_EQ(list(rt).sortColumn, -1);
        for (const Step& s : steps) {
            rt.clickColumn(s.column);
            EXPECT_EQ(titles(rt), s.rows) << "column " << s.column;
            EXPECT_EQ(list(rt).sortColumn, s.markColumn) << "column " << s.column;
            EXPECT_EQ(list(rt).sortDirection, s.direction) << "column " << s.column;
        }
        // Each row's other cells came along: the size of 照片1.jpg is its own.
        EXPECT_EQ(list(rt).rows().back().at(3), "1KB");
    });
}

// What the user set on the rows stays on them: the selection, the current
// row, the texts in 新名称. The counter does not change.
TEST(SortByColumn, SelectionCurrentRowAndNewNamesMoveWithTheirRows) {
    MemoryFiles files;
    addSortFixture(files, kSortFolder);
    withProgram(files, [&](Runtime& rt) {
        listTree(rt, kSortFolder, "所有文件");
        ReportList shown(mainForm().ctl("超级列表框1"));
        for (int32_t r = 0; r < shown.rowCount(); ++r) shown.setCell(r, 1, "新" + shown.cell(r, 0));
        rt.selectRows({0, 3});  // 照片10.jpg, 说明; the latter current
        rt.clickColumn(0);
        ASSERT_EQ(titles(rt), (Names{"apple.doc", "Apple.txt", "说明", "照片1.jpg", "照片2.JPG", "照片10.jpg"}));
        EXPECT_EQ(shown.selectedRows(), (std::vector<int32_t>{2, 5}));
        EXPECT_EQ(shown.currentRow(), 2);
        for (const auto& row : list(rt).rows()) EXPECT_EQ(row.at(1), "新" + row.at(0));
        EXPECT_EQ(part(rt, 1), "被选择数:2");
    });
}

// The order stays for every listing: a refresh, another folder, the relisting
// after an apply and after an undo.
TEST(SortByColumn, TheOrderStaysForEveryListing) {
    MemoryFiles files;
    addSortFixture(files, kSortFolder);
    files.addFolder("C:\\Vellorin");  // where the record is kept
    files.addFolder("C:\\t");
    for (const char* n : {"x10.txt", "X9.txt", "x1.txt"}) files.addFile(std::string("C:\\t\\") + n);
    withProgram(files, [&](Runtime& rt) {
        rt.pickFolder(kSortFolder);
        rt.clickColumn(0);
        rt.clickColumn(0);
        const Names down = {"照片10.jpg", "照片2.JPG", "照片1.jpg", "说明", "Apple.txt", "apple.doc"};
        ASSERT_EQ(titles(rt), down);
        rt.click(kMainWindow, "按钮5");  // 刷新列表
        EXPECT_EQ(titles(rt), down) << "refresh";

        rt.pickFolder("C:\\t");
        EXPECT_EQ(titles(rt), (Names{"x10.txt", "X9.txt", "x1.txt"})) << "another folder";

        // 替换字符 "x1" → "y10" on x1.txt (row 2): the relisting keeps the order.
        rt.selectRows({2});
        rt.typeText(kMainWindow, "编辑框1", "x1");
        rt.typeText(kMainWindow, "编辑框2", "y10");
        rt.click(kMainWindow, "按钮4");
        EXPECT_EQ(titles(rt), (Names{"y10.txt", "x10.txt", "X9.txt"})) << "after the apply";
        rt.click(kMainWindow, "按钮6");  // 撤消更名
        EXPECT_EQ(titles(rt), (Names{"x10.txt", "X9.txt", "x1.txt"})) << "after the undo";
        EXPECT_EQ(list(rt).sortColumn, 0);
        EXPECT_EQ(list(rt).sortDirection, -1);
    });
}

// Everything that goes by row order goes by the order shown: 批量序号 after a
// sort by time numbers the files from the oldest.
TEST(SortByColumn, SequenceNumbersFollowTheShownOrder) {
    MemoryFiles files;
    addSortFixture(files, kSortFolder);
    withProgram(files, [&](Runtime& rt) {
        listTree(rt, kSortFolder, "所有文件");
        rt.clickColumn(4);
        rt.click(kMainWindow, "单选框4");
        rt.typeText(kMainWindow, "编辑框6", "p");
        filelist::selectAll();
        rt.click(kMainWindow, "按钮4");
        // By day: 照片2.JPG 1, Apple.txt 3, apple.doc 4, 照片10.jpg 5, 说明 6, 照片1.jpg 8.
        for (const char* made : {"p1.JPG", "p2.txt", "p3.doc", "p4.jpg", "p5", "p6.jpg"})
            EXPECT_TRUE(files.exists(std::string("C:\\s\\") + made)) << made;
    });
}

// Names GBK cannot spell reach the program with a "?" for each such character,
// so 가.txt and 나.txt both read "?.txt": their rows carry a picture of their
// own and 新名称 says why, while a "?" inside a character marks nothing.
TEST(ListFolder, RowsOfNamesGbkCannotSpellAreMarked) {
    MemoryFiles files;
    files.addFolder(kFolder);
    files.addFolder("C:\\d\\?目录");
    files.addFolder("C:\\d\\目录");
    for (const char* name : {"?.txt", "a.txt", "\x81?.txt"}) files.addFile(std::string("C:\\d\\") + name);
    withProgram(files, [](Runtime& rt) {
        listTree(rt, kFolder, "文件文件夹");
        const auto& rows = list(rt).rows();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(list(rt).images(), (std::vector<int32_t>{kUnspellableFolderPicture, kFolderPicture,
                                                           kUnspellableFilePicture, kFilePicture, kFilePicture}));
        const std::vector<std::string> notes = {"(名称含GBK无法显示的字符)", "", "(名称含GBK无法显示的字符)", "", ""};
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][1], notes[i]) << rows[i][0];
    });
}
