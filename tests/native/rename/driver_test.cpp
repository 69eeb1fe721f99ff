// Preview and apply through the whole program: the driver, replace characters
// and the record each run leaves.
#include <gtest/gtest.h>

#include "tests/native/rename/program_fixture.h"

namespace {

using namespace vel::testing;
using vel::headless::Runtime;
using Names = std::vector<std::string>;
using Rows = std::vector<int32_t>;

const std::string kConfirm = "确定要改名吗?强烈建议改名前预览.";
const std::string kNoSelection = "没有选择要更名的文件.按住Shift键可以连续多选,按住Ctrl键可以间隔多选.";

TEST(Driver, ApplyAnsweredNoChangesNothing) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFile("C:\\d\\b.txt");
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0, 1}, ".txt", ".doc");
        r.answerNext(vel::kIdNo);
        r.click(0, "按钮4");
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text, kConfirm);
        EXPECT_EQ(r.shown()[0].flags, vel::kMbYesNo | vel::kMbIconQuestion);
        EXPECT_EQ(column(r, 1), (Names{"", ""}));
        EXPECT_EQ(selectedRows(r), (Rows{0, 1}));
    });
    EXPECT_EQ(f.names(), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(f.record(), "earlier record\r\n");
}

TEST(Driver, PreviewShowsNamesAndRecordsPairsWithoutRenaming) {
    ProgramFixture f;
    for (const char* name : {"x.jpg", "y.jpg", "z.png", "運.jpg"}) f.files.addFile(kFolder + name);
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0, 2, 3}, ".jpg", ".gif");
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());  // no confirmation for a preview
        // z.png does not match and still gets its pair.
        EXPECT_EQ(column(r, 1), (Names{"x.gif", "", "z.png", "運.gif"}));
        EXPECT_EQ(r.focused(), std::string("0:") + kFileList);
    });
    EXPECT_EQ(f.names(), (Names{"x.jpg", "y.jpg", "z.png", "運.jpg"}));
    EXPECT_EQ(f.record(), kFolder + "\r\nx.jpg=x.gif\r\nz.png=z.png\r\n運.jpg=運.gif\r\n");
    // Written beside the record and moved over it: nothing else is left.
    EXPECT_EQ(f.files.list(kRunFolder), (Names{kRecordPath}));
}

TEST(Driver, PreviewWithNothingSelectedThenApply) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a_b.txt");
    f.run([&f](Runtime& r) {
        prepare(r, {}, "_", "");
        r.click(0, "按钮3");
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text, kNoSelection);
        EXPECT_EQ(r.shown()[0].flags, vel::kMbOk | vel::kMbIconInformation);
        EXPECT_EQ(f.record(), "<no record>");

        // The preview flag ended false: this apply asks and renames.
        r.selectRows({0});
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text, kConfirm);
    });
    EXPECT_EQ(f.names(), (Names{"ab.txt"}));
    EXPECT_EQ(f.record(), kFolder + "\r\na_b.txt=ab.txt\r\n");
}

TEST(Driver, ApplyRelistsAndSelectsTheSamePositions) {
    ProgramFixture f;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) f.files.addFile(kFolder + name);
    f.run([](Runtime& r) {
        r.chooseItem(0, "组合框1", 2);  // "*.txt"
        prepare(r, {1, 3}, "d.txt", "d.doc");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        // d.doc left the "*.txt" list: row 3 no longer exists and is skipped.
        EXPECT_EQ(column(r, 0), (Names{"a.txt", "b.txt", "c.txt"}));
        EXPECT_EQ(column(r, 1), (Names{"", "", ""}));
        EXPECT_EQ(selectedRows(r), (Rows{1}));
        EXPECT_EQ(r.focused(), std::string("0:") + kFileList);
    });
    EXPECT_EQ(f.names(), (Names{"a.txt", "b.txt", "c.txt", "d.doc"}));
    // The same-name pair of b.txt is recorded too.
    EXPECT_EQ(f.record(), kFolder + "\r\nb.txt=b.txt\r\nd.txt=d.doc\r\n");
}

TEST(Driver, PreviewRecomputesFromOriginalNames) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\aaaa");
    f.run([](Runtime& r) {
        prepare(r, {0}, "aa", "a");
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{"aa"}));
        // The second run works from 原名称 again, not from the shown "aa".
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
    });
    EXPECT_EQ(f.names(), (Names{"aa"}));
    EXPECT_EQ(f.record(), kFolder + "\r\naaaa=aa\r\n");
}

TEST(Driver, AnotherChangeTypeChosenRunsNoReplace) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.run([](Runtime& r) {
        prepare(r, {0}, "a", "b");
        r.click(0, "单选框4");
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{""}));
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
    EXPECT_EQ(f.record(), kFolder + "\r\n");
}

TEST(Driver, RecordWriteFailureStillEmptiesThePendingPairs) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFile("C:\\d\\b.txt");
    f.run([](Runtime& r) {
        r.setRunFolder("C:\\missing");  // the record cannot be written
        prepare(r, {0}, ".txt", ".doc");
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());
        r.setRunFolder(kRunFolder);
        r.selectRows({1});
        r.click(0, "按钮3");
    });
    EXPECT_EQ(f.record(), kFolder + "\r\nb.txt=b.doc\r\n");
}

}  // namespace
