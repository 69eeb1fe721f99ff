// The GBK text operations and the replace-characters rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rename/rules.h"
#include "text/gbk.h"

namespace {

// 運 is DF 5C in GBK: its trail byte is "\". 中文 is D6 D0 CE C4, and D0 CE
// (the trail of 中 and the lead of 文) is 形.
const std::string kYun = "運";

TEST(ReplaceAll, Table) {
    struct Case {
        const char* what;
        std::string name, find, with, expected;
    } cases[] = {
        {"every occurrence", "a.txt.txt", "txt", "doc", "a.doc.doc"},
        {"empty replacement deletes", "a_b_c.txt", "_", "", "abc.txt"},
        {"case must match", "ab.txt", "AB", "x", "ab.txt"},
        {"no overlap, no rescan", "aaaa", "aa", "a", "aa"},
        {"replacement not rescanned", "ab", "a", "aa", "aab"},
        {"extension takes part", "x.jpg", ".jpg", ".gif", "x.gif"},
        {"trail byte 5C is no backslash", kYun + ".txt", "\\", "_", kYun + ".txt"},
        {"real backslash after 運", kYun + "\\b", "\\", "_", kYun + "_b"},
        {"match may not start on a trail", kYun + "a", "\\a", "X", kYun + "a"},
        {"match may not end inside a character", kYun + "a", "\xDF", "X", kYun + "a"},
        {"形 is not inside 中文", "中文.txt", "形", "X", "中文.txt"},
        {"double-byte search", "中文文.txt", "文", "字", "中字字.txt"},
        {"empty search leaves the name", "a.txt", "", "x", "a.txt"},
        {"whole name", "a.txt", "a.txt", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vel::rename::replaceName({c.find, c.with}, c.name), c.expected) << c.what;
    }
}

TEST(GbkFind, OnlyAtCharacterBoundaries) {
    const std::string s = "a" + kYun + "\\" + kYun;  // a DF 5C 5C DF 5C
    EXPECT_EQ(vel::gbk::find(s, "\\"), 3u);
    EXPECT_EQ(vel::gbk::find(s, "\\", 4), std::string::npos);
    EXPECT_EQ(vel::gbk::find(s, kYun, 2), 4u);
    EXPECT_EQ(vel::gbk::find(s, ""), std::string::npos);
    // A lead byte as the last byte stands alone.
    EXPECT_EQ(vel::gbk::charLength("a\xDF", 1), 1u);
    EXPECT_EQ(vel::gbk::find("a\xDF", "\xDF"), 1u);
}

TEST(GbkSplit, Table) {
    struct Case {
        const char* what;
        std::string text, separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"dots", "a.b.c", ".", {"a", "b", "c"}},
        {"none", "abc", ".", {"abc"}},
        {"empty text", "", ".", {""}},
        {"empty pieces at the ends", ".a.", ".", {"", "a", ""}},
        {"trail 5C is not a separator", kYun + "\\x" + kYun, "\\", {kYun, "x" + kYun}},
        {"two-byte separator", "a\r\nb\r\n", "\r\n", {"a", "b", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(vel::gbk::split(c.text, c.separator), c.pieces) << c.what;
}

TEST(GbkHasSeparator, Table) {
    struct Case {
        std::string name;
        bool expected;
    } cases[] = {
        {"a.txt", false},
        {kYun + ".txt", false},
        {"中文" + kYun, false},
        {"a\\b", true},
        {kYun + "\\", true},
        {"a/b", true},
        {"c:x", true},
        // "/" and ":" are never trail bytes, even after a lead byte.
        {"\xDF/", true},
        {"\xDF:", true},
    };
    for (const Case& c : cases) EXPECT_EQ(vel::gbk::hasSeparator(c.name), c.expected) << c.name;
}

}  // namespace
