// The rules of 大小写修改, 批量序号 and 插入/删除 as tables, and the numbers
// their boxes hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "rename/rules.h"

namespace {

using namespace vel::rename;

// Double-byte characters whose trail byte is an ASCII letter.
const std::string kTrailA = "\x81\x41";  // trail byte "A"
// These trail bytes fall in the ASCII letter ranges. The case rules below must leave them
// unchanged.
const std::string kTraila = "\x81\x61";  // trail byte "a"
const std::string kTrailz = "\x81\x7A";  // trail byte "z"
// The notice caseName is expected to return when Capitalise meets a first character that is not an
// ASCII letter.
const char kNoLetter[] = "首字不是英文字母，无法应用修改!";

// Surrounding spaces and a leading sign are accepted. Any other character, an inner space or a
// lone sign gives 0. Values past the int32 range clamp to its maximum or minimum.
TEST(BoxNumber, Table) {
    struct Case {
        std::string text;
        int32_t value;
    } cases[] = {
        {"1", 1},
        {"42", 42},
        {" 7 ", 7},
        {"-3", -3},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"5abc", 0},
        {"-", 0},
        {"1 2", 0},
        {"0", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"１", 0},  // a full-width digit is no digit
    };
    for (const Case& c : cases) EXPECT_EQ(boxNumber(c.text), c.value) << "\"" << c.text << "\"";
}

// The main rule applies before the last dot and the extension rule after it. With no dot, the main
// rule covers the whole name and no dot or new extension is added. For Capitalise, a first
// character that is not a letter sets the notice and keeps the main part, but the extension rule
// still runs.
TEST(CaseRule, Table) {
    using R = CaseRule;
    struct Case {
        const char* what;
        R main, extension;
        std::string newExtension, name, expected;
        // When true, row.notice must equal kNoLetter; otherwise it must be empty.
        bool notice;
    } cases[] = {
        {"capitalise", R::Capitalise, R::Keep, "", "hello world.txt", "Hello world.txt", false},
        {"capitalise an upper first letter: no message", R::Capitalise, R::Keep, "", "HELLO.txt", "HELLO.txt", false},
        {"capitalise a digit: message, name kept", R::Capitalise, R::Keep, "", "1abc.txt", "1abc.txt", true},
        {"capitalise an empty main part", R::Capitalise, R::Keep, "", ".bashrc", ".bashrc", true},
        {"capitalise a Chinese first character", R::Capitalise, R::Upper, "", "中a.txt", "中a.TXT", true},
        {"capitalise never the trail of the first character", R::Capitalise, R::Keep, "", kTraila + "b.txt",
         kTraila + "b.txt", true},
        {"the extension rule still runs after the message", R::Capitalise, R::Lower, "", "_x.TXT", "_x.txt", true},
        {"upper main, lower extension", R::Upper, R::Lower, "", "Read Me.TXT", "READ ME.txt", false},
        {"signs and digits stay", R::Lower, R::Lower, "", "a_[B]9.TXT", "a_[b]9.txt", false},
        {"several dots, main upper", R::Upper, R::Keep, "", "my.photo.JPG", "MY.PHOTO.JPG", false},
        {"several dots, extension lower", R::Keep, R::Lower, "", "my.photo.JPG", "my.photo.jpg", false},
        {"new extension", R::Keep, R::NewExtension, "gif", "report.doc.txt", "report.doc.gif", false},
        {"new extension empty", R::Keep, R::NewExtension, "", "a.txt", "a.", false},
        {"new extension typed with its dot", R::Keep, R::NewExtension, ".jpg", "a.txt", "a..jpg", false},
        {"trail bytes in the letter ranges upper", R::Upper, R::Upper, "",
         "x" + kTraila + kTrailz + "." + kTraila + "b", "X" + kTraila + kTrailz + "." + kTraila + "B", false},
        {"trail bytes in the letter ranges lower", R::Lower, R::Lower, "", "X" + kTrailA + "." + kTrailA + "B",
         "x" + kTrailA + "." + kTrailA + "b", false},
        {"both kept", R::Keep, R::Keep, "", "Mixed.Case", "Mixed.Case", false},
        {"no dot: the main rule on the whole name, no dot added", R::Upper, R::Lower, "", "readme", "README", false},
        {"no dot: no new extension either", R::Keep, R::NewExtension, "gif", "Makefile", "Makefile", false},
        {"no dot, capitalised", R::Capitalise, R::NewExtension, "gif", "folder", "Folder", false},
        {"a lone lead byte at the end", R::Upper, R::Keep, "", "a\xD6", "A\xD6", false},
    };
    for (const Case& c : cases) {
        // The options are given as main rule, extension rule, then new extension text.
        RowName row = caseName({c.main, c.extension, c.newExtension}, c.name);
        EXPECT_EQ(row.name, c.expected) << c.what;
        EXPECT_EQ(row.notice, c.notice ? kNoLetter : "") << c.what;
    }
}

