// 大小写修改, 批量序号 and 插入/删除 through the whole program: their pages
// read by the driver, preview and apply over files kept in memory, the case
// message, and the sequence page's style list and example.
#include <gtest/gtest.h>

#include "tests/native/rename/program_fixture.h"

namespace {

using namespace vel::testing;
using vel::headless::Runtime;
using Names = std::vector<std::string>;

// Compared exactly with each message shown when a row has no English letter at the front under
// 首字母大写, one message per such row in the preview and again in the apply.
const std::string kNoLetter = "首字不是英文字母，无法应用修改!";
// The example label's text as the page starts. The SequencePage tests expect it again whenever the
// list is refilled or the increment goes back to 1.
const std::string kStartExample = "例子: 1.txt , 2.txt , 3.txt , 4.txt , 5.txt , 6.txt , ......";

// The third part of 状态条1 carries the preview and apply summaries that these tests compare.
std::string info(Runtime& r) { return r.control(0, "状态条1").parts[2]; }

// The Yes answer is queued before the click because the confirmation box is shown during the click
// itself.
void applyNow(Runtime& r) {
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮4");
}

TEST(CaseType, PreviewAndApplyWithTheMessageForEveryRowWithoutALetter) {
    ProgramFixture f;
    for (const char* name : {"hello world.txt", "1abc.TXT", "中文.Txt", "README"}) f.files.addFile(kFolder + name);
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({0, 1, 2, 3});
        r.click(0, "单选框2");
        r.click(0, "单选框13");  // 首字母大写
        r.click(0, "单选框11");  // extension lower
        r.click(0, "按钮3");
        const Names previewed = {"Hello world.txt", "1abc.txt", "中文.txt", "README"};
        EXPECT_EQ(column(r, 1), previewed);
        // 1abc.TXT and 中文.Txt give the two messages. README already starts with an upper-case
        // letter, so it gives none.
        ASSERT_EQ(r.shown().size(), 2u) << "one message per row without a leading letter";
        for (const auto& shown : r.shown()) {
            EXPECT_EQ(shown.text, kNoLetter);
            EXPECT_EQ(shown.flags, vel::kMbOk | vel::kMbIconError);
        }
        applyNow(r);
        // The confirmation, then the same two messages again.
        ASSERT_EQ(r.shown().size(), 5u);
        EXPECT_EQ(r.shown()[3].text, kNoLetter);
        EXPECT_EQ(r.shown()[4].text, kNoLetter);
        // The message does not stop the extension change, so 1abc.TXT and 中文.Txt still count as
        // renamed. README has nothing to change.
        EXPECT_EQ(info(r), "改名: 成功 3 个, 名称不变 1 个");
    });
    EXPECT_EQ(f.names(), (Names{"Hello world.txt", "1abc.txt", "中文.txt", "README"}));
}

// Only the text after the last dot is the extension. "report.doc.txt" becomes "REPORT.DOC" plus
// "md", and "noext" gains no extension.
TEST(CaseType, NewExtensionFromTheTypedComboText) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\report.doc.txt");
    f.files.addFile("C:\\d\\noext");
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({0, 1});
        r.click(0, "单选框2");
        r.click(0, "单选框7");   // main upper
        r.click(0, "单选框12");  // 新后缀名
        r.typeText(0, "组合框2", "md");
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{"REPORT.DOC.md", "NOEXT"}));
        EXPECT_TRUE(r.shown().empty());
    });
}

