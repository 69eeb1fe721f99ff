// Undo through the whole program: the question, the renames back, and the
// records it must refuse to act on.
#include <gtest/gtest.h>

#include "image/datetime.h"
#include "tests/native/rename/program_fixture.h"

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

}  // namespace
