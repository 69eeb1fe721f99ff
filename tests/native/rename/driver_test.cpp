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

#include "tests/native/rename/order_cases.inc"

// kFolder as the order cases show it: "name=contents" for each file,
// "name/inner" for each folder, sorted.
Names folderContents(vel::headless::MemoryFiles& files) {
    constexpr int32_t kFolderAttribute = 0x10;
    Names out;
    for (const std::string& path : files.list(kFolder)) {
        std::string name = path.substr(kFolder.size()), data;
        if (files.attributes(path) & kFolderAttribute) {
            Names inner = files.list(path + "\\");
            out.push_back(name + "/" + (inner.empty() ? "" : inner[0].substr(path.size() + 1)));
        } else {
            files.read(path, data);
            out.push_back(name + "=" + data);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Driver, ShiftsSwapsAndRotationsApplyWholeAndUndo) {
    for (const OrderCase& c : kOrderCases) {
        ProgramFixture f;
        // Made in name order, which is the order Windows lists them in.
        Names folders = c.folders, files = c.files;
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        for (const std::string& name : folders) f.files.addFile(kFolder + name + "\\" + name + ".in", "in");
        for (const std::string& name : files) f.files.addFile(kFolder + name, name);
        f.run([&](Runtime& r) { playOrderCase(r, c, kFolder, [&f] { return folderContents(f.files); }); });
    }
}

// Files in memory that, like a real file system, take no name longer than
// 255 bytes, and where a rename out of a temporary name ("~vel...") to one of
// `refused` is denied, as it would be if another program held the way there.
class StubbornFiles : public vel::headless::MemoryFiles {
public:
    std::vector<std::string> deny;
    bool rename(const std::string& from, const std::string& to) override {
        const std::string source = from.substr(from.rfind('\\') + 1), target = to.substr(to.rfind('\\') + 1);
        if (target.size() > 255) return refused(vel::kSysPathTooLong);
        if (source.rfind("~vel", 0) == 0 && std::count(deny.begin(), deny.end(), target))
            return refused(vel::kSysAccessDenied);
        return MemoryFiles::rename(from, to);
    }
};

TEST(Driver, AFileNeverEndsUnderATemporaryNameTheRecordDoesNotHold) {
    const std::string longName = "a" + std::string(246, 'x') + ".txt", longUpper = "A" + longName.substr(1);
    Names crowded = {"a.txt"};
    for (int n = 1; n <= 100; ++n) crowded.push_back("~vel" + std::to_string(n) + "~a.txt");
    struct Case {
        const char* what;
        Names files, folders;
        std::string radio;
        std::vector<std::pair<const char*, std::string>> boxes;
        Names refused;
        std::string applied;
        Names after;  // sorted
    } cases[] = {
        {"a change of case whose second rename fails goes back",
         {"a.txt"},
         {},
         "单选框1",
         {{"编辑框1", "a"}, {"编辑框2", "A"}},
         {"A.txt"},
         "改名: 成功 0 个, 未改名 1 个(拒绝访问 1): a.txt → A.txt 拒绝访问",
         {"a.txt"}},
        {"a change of case that can neither go on nor back stays where the record says",
         {"a.txt"},
         {},
         "单选框1",
         {{"编辑框1", "a"}, {"编辑框2", "A"}},
         {"A.txt", "a.txt"},
         "改名: 成功 0 个, 未改名 1 个(拒绝访问 1): a.txt → A.txt 拒绝访问",
         {"~vel1~a.txt"}},
        // The folder 2 is numbered 1 and goes aside; the file 1 takes 2.
        {"a swap whose last rename can neither go on nor back",
         {"1"},
         {"2"},
         "单选框4",
         {{"编辑框6", ""}},
         {"1", "2"},
         "改名: 成功 1 个, 未改名 1 个(拒绝访问 1): 2 → 1 拒绝访问",
         {"2", "~vel1~2"}},
        // Regression: "~vel1~" in front made a name of 257 bytes, which no
        // file system takes, so the case of such a name could never change.
        {"a change of case of a name of 251 bytes",
         {longName},
         {},
         "单选框1",
         {{"编辑框1", "a"}, {"编辑框2", "A"}},
         {},
         "改名: 成功 1 个",
         {longUpper}},
        {"a change of case with every temporary name taken",
         crowded,
         {},
         "单选框1",
         {{"编辑框1", "a.txt"}, {"编辑框2", "A.txt"}},
         {},
         "改名: 成功 0 个, 未改名 1 个(没有空闲的临时名 1): a.txt → A.txt 没有空闲的临时名",
         crowded},
    };
    for (Case& c : cases) {
        BasicProgramFixture<StubbornFiles> f;
        for (const std::string& name : c.folders) f.files.addFile(kFolder + name + "\\" + name + ".in");
        for (const std::string& name : c.files) f.files.addFile(kFolder + name);
        f.files.deny = c.refused;
        auto sortedNames = [&f] {
            Names names = f.names();
            std::sort(names.begin(), names.end());
            return names;
        };
        Names before = sortedNames();
        std::sort(c.after.begin(), c.after.end());
        f.run([&](Runtime& r) {
            r.chooseItem(0, "组合框1", 0);  // 文件文件夹: folders first
            r.pickFolder(kFolder);
            // Every row but the temporary names already there.
            std::vector<int32_t> rows;
            const auto& listed = r.control(0, kFileList).rows();
            for (size_t i = 0; i < listed.size(); ++i)
                if (listed[i][0].rfind("~vel", 0) != 0) rows.push_back(static_cast<int32_t>(i));
            r.selectRows(rows);
            r.click(0, c.radio.c_str());
            for (const auto& [box, text] : c.boxes) r.typeText(0, box, text);
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮4");
            EXPECT_EQ(r.control(0, "状态条1").parts[2], c.applied) << c.what;
            EXPECT_EQ(sortedNames(), c.after) << c.what;
            f.files.deny.clear();
            r.click(0, "按钮6");
            EXPECT_EQ(sortedNames(), before) << c.what << ": after undo";
        });
    }
}

}  // namespace

// Names as Windows hands over names GBK cannot spell carry a "?" for each
// such character (가.txt reads "?.txt"). Every run leaves them as they are,
// and says why with the real reason, not
// as if the user had typed a bad name; a bad name of the user's still is one.
TEST(Driver, NamesGbkCannotSpellAreLeftAloneWithTheirReason) {
    ProgramFixture f;
    for (const char* name : {"?.txt", "a.txt", "a?b.txt"}) f.files.addFile(kFolder + name);
    f.run([](Runtime& r) {
        prepare(r, {0, 1, 2}, "a", "x");
        r.click(0, "按钮3");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "预览: 将改名 1 个, 不能改名 2 个(名称含GBK无法显示的字符 2): ?.txt → ?.txt 名称含GBK无法显示的字符");
        r.click(0, "按钮4");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "改名: 成功 1 个, 未改名 2 个(名称含GBK无法显示的字符 2): ?.txt → ?.txt 名称含GBK无法显示的字符");

        prepare(r, {1}, "x.", "?.");
        r.click(0, "按钮3");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "预览: 将改名 0 个, 不能改名 1 个(名称不合法 1): x.txt → ?.txt 名称不合法");

        // A type that renames nothing: 属性修改 as the page starts.
        r.selectRows({0, 2});
        r.click(0, "单选框3");
        r.click(0, "按钮4");
        EXPECT_NE(r.control(0, "状态条1").parts[2].find("未完成 2 个: ?.txt 名称含GBK无法显示的字符"),
                  std::string::npos)
            << r.control(0, "状态条1").parts[2];
    });
    EXPECT_EQ(f.names(), (Names{"?.txt", "x.txt", "a?b.txt"}));
}
