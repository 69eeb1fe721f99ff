// Undo through the whole program: the question, the renames back, and the
// records it must refuse to act on.
#include <gtest/gtest.h>

#include "image/datetime.h"
#include "rename/record.h"
#include "tests/native/record/interrupted_files.h"
#include "tests/native/rename/program_fixture.h"
#include "ui/window_defs.h"

namespace {

using namespace vel::testing;
using vel::headless::Runtime;
using Names = std::vector<std::string>;

const std::string kNothingToUndo = "没有可供恢复的操作.";

TEST(Undo, AfterRestartAsksWithTheRecordTime) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.setNow(vel::toDateTime({2006, 5, 4, 9, 3, 5}));
    f.run([](Runtime& r) {
        prepare(r, {0}, "a", "b");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
    });
    ASSERT_EQ(f.names(), (Names{"b.txt"}));
    const std::string written = f.record();

    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.answerNext(vel::kIdNo);
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text,
                  "确定要撤消2006-05-04 09:03:05所做的更名吗?\r\n文件夹: C:\\d\\\r\n将撤消 1 个更名.");
        EXPECT_EQ(r.shown()[0].flags, vel::kMbYesNo | vel::kMbIconQuestion);
    });
    EXPECT_EQ(f.names(), (Names{"b.txt"}));
    EXPECT_EQ(f.record(), written);

    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
        EXPECT_EQ(column(r, 0), (Names{"a.txt"}));  // listed again
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text, kNothingToUndo);
        EXPECT_EQ(r.shown()[1].flags, vel::kMbOk | vel::kMbIconInformation);
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
    EXPECT_EQ(f.record(), "<no record>");
}

TEST(Undo, AfterADriverRunAsksNothing) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\運a.txt");
    f.run([](Runtime& r) {
        prepare(r, {0}, "a", "b");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        r.click(0, "按钮6");
        EXPECT_EQ(r.shown().size(), 1u);  // the apply's confirmation only
        EXPECT_EQ(column(r, 0), (Names{"運a.txt"}));
    });
    EXPECT_EQ(f.names(), (Names{"運a.txt"}));
    EXPECT_EQ(f.record(), "<no record>");
}

TEST(Undo, OfAPreviewRenamesNothing) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFile("C:\\d\\b.txt");
    f.run([](Runtime& r) {
        prepare(r, {0, 1}, "a", "b");  // a.txt=b.txt, b.txt=b.txt
        r.click(0, "按钮3");
        r.click(0, "按钮6");
    });
    EXPECT_EQ(f.names(), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(f.record(), "<no record>");
}

// Records as they may be found beside the program (hand-edited or from an
// older run); each is undone after a restart, answered Yes.
TEST(Undo, RenamesOnlyWhatTheRecordRenamed) {
    struct Case {
        const char* what;
        std::string record;
        Names before, after;  // files, relative to the root of C:
    } cases[] = {
        // Undone top to bottom, 3.txt could not go back while 2.txt stood.
        {"pairs last first: a chain made by one apply comes back whole",
         "C:\\d\\\r\n3.txt=4.txt\r\n2.txt=3.txt\r\n1.txt=2.txt\r\n",
         {"d\\4.txt", "d\\3.txt", "d\\2.txt"},
         {"d\\1.txt", "d\\2.txt", "d\\3.txt"}},
        {"names the name check refuses are skipped",
         "C:\\d\\\r\nprn.txt=a.txt\r\nb=b \r\nc.txt=d\xD6\r\n",
         {"d\\a.txt", "d\\b ", "d\\d\xD6"},
         {"d\\a.txt", "d\\b ", "d\\d\xD6"}},
        {"a folder line without \\ renames nothing, not C:\\dx.txt",
         "C:\\d\r\na.txt=x.txt\r\n",
         {"dx.txt"},
         {"dx.txt"}},
        // 運 ends in the byte 5C; "C:\運" + "b" would be the file 運b.
        {"a folder line ending in 運 renames nothing", "C:\\運\r\na=b\r\n", {"運b"}, {"運b"}},
        {"names outside the folder, lines without = and empty names skipped",
         "C:\\d\\\r\nk.txt=sub\\x.txt\r\nnoequals\r\n=l.txt\r\nm.txt=l.txt\r\n",
         {"d\\sub\\x.txt", "d\\l.txt"},
         {"d\\sub\\x.txt", "d\\m.txt"}},
        {"= inside names", "C:\\d\\\r\na:=1.txt=b:=2.txt\r\n", {"d\\b=2.txt"}, {"d\\a=1.txt"}},
        {"an empty record renames nothing", "", {"d\\a.txt"}, {"d\\a.txt"}},
    };
    for (const Case& c : cases) {
        ProgramFixture f;
        for (const std::string& p : c.before) f.files.addFile("C:\\" + p);
        f.files.write(kRecordPath, c.record);
        f.run([](Runtime& r) {
            r.pickFolder(kFolder);
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮6");
        });
        Names expected = c.after;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesBelow(f.files, "C:\\"), expected) << c.what;
        EXPECT_EQ(f.record(), "<no record>") << c.what;
    }
}

