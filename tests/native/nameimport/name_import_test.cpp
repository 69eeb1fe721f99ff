// The import window through the whole program: the file dialog, its list and
// count, and the new-name column written by position.
#include <gtest/gtest.h>

#include "filelist/name_import.h"
#include "tests/native/rename/program_fixture.h"
#include "text/gbk.h"

namespace {

using namespace vel::testing;
using vel::headless::Runtime;
using Lines = std::vector<std::string>;

constexpr int kImport = 3;
const std::string kNameList = "C:\\names\\新名称.txt";
// The count label's second line, when the file had a name.
const std::string kHowTo = "\r\n确定后选替换字符, 查找框留空, 效果预览或应用改名即按此改名";

TEST(NameList, SplitsAtCrLfOnly) {
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"one line, no line end", "a.txt", {"a.txt"}},
        {"final CR LF adds no line", "a.txt\r\nb.txt\r\n", {"a.txt", "b.txt"}},
        {"blank line kept", "a.txt\r\n\r\nc.txt", {"a.txt", "", "c.txt"}},
        {"blank last line", "a.txt\r\n\r\n", {"a.txt", ""}},
        {"only a line end", "\r\n", {""}},
        {"LF only: one line", "a.txt\nb.txt\n", {"a.txt\nb.txt\n"}},
        {"bare CR stays in its line", "a\rb\r\nc", {"a\rb", "c"}},
        {"CR CR LF", "a\r\r\nb", {"a\r", "b"}},
        // A cut character at a line's end must not swallow the line break.
        {"stray lead byte", "\x81\r\n運.txt", {"\x81", "運.txt"}},
    };
    for (const Case& c : cases) EXPECT_EQ(vel::gbk::splitLines(c.text), c.lines) << c.what;
}

struct ImportFixture : ProgramFixture {
    ImportFixture() {
        for (const char* name : {"w.txt", "x.txt", "y.txt", "z.txt"}) files.addFile(kFolder + name);
    }
};

// Lists the folder, marks every new-name cell so that a write shows, and
// opens the import window answering its dialog with `chosen`.
void openImport(Runtime& r, const std::string& chosen) {
    r.pickFolder(kFolder);
    auto& list = r.control(0, kFileList).model;
    for (int32_t row = 0; row < list.rowCount(); ++row) list.setCell(row, 1, "old");
    r.answerFileDialog(chosen);
    r.click(0, "按钮8");
}

Lines importRows(Runtime& r) {
    Lines out;
    for (const auto& row : r.control(kImport, kFileList).rows()) out.push_back(row[0]);
    return out;
}

TEST(Import, ListsNonEmptyLinesCountsAllAndWritesByPosition) {
    ImportFixture f;
    f.files.addFile(kNameList, "a.txt\r\n\r\n運c.txt\r\n");
    f.run([](Runtime& r) {
        r.onModal(kImport, [](Runtime& r) {
            EXPECT_EQ(r.control(kImport, "通用对话框1").filter, "文本文件(*.txt)|*.txt");
            EXPECT_EQ(importRows(r), (Lines{"a.txt", "運c.txt"}));
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：3" + kHowTo);
            r.click(kImport, "按钮1");
        });
        openImport(r, kNameList);
        EXPECT_EQ(r.fileDialogsShown(), 1);
        EXPECT_FALSE(r.window(kImport).open);
        EXPECT_FALSE(r.window(kImport).forcedClose);
        EXPECT_EQ(column(r, 1), (Lines{"a.txt", "", "運c.txt", "old"}));
        EXPECT_EQ(column(r, 0), (Lines{"w.txt", "x.txt", "y.txt", "z.txt"}));
    });
    EXPECT_EQ(f.names(), (Lines{"w.txt", "x.txt", "y.txt", "z.txt"})) << "nothing renamed";
}