// numberText pads with leading zeros up to the width and never cuts digits. For example, 1000 at
// width 3 stays "1000", and widths 0 and 1 add no padding.
TEST(SequenceNumber, Table) {
    struct Case {
        int64_t value;
        int32_t width;
        std::string text;
    } cases[] = {
        {1, 3, "001"},
        {999, 3, "999"},
        {1000, 3, "1000"},
        {1200, 3, "1200"},
        {12, 1, "12"},
        {7, 0, "7"},
        {6, 2, "06"},
        {1, 9, "000000001"},
        {3000000000LL, 9, "3000000000"},  // past the 32-bit range, still counted
    };
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value, c.width), c.text) << c.value << " width " << c.width;

    // The width is the byte length of the style text, whatever its characters. It is capped at
    // kMaxSequenceWidth, as the thirteen-byte style shows, and "中文" counts as two bytes per
    // character.
    EXPECT_EQ(sequenceWidth("001"), 3);
    EXPECT_EQ(sequenceWidth("abcd"), 4);  // a typed style counts by its length
    EXPECT_EQ(sequenceWidth(""), 0);
    EXPECT_EQ(sequenceWidth("0000000000001"), kMaxSequenceWidth);
    EXPECT_EQ(sequenceWidth("中文"), 4);  // bytes
    // Offered styles run from width 1 to width 9.
    EXPECT_EQ(sequenceStyles(), (std::vector<std::string>{"1", "01", "001", "0001", "00001", "000001", "0000001",
                                                          "00000001", "000000001"}));
}

// sequenceName gives the main name followed by 1 + index × increment, padded to the width, then
// the extension. For example, with increment 5 and width 2, rows 0 to 3 give 01, 06, 11 and 16. A
// folder row gets no extension even when its name has a dot, while a file whose own extension is
// 文件夹 keeps it.
TEST(SequenceRule, Table) {
    struct Row {
        std::string name, type;
    };
    struct Case {
        const char* what;
        const char* mainName;
        int32_t increment, width;
        std::vector<Row> rows;
        std::vector<std::string> expected;
    } cases[] = {
        {"pic, 001",
         "pic",
         1,
         3,
         {{"a.jpg", "jpg"}, {"b.jpg", "jpg"}, {"c.txt", "txt"}},
         {"pic001.jpg", "pic002.jpg", "pic003.txt"}},
        {"01 by 5",
         "",
         5,
         2,
         {{"a.a", "a"}, {"b.a", "a"}, {"c.a", "a"}, {"d.a", "a"}},
         {"01.a", "06.a", "11.a", "16.a"}},
        {"abcd gives four digits", "x", 1, sequenceWidth("abcd"), {{"a.b", "b"}, {"c.b", "b"}}, {"x0001.b", "x0002.b"}},
        {"empty main name", "", 1, 1, {{"x.jpg", "jpg"}}, {"1.jpg"}},
        {"folder row gets no extension", "d", 1, 1, {{"photos", "文件夹"}, {"my.photos", "文件夹"}}, {"d1", "d2"}},
        {"a file of type 文件夹 keeps it", "d", 1, 1, {{"x.文件夹", "文件夹"}}, {"d1.文件夹"}},
        {"a file without a dot gets no trailing dot", "f", 1, 2, {{"Makefile", ""}}, {"f01"}},
        {"several dots keep only the last part", "n", 1, 1, {{"a.tar.gz", "gz"}}, {"n1.gz"}},
    };
    for (const Case& c : cases) {
        SequenceOptions options{c.mainName, c.increment, c.width};
        std::vector<std::string> names;
        for (size_t i = 0; i < c.rows.size(); ++i)
            names.push_back(sequenceName(options, c.rows[i].name, c.rows[i].type, static_cast<int32_t>(i)));
        EXPECT_EQ(names, c.expected) << c.what;
    }
}

// The number is counted in 64 bits. At increment 1, index 999 gives 1000, past width 3. At
// increment 2147483647, index 2 gives 2 × 2147483647 + 1 = 4294967295. Index 2147483647 gives
// 2147483647² + 1 = 4611686014132420610.
TEST(SequenceRule, CountsPastTheWidthAndNeverWraps) {
    SequenceOptions three{"p", 1, 3};
    EXPECT_EQ(sequenceName(three, "a.t", "t", 998), "p999.t");
    EXPECT_EQ(sequenceName(three, "a.t", "t", 999), "p1000.t");
    EXPECT_EQ(sequenceName(three, "a.t", "t", 1199), "p1200.t");
    // Regression guard: with a 32-bit counter the largest increment wrapped
    // into negative numbers on the third row.
    const int32_t big = std::numeric_limits<int32_t>::max();
    SequenceOptions huge{"", big, 1};
    EXPECT_EQ(sequenceName(huge, "a.t", "t", 2), "4294967295.t");
    EXPECT_EQ(sequenceName(huge, "a.t", "t", big), "4611686014132420610.t");
}

