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

TEST(Driver, PreviewShowsNamesAndLeavesFilesAndRecordAlone) {
    ProgramFixture f;
    for (const char* name : {"x.jpg", "y.jpg", "z.png", "運.jpg"}) f.files.addFile(kFolder + name);
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0, 2, 3}, ".jpg", ".gif");
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());  // no confirmation for a preview
        // z.png does not match and is shown all the same.
        EXPECT_EQ(column(r, 1), (Names{"x.gif", "", "z.png", "運.gif"}));
        EXPECT_EQ(r.focused(), std::string("0:") + kFileList);
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "预览: 将改名 2 个, 名称不变 1 个");
    });
    EXPECT_EQ(f.names(), (Names{"x.jpg", "y.jpg", "z.png", "運.jpg"}));
    // Regression: a preview wrote its pairs as the record, so undo renamed
    // files no run had touched and the apply before could not be undone.
    EXPECT_EQ(f.record(), "earlier record\r\n");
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
    // b.txt kept its name: nothing happened to it, so nothing is recorded.
    EXPECT_EQ(f.record(), kFolder + "\r\nd.txt=d.doc\r\n");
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
        r.click(0, "单选框3");  // 属性修改 renames nothing
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{""}));
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
    EXPECT_EQ(f.record(), "<no record>");
}

TEST(Driver, AnApplyThatCannotKeepItsJournalRenamesNothing) {
    // A folder where the journal would go: it can be neither written nor
    // taken for a record.
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFolder(kRunFolder + "\\更名记录.journal");
    f.files.write(kRecordPath, kFolder + "\r\nb.txt=a.txt\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0}, "a", "x");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 更名记录无法写入, 没有改名");
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text, "更名记录无法写入, 没有改名.");
        EXPECT_EQ(r.shown()[1].flags, vel::kMbOk | vel::kMbIconError);
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
    EXPECT_EQ(f.record(), kFolder + "\r\nb.txt=a.txt\r\n");
}

TEST(Driver, ARunThatRenamesNothingKeepsTheRecordBeforeIt) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.files.addFile("C:\\d\\b.txt");
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0}, "a", "b");  // b.txt is taken
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 0 个, 未改名 1 个(已存在 1): a.txt → b.txt 已存在");
    });
    EXPECT_EQ(f.record(), "earlier record\r\n");
}

TEST(Driver, ChainsComeBackWholeAndFilesKeepTheirContents) {
    ProgramFixture f;
    // Listed in this order, "aa" goes to "aaaa" before "a" takes "aa".
    f.files.addFile("C:\\d\\aa", "second");
    f.files.addFile("C:\\d\\a", "first");
    f.run([&f](Runtime& r) {
        prepare(r, {0, 1}, "a", "aa");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(f.record(), kFolder + "\r\naa=aaaa\r\na=aa\r\n");
        r.click(0, "按钮6");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "撤消: 恢复 2 个");
    });
    std::string data;
    EXPECT_TRUE(f.files.read("C:\\d\\a", data) && data == "first");
    EXPECT_TRUE(f.files.read("C:\\d\\aa", data) && data == "second");
    EXPECT_EQ(f.names(), (Names{"aa", "a"}));
}

TEST(Driver, UndoAsksWhenTheRecordIsNotThisRunsWhateverRanBefore) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\b.txt");
    f.files.write(kRecordPath, kFolder + "\r\na.txt=b.txt\r\n");
    f.run([](Runtime& r) {
        prepare(r, {0}, "b", "c");
        r.click(0, "按钮3");  // a preview writes no record
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].flags, vel::kMbYesNo | vel::kMbIconQuestion);
    });
    EXPECT_EQ(f.names(), (Names{"a.txt"}));
}

TEST(Driver, ALongApplyShowsItsProgress) {
    ProgramFixture f;
    for (int i = 0; i < 20; ++i) f.files.addFile(kFolder + std::to_string(i) + ".txt");
    f.run([](Runtime& r) {
        r.setClockStep(100);  // every reading of the clock is a tenth of a second later
        r.pickFolder(kFolder);
        r.click(0, "按钮1");
        r.typeText(0, "编辑框1", ".txt");
        r.typeText(0, "编辑框2", ".doc");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_GT(r.pumps(), 5);
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 20 个");
    });
}

#include "tests/native/rename/safe_apply_cases.inc"

// "folder|contents" of every file below C:\ but the program's own, sorted.
Names placedContents(vel::headless::MemoryFiles& files) {
    Names out;
    for (const std::string& path : filesBelow(files, "C:\\")) {
        if (path.rfind("Vellorin\\", 0) == 0) continue;
        size_t cut = path.rfind('\\');
        std::string data;
        files.read("C:\\" + path, data);
        out.push_back((cut == std::string::npos ? "" : path.substr(0, cut)) + "|" + data);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Driver, NothingLeavesTheFolderAndNothingIsLost) {
    for (const SafeApplyCase& c : kSafeApplyCases) {
        ProgramFixture f;
        f.files.addFile("C:\\outside.txt", "outside");
        for (const auto& [name, data] : c.files) f.files.addFile(kFolder + name, data);
        for (const std::string& name : c.folders) f.files.addFolder(kFolder + name);
        const Names before = placedContents(f.files);
        f.run([&c, &f, &before](Runtime& r) {
            r.chooseItem(0, "组合框1", c.filterItem);
            r.pickFolder(kFolder);
            r.click(0, "按钮1");
            r.typeText(0, "编辑框1", c.find);
            r.typeText(0, "编辑框2", c.with);
            r.click(0, "按钮3");
            EXPECT_EQ(r.control(0, "状态条1").parts[2].rfind(c.preview, 0), 0u)
                << c.what << ": " << r.control(0, "状态条1").parts[2];
            EXPECT_EQ(placedContents(f.files), before) << c.what;
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮4");
            EXPECT_EQ(r.control(0, "状态条1").parts[2].rfind(c.apply, 0), 0u)
                << c.what << ": " << r.control(0, "状态条1").parts[2];
        });
        EXPECT_EQ(placedContents(f.files), c.after) << c.what;
        const std::string record = f.record();
        int pairs = record == "<no record>" ? 0 : static_cast<int>(std::count(record.begin(), record.end(), '\n')) - 1;
        EXPECT_EQ(pairs, c.recorded) << c.what;
    }
}

}  // namespace