TEST(Undo, ANulInTheFolderLineEndsTheUndoWithoutARename) {
    // Regression: the NUL cut the path where it reached the runtime, so the
    // renames went to C:\d\ itself, and the search for a free temporary name
    // found every name taken.
    using namespace std::string_literals;
    ProgramFixture f;
    InterruptedFiles disk(f.files);
    f.files.addFile("C:\\d\\e\\b.txt");
    f.files.write(kRecordPath, "C:\\d\\\0e\\\r\na.txt=b.txt\r\n"s);
    Runtime rt(disk);
    rt.setRunFolder(kRunFolder);
    rt.run(vel::ui::programImage(), [](Runtime& r) {
        r.pickFolder(kFolder);
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
    });
    EXPECT_EQ(disk.renames(), 0);
    EXPECT_EQ(f.record(), "<no record>");
}

TEST(Undo, AsksBeforeRenamingInAFolderNotShown) {
    // Regression: an apply in one folder, then 撤消更名 with another shown,
    // renamed files out of sight without a word.
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFolder("C:\\e");
    f.run([&f](Runtime& r) {
        prepare(r, {0}, "a", "b");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        r.pickFolder("C:\\e\\");
        r.answerNext(vel::kIdNo);
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text, "确定要撤消另一个文件夹中的更名吗?\r\n文件夹: C:\\d\\\r\n将撤消 1 个更名.");
        EXPECT_EQ(r.shown()[1].flags, vel::kMbYesNo | vel::kMbIconQuestion);
        EXPECT_EQ(f.names(), (Names{"b.txt"}));
        EXPECT_EQ(f.record(), kFolder + "\r\na.txt=b.txt\r\n");

        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
        EXPECT_EQ(r.shown().size(), 3u);
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
    EXPECT_EQ(f.record(), "<no record>");
}

// A swap made through a temporary name: a, b -> T, a -> b. Undone last first,
// b -> T, a -> b, T -> a.
const std::string kSwapRecord = kFolder + "\r\na=T\r\nb=a\r\nT=b\r\n";

TEST(Undo, KeepsWhatItCouldNotRenameBackForAnotherUndo) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a", "was b");
    f.files.addFile("C:\\d\\b", "was a");
    f.files.addFile("C:\\d\\x", "blocks b");
    // gone.txt is no longer there: its pair is dropped, not kept.
    f.files.write(kRecordPath, kSwapRecord + "c.txt=gone.txt\r\n");
    f.run([&f](Runtime& r) {
        r.pickFolder(kFolder);
        // b cannot go to T while T is taken; a then cannot go to b, and T -> a
        // waits for both.
        f.files.addFile("C:\\d\\T", "in the way");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "撤消: 恢复 0 个, 未恢复 3 个(已存在 2, 找不到文件 1): gone.txt → c.txt 找不到文件"
                  "; 更名记录中保留 3 个, 可再次撤消");
        EXPECT_EQ(f.record(), kSwapRecord);
        EXPECT_TRUE(f.files.flushed(kRecordPath));

        f.files.remove("C:\\d\\T");
        r.click(0, "按钮6");  // this start wrote the record: no question
        EXPECT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "撤消: 恢复 3 个");
    });
    std::string data;
    EXPECT_TRUE(f.files.read("C:\\d\\a", data) && data == "was a");
    EXPECT_TRUE(f.files.read("C:\\d\\b", data) && data == "was b");
    EXPECT_EQ(f.record(), "<no record>");
}

// Each of the files the record is written through, read-only: cleared and
// replaced all the same, so the apply is recorded and undone.
TEST(Undo, ReadOnlyRecordFilesAreReplaced) {
    struct Case {
        const char* what;
        std::string path;
        std::string content;
    } cases[] = {
        {"the record", kRecordPath, kFolder + "\r\nold=older\r\n"},
        {"a scratch record left over", kRecordPath + ".tmp", "C:\\d\\\r\nx"},
        {"the journal of a run killed before its first rename", kRunFolder + "\\更名记录.journal", kFolder + "\r\n"},
    };
    for (const Case& c : cases) {
        ProgramFixture f;
        f.files.addFile("C:\\d\\a.txt", "a");
        f.files.write(c.path, c.content);
        f.files.setAttributes(c.path, 0x1);
        f.run([&f, &c](Runtime& r) {
            prepare(r, {0}, "a", "b");
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮4");
            EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 1 个") << c.what;
            EXPECT_EQ(f.record(), kFolder + "\r\na.txt=b.txt\r\n") << c.what;
            EXPECT_TRUE(f.files.flushed(kRecordPath)) << c.what << ": on the disk itself when the run ends";
            r.click(0, "按钮6");
        });
        EXPECT_EQ(f.names(), (Names{"a.txt"})) << c.what;
        EXPECT_EQ(f.files.list(kRunFolder), Names{}) << c.what;
    }
}

TEST(Undo, ARecordTooLargeToReadIsRefusedAndKept) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\b.txt");
    std::string huge = kFolder + "\r\na.txt=b.txt\r\n";
    huge.resize(vel::record::kMostRecordBytes + 1, 'x');
    f.files.write(kRecordPath, huge);
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text, "更名记录超过 64 MB, 不能读取, 没有撤消.");
        EXPECT_EQ(r.shown()[0].flags, vel::kMbOk | vel::kMbIconError);
    });
    EXPECT_EQ(f.names(), (Names{"b.txt"}));
    EXPECT_EQ(f.record().size(), huge.size());
}

}  // namespace