// The arguments are main name, increment and width. Each example shows six numbered .txt names; at
// width 0 they are unpadded.
TEST(SequenceExample, Texts) {
    EXPECT_EQ(sequenceExample("", 1, 0), "例子: 1.txt , 2.txt , 3.txt , 4.txt , 5.txt , 6.txt , ......");
    EXPECT_EQ(sequenceExample("pic", 2, 3),
              "例子: pic001.txt , pic003.txt , pic005.txt , pic007.txt , pic009.txt , pic011.txt , ......");
    EXPECT_EQ(sequenceExample("pic", 2, 0),
              "例子: pic1.txt , pic3.txt , pic5.txt , pic7.txt , pic9.txt , pic11.txt , ......");
}

// Positions are 1-based byte positions. Inserting at p puts the text before byte p, with p ≤ 0
// going in front and anything past the end appending. Deleting removes count bytes starting at p,
// clipped to the name: at position 0, count 2 covers bytes 0 and 1, so only byte 1 goes. A count
// of 0 or less removes nothing.
TEST(InsertDeleteRule, Table) {
    struct Case {
        const char* what;
        bool insert;
        int32_t position;
        const char* text;
        int32_t count;
        const char* name;
        std::string expected;
        // A split character is reported through splitsCharacter while the broken bytes are still
        // returned as the name.
        bool splits = false;  // the row is to keep its old name
    } cases[] = {
        {"insert in front", true, 1, "new_", 0, "a.txt", "new_a.txt"},
        {"insert between two Chinese characters", true, 3, "X", 0, "我们.txt", "我X们.txt"},
        {"insert at L + 1 appends", true, 6, "X", 0, "a.txt", "a.txtX"},
        {"insert nothing", true, 2, "", 0, "a.txt", "a.txt"},
        {"insert nothing inside a character", true, 2, "", 0, "我们", "我们"},
        {"insert before the extension's dot", true, 2, "X", 0, "a.txt", "aX.txt"},
        {"insert at 0 goes in front", true, 0, "X", 0, "a.txt", "Xa.txt"},
        {"insert below 0 goes in front", true, -7, "X", 0, "a.txt", "Xa.txt"},
        {"insert past the end appends", true, 99, "X", 0, "a.txt", "a.txtX"},
        {"insert splitting a character", true, 2, "X", 0, "我们",
         "\xCE"
         "X"
         "\xD2"
         "们",
         true},
        // CE 58 and D2 41 are characters too: the name check cannot tell.
        {"insert splitting a character into other characters", true, 2, "X", 0, "我A.txt",
         "\xCE"
         "X"
         "\xD2"
         "A.txt",
         true},
        {"insert after a trail byte that is \\", true, 3, "X", 0, "運.txt", "運X.txt"},
        {"delete the first two", false, 1, "", 2, "01song.mp3", "song.mp3"},
        {"delete a Chinese character", false, 3, "", 2, "我们.txt", "我.txt"},
        {"delete the dot", false, 2, "", 1, "a.txt", "atxt"},
        {"delete past the end removes what exists", false, 4, "", 10, "a.txt", "a.t"},
        {"delete from past the end removes nothing", false, 6, "", 1, "a.txt", "a.txt"},
        {"delete from 0 removes only byte 1", false, 0, "", 2, "a.txt", ".txt"},
        {"delete a count of 0", false, 1, "", 0, "a.txt", "a.txt"},
        {"delete a negative count", false, 1, "", -3, "a.txt", "a.txt"},
        {"delete everything", false, 1, "", 5, "a.txt", ""},
        {"delete half a character", false, 2, "", 1, "我们",
         "\xCE"
         "们",
         true},
        {"delete the first half of a character", false, 1, "", 1, "我们", "\xD2们", true},
        {"delete from inside a character into the next", false, 2, "", 2, "我们",
         "\xCE"
         "\xC7",
         true},
        {"delete one byte inside a character beside letters", false, 2, "", 1, "我AB.txt",
         "\xCE"
         "AB.txt",
         true},
        {"delete to the end from inside a character", false, 2, "", 99, "我", "\xCE", true},
        {"delete with the largest count", false, 2, "", std::numeric_limits<int32_t>::max(), "a.txt", "a"},
    };
    for (const Case& c : cases) {
        InsertDeleteOptions options{c.insert, c.position, c.text, c.count};
        // Options are given as insert flag, position, text and count.
        vel::rename::RowName made = insertDeleteName(options, c.name);
        EXPECT_EQ(made.name, c.expected) << c.what;
        EXPECT_EQ(made.splitsCharacter, c.splits) << c.what;
    }
}

}  // namespace