TEST(Import, LinesPastTheLastRowAreIgnored) {
    ImportFixture f;
    f.files.addFile(kNameList, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    f.run([](Runtime& r) {
        r.onModal(kImport, [](Runtime& r) {
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：6" + kHowTo);
            r.click(kImport, "按钮1");
        });
        openImport(r, kNameList);
        EXPECT_EQ(column(r, 1), (Lines{"1", "2", "3", "4"}));
    });
}

TEST(Import, LfOnlyFileIsOneLine) {
    ImportFixture f;
    f.files.addFile(kNameList, "a.txt\nb.txt");
    f.run([](Runtime& r) {
        r.onModal(kImport, [](Runtime& r) {
            EXPECT_EQ(importRows(r), (Lines{"a.txt\nb.txt"}));
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：1" + kHowTo);
            r.click(kImport, "按钮1");
        });
        openImport(r, kNameList);
        EXPECT_EQ(column(r, 1), (Lines{"a.txt\nb.txt", "old", "old", "old"}));
    });
}

TEST(Import, CancelledDialogClosesByTheTimerAndChangesNothing) {
    ImportFixture f;
    f.run([](Runtime& r) {
        openImport(r, "");
        EXPECT_EQ(r.fileDialogsShown(), 1);
        EXPECT_EQ(r.control(kImport, "时钟1").period, 100);
        EXPECT_FALSE(r.window(kImport).open);
        EXPECT_FALSE(r.window(kImport).forcedClose) << "the timer closed it";
        EXPECT_TRUE(importRows(r).empty());
        EXPECT_EQ(r.control(kImport, "标签1").text, "");
        EXPECT_EQ(column(r, 1), (Lines{"old", "old", "old", "old"}));
    });
}

// An unreadable file is empty text; it still replaces the lines of an
// earlier import, so its "确定" writes nothing.
TEST(Import, UnreadableFileCountsAsEmpty) {
    ImportFixture f;
    f.files.addFile(kNameList, "a.txt\r\n");
    f.run([](Runtime& r) {
        r.onModal(kImport, [](Runtime& r) { r.click(kImport, "按钮1"); });
        openImport(r, kNameList);
        ASSERT_EQ(column(r, 1), (Lines{"a.txt", "old", "old", "old"}));

        r.onModal(kImport, [](Runtime& r) {
            EXPECT_TRUE(importRows(r).empty());
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：0");
            r.click(kImport, "按钮1");
        });
        openImport(r, "C:\\names\\missing.txt");
        EXPECT_EQ(column(r, 1), (Lines{"old", "old", "old", "old"}));
        EXPECT_FALSE(r.window(kImport).forcedClose);
    });
}

// A list too large to read is refused with a message, not read: it counts as
// empty. One of the largest size accepted is read whole.
TEST(Import, AListOverTheLimitIsRefusedAndReadsAsEmpty) {
    const size_t limit = vel::nameimport::kMostListBytes;
    struct Case {
        size_t size;
        const char* label;
        bool refused;
    } cases[] = {{limit, "列表中新文件名数目：1", false}, {limit + 1, "列表中新文件名数目：0", true}};
    for (const Case& c : cases) {
        ImportFixture f;
        f.files.addFile(kNameList, std::string(c.size, 'x'));
        f.run([&c](Runtime& r) {
            r.onModal(kImport, [&c](Runtime& r) {
                // The count is the label's first line; a second one says how to apply the names.
                const std::string& label = r.control(kImport, "标签1").text;
                EXPECT_EQ(label.substr(0, label.find("\r\n")), c.label) << c.size;
                r.click(kImport, "按钮2");
            });
            openImport(r, kNameList);
            ASSERT_EQ(r.shown().size(), c.refused ? 1u : 0u) << c.size;
            if (c.refused) {
                EXPECT_EQ(r.shown()[0].text, "文件超过 16 MB, 不能导入.");
                EXPECT_EQ(r.shown()[0].flags, vel::kMbOk | vel::kMbIconError);
            }
        });
    }
}

// "取消" after a successful read closes without touching the file list.
TEST(Import, CancelButtonWritesNothing) {
    ImportFixture f;
    f.files.addFile(kNameList, "a.txt\r\n");
    f.run([](Runtime& r) {
        r.onModal(kImport, [](Runtime& r) { r.click(kImport, "按钮2"); });
        openImport(r, kNameList);
        EXPECT_FALSE(r.window(kImport).forcedClose);
        EXPECT_EQ(column(r, 1), (Lines{"old", "old", "old", "old"}));
    });
}

// ---- the imported names applied -------------------------------------------------------

// Imports `text` into the listed folder's 新名称 through the window's "确定".
void importNames(ImportFixture& f, Runtime& r, const std::string& text) {
    f.files.addFile(kNameList, text);
    r.onModal(kImport, [](Runtime& r) { r.click(kImport, "按钮1"); });
    r.answerFileDialog(kNameList);
    r.click(0, "按钮8");
}

// Imported by position into a list sorted down, then shown sorted up: each
// name stays with its entry, and 替换字符 with an empty find box renames
// each selected row to the name beside it, the rows without one keeping
// theirs, through the same check, record and undo as any run.
TEST(ImportedNames, RenameEachSelectedRowToTheNameBesideItThroughASort) {
    ImportFixture f;
    f.run([&](Runtime& r) {
        r.pickFolder(kFolder);
        r.clickColumn(0);
        r.clickColumn(0);
        ASSERT_EQ(column(r, 0), (Lines{"z.txt", "y.txt", "x.txt", "w.txt"}));
        importNames(f, r, "1.txt\r\n\r\n3.txt\r\n");
        r.clickColumn(0);
        ASSERT_EQ(column(r, 0), (Lines{"w.txt", "x.txt", "y.txt", "z.txt"}));
        EXPECT_EQ(column(r, 1), (Lines{"", "3.txt", "", "1.txt"}));

        r.selectRows({0, 1, 2, 3});
        r.click(0, "按钮3");  // 效果预览
        EXPECT_EQ(column(r, 1), (Lines{"w.txt", "3.txt", "y.txt", "1.txt"}));
        EXPECT_EQ(r.control(0, "状态条1").parts.at(2), "按导入的文件名预览: 将改名 2 个, 名称不变 2 个");
        EXPECT_EQ(f.names(), (Lines{"w.txt", "x.txt", "y.txt", "z.txt"})) << "a preview renames nothing";

        r.click(0, "按钮4");  // 应用改名
        ASSERT_FALSE(r.shown().empty());
        EXPECT_EQ(r.shown().back().text, "确定要按导入的文件名改名吗?强烈建议改名前预览.");
        EXPECT_EQ(f.names(), (Lines{"w.txt", "3.txt", "y.txt", "1.txt"}));
        EXPECT_EQ(r.control(0, "状态条1").parts.at(2), "按导入的文件名改名: 成功 2 个, 名称不变 2 个");
        EXPECT_EQ(column(r, 0), (Lines{"1.txt", "3.txt", "w.txt", "y.txt"})) << "listed again, sorted";
        EXPECT_EQ(column(r, 1), (Lines{"", "", "", ""})) << "the relisting dropped the imported names";

        r.click(0, "按钮6");  // 撤消更名
        EXPECT_EQ(f.names(), (Lines{"w.txt", "x.txt", "y.txt", "z.txt"}));
    });
}

// The names stand only as long as 新名称 shows them: a relisting drops them,
// and so does a preview that writes other names there. A find text makes the
// run an ordinary replace.
TEST(ImportedNames, GoneAfterARelistingOrAnotherPreviewAndUnusedWithAFindText) {
    struct Case {
        const char* what;
        std::function<void(Runtime&)> between;
        const char* find;
        const char* summary;
    };
    const Case cases[] = {
        {"refresh", [](Runtime& r) { r.click(0, "按钮5"); }, "", "预览: 将改名 0 个, 名称不变 4 个"},
        {"case preview",
         [](Runtime& r) {
             r.selectRows({0, 1, 2, 3});
             r.click(0, "单选框2");
             r.click(0, "按钮3");
             r.click(0, "单选框1");
         },
         "", "预览: 将改名 0 个, 名称不变 4 个"},
        {"a find text", [](Runtime&) {}, "w",
         "预览: 将改名 0 个, 名称不变 3 个, 不能改名 1 个(已存在 1): w.txt → z.txt 已存在"},
        {"nothing between", [](Runtime&) {}, "", "按导入的文件名预览: 将改名 1 个, 名称不变 3 个"},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        f.run([&](Runtime& r) {
            r.pickFolder(kFolder);
            importNames(f, r, "a.txt\r\n");
            c.between(r);
            r.selectRows({0, 1, 2, 3});
            r.typeText(0, "编辑框1", c.find);
            r.typeText(0, "编辑框2", "z");
            r.click(0, "按钮3");
            EXPECT_EQ(r.control(0, "状态条1").parts.at(2), c.summary) << c.what;
        });
    }
}

}  // namespace