TEST(SequenceType, NumbersFoldersAndFilesWithoutExtensionAndUndoes) {
    ProgramFixture f;
    f.files.addFolder("C:\\d\\photos");
    for (const char* name : {"a.jpg", "b.jpg", "c.txt", "Makefile"}) f.files.addFile(kFolder + name);
    f.run([&f](Runtime& r) {
        // This is chosen before the folder is picked so that the listing already holds the folder
        // row, which comes first.
        r.chooseItem(0, "组合框1", 0);  // 文件文件夹: the folder row first
        r.pickFolder(kFolder);
        ASSERT_EQ(column(r, 0), (Names{"photos", "a.jpg", "b.jpg", "c.txt", "Makefile"}));
        // No rows are selected by hand, yet all five rows are renamed after this click.
        r.click(0, "按钮1");
        r.click(0, "单选框4");
        r.typeText(0, "编辑框6", "pic");
        r.typeText(0, "编辑框5", "2");
        r.chooseItem(0, "组合框4", 2);  // "001"
        // With an increment of 2 the numbers run 1, 3, 5, 7, 9, padded to three digits. The folder
        // and Makefile take no extension.
        const Names named = {"pic001", "pic003.jpg", "pic005.jpg", "pic007.txt", "pic009"};
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), named);
        // The counter starts again at 1 in the apply.
        applyNow(r);
        EXPECT_EQ(info(r), "改名: 成功 5 个");
        EXPECT_EQ(f.names(), (Names{"pic001", "pic003.jpg", "pic005.jpg", "pic007.txt", "pic009"}));
        // Undo puts every name from the record back, so the names checked after the run are the
        // originals.
        r.click(0, "按钮6");
        EXPECT_EQ(info(r), "撤消: 恢复 5 个");
    });
    EXPECT_EQ(f.names(), (Names{"photos", "a.jpg", "b.jpg", "c.txt", "Makefile"}));
}

TEST(SequenceType, ATypedStyleCountsByItsLength) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\x.png");
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({0});
        r.click(0, "单选框4");
        // A style typed in the box counts by its length: "abcd" has four characters, so 1 becomes
        // "0001".
        r.typeText(0, "组合框4", "abcd");
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{"0001.png"}));
    });
}

TEST(SequencePage, StyleListAndExampleAfterStart) {
    ProgramFixture f;
    f.run([](Runtime& r) {
        auto& styles = r.control(0, "组合框4");
        // Nine styles, one for each width from 1 to 9 digits. The first one is current.
        EXPECT_EQ(styles.items,
                  (Names{"1", "01", "001", "0001", "00001", "000001", "0000001", "00000001", "000000001"}));
        EXPECT_EQ(styles.currentItem, 0);
        EXPECT_EQ(styles.text, "1");
        EXPECT_EQ(r.control(0, "标签9").text, kStartExample);

        // Choosing the type again refills the list: nine entries, not eighteen.
        r.chooseItem(0, "组合框4", 4);
        r.chooseItem(0, "组合框3", 0);
        EXPECT_EQ(styles.items.size(), 9u);
        EXPECT_EQ(styles.text, "1");
        EXPECT_EQ(r.control(0, "标签9").text, kStartExample);
    });
}

TEST(SequencePage, PaddedOnAStyleChoicePlainAfterAKeystroke) {
    ProgramFixture f;
    f.run([](Runtime& r) {
        r.typeText(0, "编辑框6", "pic");
        r.typeText(0, "编辑框5", "2");
        EXPECT_EQ(r.control(0, "标签9").text,
                  "例子: pic1.txt , pic3.txt , pic5.txt , pic7.txt , pic9.txt , pic11.txt , ......");
        // Choosing a style pads the example. A later keystroke in the prefix box, as below, brings
        // the plain numbers back even though the style is unchanged.
        r.chooseItem(0, "组合框4", 2);
        EXPECT_EQ(r.control(0, "标签9").text,
                  "例子: pic001.txt , pic003.txt , pic005.txt , pic007.txt , pic009.txt , pic011.txt , ......");
        r.typeText(0, "编辑框6", "pi");
        EXPECT_EQ(r.control(0, "标签9").text,
                  "例子: pi1.txt , pi3.txt , pi5.txt , pi7.txt , pi9.txt , pi11.txt , ......");
    });
}

TEST(SequencePage, TheIncrementTurnsBackIntoOne) {
    ProgramFixture f;
    f.run([](Runtime& r) {
        // Zero, empty, negative, non-numeric and partly numeric text each turn the box back to
        // "1". "3x" is not read as 3.
        for (const char* typed : {"0", "", "-4", "abc", "3x"}) {
            // A valid 7 is typed first so that each reset is a real change away from a value other
            // than 1.
            r.typeText(0, "编辑框5", "7");
            r.typeText(0, "编辑框5", typed);
            EXPECT_EQ(r.control(0, "编辑框5").text, "1") << "\"" << typed << "\"";
            EXPECT_EQ(r.control(0, "标签9").text, kStartExample) << "\"" << typed << "\"";
        }
        r.typeText(0, "编辑框5", "5");
        EXPECT_EQ(r.control(0, "编辑框5").text, "5");
    });
}

