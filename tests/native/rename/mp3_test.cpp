// mp3更名: the name rule as a table, the order the tag versions are read in,
// and the change type through the whole program over tagged files in memory.
#include <gtest/gtest.h>

#include "rename/rules.h"
#include "tests/native/id3/tags.h"
#include "tests/native/rename/program_fixture.h"

namespace {

using namespace vel::testing;
using namespace vel::id3::test;
using vel::headless::Runtime;
using vel::rename::Mp3Options;
using vel::rename::Mp3Tag;
using Names = std::vector<std::string>;

// The rule picks the order: 0 gives the title alone, 1 gives artist-title and 2 gives
// title-artist. -1 behaves as 2. The trim option removes only leading spaces, and an empty artist
// still leaves its "-".
TEST(Mp3Name, Table) {
    struct Case {
        const char* what;
        int32_t rule;
        bool trim;
        Mp3Tag tag;
        const char* expected;
    } cases[] = {
        {"标题", 0, false, {"Song", "Singer"}, "Song.mp3"},
        {"歌手-标题", 1, false, {"Song", "Singer"}, "Singer-Song.mp3"},
        {"标题-歌手", 2, false, {"Song", "Singer"}, "Song-Singer.mp3"},
        {"no item chosen is 标题-歌手", -1, false, {"Song", "Singer"}, "Song-Singer.mp3"},
        {"an empty artist stays empty", 2, false, {"Song", ""}, "Song-.mp3"},
        {"an empty artist first", 1, false, {"Song", ""}, "-Song.mp3"},
        {"leading spaces go", 0, true, {"  My Song", ""}, "My Song.mp3"},
        {"spaces before .mp3 stay", 0, true, {"My Song  ", ""}, "My Song  .mp3"},
        {"spaces at the joint stay", 1, true, {"Song ", " Singer "}, "Singer -Song .mp3"},
        {"not ticked keeps them", 0, false, {"  My Song", ""}, "  My Song.mp3"},
        {"a full-width space is a character", 0, true, {"\xA1\xA1Song", ""}, "\xA1\xA1Song.mp3"},
        {"GBK texts", 1, false, {"中文", "歌手"}, "歌手-中文.mp3"},
        {"characters a name cannot hold are kept for the check", 0, false, {"AC\\DC?", ""}, "AC\\DC?.mp3"},
    };
    // Every row of the table yields a name; none is skipped.
    for (const Case& c : cases) {
        vel::rename::RowName made = vel::rename::mp3Name(Mp3Options{c.rule, c.trim}, c.tag);
        EXPECT_FALSE(made.skip) << c.what;
        EXPECT_EQ(made.name, c.expected) << c.what;
    }
    // An empty title makes the row skip even when an artist is present.
    EXPECT_TRUE(vel::rename::mp3Name(Mp3Options{0, true}, {"", "Singer"}).skip);
    // A title of spaces alone, with 去除空格 ticked, made ".mp3" (or
    // "Singer-   .mp3"): it counts as no title.
    for (int32_t rule : {0, 1, 2}) EXPECT_TRUE(vel::rename::mp3Name(Mp3Options{rule, true}, {"   ", "Singer"}).skip);
    // Without trimming, spaces alone are a title, so the name is "   .mp3".
    EXPECT_EQ(vel::rename::mp3Name(Mp3Options{0, false}, {"   ", ""}).name, "   .mp3") << "untrimmed, it is a title";
}

// chooseTag always reads v1 first. It reads v2 only when the v1 title is empty, and then it takes
// both fields from v2, as the third case shows with an empty title.
TEST(Mp3Tag, VersionTwoOnlyWhenTheVersionOneTitleIsEmpty) {
    struct Case {
        const char* what;
        Mp3Tag v1, v2;
        bool v2Read;
        Mp3Tag expected;
    } cases[] = {
        {"v1 title wins, its empty artist too", {"One", ""}, {"Two", "Artist2"}, false, {"One", ""}},
        {"no v1 title: v2, title and artist", {"", "Artist1"}, {"Two", "Artist2"}, true, {"Two", "Artist2"}},
        {"neither: no title", {"", ""}, {"", "Artist2"}, true, {"", "Artist2"}},
    };
    for (const Case& c : cases) {
        // Each reader call is logged as "version:path", so the order and the number of reads can
        // both be checked.
        std::vector<std::string> reads;
        // Builds a reader that returns a fixed tag and logs the call; `tag` is captured by value
        // so that each reader keeps its own tag.
        auto reader = [&reads](const char* version, Mp3Tag tag) {
            return [&reads, version, tag](const std::string& path) {
                reads.push_back(version + (":" + path));
                return tag;
            };
        };
        Mp3Tag tag = vel::rename::chooseTag("C:\\d\\a.mp3", reader("v1", c.v1), reader("v2", c.v2));
        EXPECT_EQ(tag.title, c.expected.title) << c.what;
        EXPECT_EQ(tag.artist, c.expected.artist) << c.what;
        Names expectedReads{"v1:C:\\d\\a.mp3"};
        if (c.v2Read) expectedReads.push_back("v2:C:\\d\\a.mp3");
        EXPECT_EQ(reads, expectedReads) << c.what;
    }
}

// ---- through the program ----

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }
// Each test file is built from these 600 bytes with a tag before or after them.
const Bytes kAudio(600, 0x55);  // stands for the frames; no tag reader looks at it

