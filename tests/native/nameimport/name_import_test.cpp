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
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：3");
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
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：6");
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
            EXPECT_EQ(r.control(kImport, "标签1").text, "列表中新文件名数目：1");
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
                EXPECT_EQ(r.control(kImport, "标签1").text, c.label) << c.size;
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

}  // namespace