TEST(InsertDeleteType, InsertThenDeleteWithASplitCharacterRefused) {
    ProgramFixture f;
    for (const char* name : {"01song.mp3", "我们.txt"}) f.files.addFile(kFolder + name);
    f.run([&f](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({0, 1});
        r.click(0, "单选框5");
        // The position is the byte before which X goes: 3 puts it after two bytes. "01song"
        // becomes "01Xsong", and 我, which is two bytes, gets X after it.
        r.typeText(0, "编辑框7", "3");
        r.typeText(0, "编辑框9", "X");
        applyNow(r);
        EXPECT_EQ(f.names(), (Names{"01Xsong.mp3", "我X们.txt"}));

        // Delete two bytes from byte 2: the second row would lose half of 我.
        r.click(0, "单选框16");
        r.typeText(0, "编辑框8", "2");
        r.typeText(0, "编辑框10", "2");
        r.click(0, "按钮3");
        // "01Xsong.mp3" loses bytes 2 and 3, which are "1X", and becomes "0song.mp3". The column
        // still shows what the second row would become, although that row is refused.
        EXPECT_EQ(column(r, 1), (Names{"0song.mp3",
                                       "\xCE"
                                       "们.txt"}));
        EXPECT_EQ(info(r),
                  "预览: 将改名 1 个, 不能改名 1 个(会拆开汉字 1): 我X们.txt → \xCE"
                  "们.txt 会拆开汉字");
        applyNow(r);
        EXPECT_EQ(info(r),
                  "改名: 成功 1 个, 未改名 1 个(会拆开汉字 1): 我X们.txt → \xCE"
                  "们.txt 会拆开汉字");
    });
    EXPECT_EQ(f.names(), (Names{"0song.mp3", "我X们.txt"}));
}

// Regression: the bytes left of a cut character paired with their neighbours
// into other characters that pass the name check, and the files were renamed
// to them (CE 58 D2 41 for 我A with X at 2; CE 41 for 我A with byte 2 gone).
TEST(InsertDeleteType, APositionInsideACharacterRenamesNothing) {
    // `radio` picks insert or delete, and `boxes` are typed in their listed order.
    struct Case {
        const char* what;
        const char* radio;
        std::vector<std::pair<const char*, const char*>> boxes;
    } cases[] = {
        {"insert X at 2", "单选框15", {{"编辑框7", "2"}, {"编辑框9", "X"}}},
        {"delete one byte at 2", "单选框16", {{"编辑框8", "2"}, {"编辑框10", "1"}}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so every case starts from the same two files and no
        // record.
        ProgramFixture f;
        for (const char* name : {"我A.txt", "我AB.txt"}) f.files.addFile(kFolder + name);
        f.run([&c](Runtime& r) {
            r.pickFolder(kFolder);
            r.selectRows({0, 1});
            r.click(0, "单选框5");
            r.click(0, c.radio);
            for (const auto& [box, text] : c.boxes) r.typeText(0, box, text);
            r.click(0, "按钮3");
            // rfind with position 0 checks only that the summary starts with the text. The refused
            // name after the arrow is not compared.
            EXPECT_EQ(info(r).rfind("预览: 将改名 0 个, 不能改名 2 个(会拆开汉字 2): 我A.txt → ", 0), 0u)
                << c.what << ": " << info(r);
            applyNow(r);
            EXPECT_EQ(info(r).rfind("改名: 成功 0 个, 未改名 2 个(会拆开汉字 2): 我A.txt → ", 0), 0u)
                << c.what << ": " << info(r);
        });
        EXPECT_EQ(f.names(), (Names{"我A.txt", "我AB.txt"})) << c.what;
        // Nothing was renamed, so no record file is written.
        EXPECT_EQ(f.record(), "<no record>") << c.what;
    }
}

TEST(InsertDeleteType, BoxesThatAreNotNumbersReadAsZero) {
    ProgramFixture f;
    f.files.addFile("C:\\d\\a.txt");
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({0});
        r.click(0, "单选框5");
        // Text that is not a number reads as 0, which puts the insertion in front: "Xa.txt".
        r.typeText(0, "编辑框7", "two");  // 0: in front
        r.typeText(0, "编辑框9", "X");
        r.click(0, "按钮3");
        EXPECT_EQ(column(r, 1), (Names{"Xa.txt"}));
    });
}

}  // namespace