// The v1 tag is appended after the audio bytes.
std::string v1File(const std::string& title, const std::string& artist) {
    return str(kAudio + v1Tag(bytes(title), bytes(artist), "Album", "2006", "", 3, 17));
}
// Title and artist go in TIT2 and TPE1 frames with text encoding 0, followed by 64 zero bytes, and
// the tag goes in front of the audio.
std::string v23File(const std::string& title, const std::string& artist) {
    Bytes body = frame23("TIT2", text(0, title)) + frame23("TPE1", text(0, artist));
    return str(tag(3, 0, body + Bytes(64, 0)) + kAudio);
}

struct Mp3Fixture : ProgramFixture {
    // Lists kFolder with every file shown, chooses mp3更名 and its rule.
    static void prepareMp3(Runtime& r, const std::vector<int32_t>& rows, int32_t rule, bool trim) {
        r.pickFolder(kFolder);
        r.click(0, "单选框14");
        r.chooseItem(0, "组合框1", 1);  // 所有文件: the rule runs on any row
        r.chooseItem(0, "组合框5", rule);
        // A click toggles 选择框8, so it is clicked only when the current state differs from the
        // wanted one.
        if (r.control(0, "选择框8").checked != trim) r.click(0, "选择框8");
        r.selectRows(rows);
    }
};

TEST(Mp3Naming, PreviewShowsTheNamesAndSkipsFilesWithoutATitle) {
    Mp3Fixture f;
    f.files.addFile(kFolder + "01.mp3", v1File("Song", "Singer"));
    f.files.addFile(kFolder + "02.mp3", v23File("V2 Song", "V2 Singer"));  // only a v2 tag
    f.files.addFile(kFolder + "03.mp3", str(kAudio));                      // no tag
    f.files.addFile(kFolder + "04.txt", v1File("Text", "Writer"));         // any extension
    // A v1 tag with a title hides the v2 one; its empty artist is used.
    f.files.addFile(kFolder + "05.mp3", v23File("Hidden", "Hidden") + v1File("Front", ""));
    f.run([](Runtime& r) {
        Mp3Fixture::prepareMp3(r, {0, 1, 2, 3, 4}, 1, true);
        // The cell of the untagged 03.mp3 is set beforehand. A skipped row leaves its cell as it
        // was, so "kept" still shows after the preview.
        r.control(0, kFileList).model.setCell(2, 1, "kept");
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());
        EXPECT_EQ(column(r, 1),
                  (Names{"Singer-Song.mp3", "V2 Singer-V2 Song.mp3", "kept", "Writer-Text.mp3", "-Front.mp3"}));
        // Four rows get a name, and 03.mp3 has no tag and no title.
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "预览: 将改名 4 个");
    });
    EXPECT_EQ(f.names(), (Names{"01.mp3", "02.mp3", "03.mp3", "04.txt", "05.mp3"}));
}

TEST(Mp3Naming, ApplyRenamesAndRecordsAndUndoRestores) {
    Mp3Fixture f;
    f.files.addFile(kFolder + "01.mp3", v1File("Song", "Singer"));
    f.files.addFile(kFolder + "02.mp3", v23File("中文", "歌手"));  // GBK in encoding 0
    f.files.addFile(kFolder + "03.mp3", str(kAudio));
    f.run([](Runtime& r) {
        Mp3Fixture::prepareMp3(r, {0, 1, 2}, 2, false);
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 2 个");
    });
    // 03.mp3 has no tag, so it keeps its name and is left out of the record.
    EXPECT_EQ(f.names(), (Names{"Song-Singer.mp3", "中文-歌手.mp3", "03.mp3"}));
    EXPECT_EQ(f.record(), kFolder + "\r\n01.mp3=Song-Singer.mp3\r\n02.mp3=中文-歌手.mp3\r\n");
    // A second run of the program lists the folder again and undoes from the record that the first
    // run left.
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
    });
    EXPECT_EQ(f.names(), (Names{"01.mp3", "02.mp3", "03.mp3"}));
}

// A tag is text from anywhere: "\" in it must never move the file into
// another folder, and "?" must never reach the disk.
TEST(Mp3Naming, NamesATagCannotGiveAreRefusedAndReported) {
    // 01.mp3 would make "AC\-DC.mp3", which would reach into the folder AC, and 02.mp3 would make
    // "-Why?.mp3". Both are refused as 名称不合法. 03 and 04 both make "-Same.mp3", so only the first
    // takes it and the second counts as 重名.
    Mp3Fixture f;
    f.files.addFolder("C:\\d\\AC");
    f.files.addFile(kFolder + "01.mp3", v1File("DC", "AC\\"));
    f.files.addFile(kFolder + "02.mp3", v1File("Why?", ""));
    f.files.addFile(kFolder + "03.mp3", v1File("Same", ""));
    f.files.addFile(kFolder + "04.mp3", v1File("Same", ""));
    f.run([](Runtime& r) {
        Mp3Fixture::prepareMp3(r, {0, 1, 2, 3}, 1, false);
        r.click(0, "按钮3");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "预览: 将改名 1 个, 不能改名 3 个(重名 1, 名称不合法 2): 01.mp3 → AC\\-DC.mp3 名称不合法");
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(r.control(0, "状态条1").parts[2],
                  "改名: 成功 1 个, 未改名 3 个(重名 1, 名称不合法 2): 01.mp3 → AC\\-DC.mp3 名称不合法");
    });
    EXPECT_EQ(filesBelow(f.files, kFolder), (Names{"-Same.mp3", "01.mp3", "02.mp3", "04.mp3"}));
    // The folder AC stays empty, so nothing was moved into it.
    EXPECT_EQ(f.names("C:\\d\\AC\\"), Names{});
}

TEST(Mp3Play, DoubleClickPlaysOnlyUnderMp3Naming) {
    Mp3Fixture f;
    f.files.addFile(kFolder + "a.mp3", v1File("Song", ""));
    f.files.addFile(kFolder + "b.mp3");
    f.run([](Runtime& r) {
        r.pickFolder(kFolder);
        r.selectRows({1});
        // Under 替换字符 the double-click plays nothing.
        r.fire(0, kFileList, vel::kEvDoubleClick, {3, {10, 20, 0}});
        EXPECT_TRUE(r.played().empty()) << "替换字符 is chosen";
        r.click(0, "单选框14");
        r.selectRows({1});
        r.fire(0, kFileList, vel::kEvDoubleClick, {3, {10, 20, 0}});
        EXPECT_EQ(r.played(), Names{kFolder + "b.mp3"});
        // Row 1 is still selected, but with no current row nothing plays, so play follows
        // currentRow.
        r.control(0, kFileList).currentRow = -1;
        r.fire(0, kFileList, vel::kEvDoubleClick, {3, {10, 20, 0}});
        EXPECT_EQ(r.played().size(), 1u) << "no current row";
    });
}

}  // namespace
