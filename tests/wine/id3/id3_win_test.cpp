// Code page 936 without best fit, as the ID3 parser gets it on Windows; and
// the host's stand-in converter agreeing with it on the characters the
// native tests spell.
#include <gtest/gtest.h>

#include <string>

#include "runtime/id3/id3.h"
#include "runtime/win/gbk_win.h"
#include "tests/native/id3/table_gbk.h"
#include "tests/native/id3/tags.h"

namespace {

using namespace vel::id3;
using namespace vel::id3::test;

TEST(Id3Win, NoBestFit) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"Chinese", u"中文歌手", "中文歌手"},
        {"pinyin letters GBK has", u"é ü", "\xA8\xA6 \xA8\xB9"},
        // Best fit would give "A", "ss" or "(c)": look-alikes a name check cannot see.
        {"Latin letters GBK lacks", u"Ä ß ©", "? ? ?"},
        {"Hangul", u"한", "?"},
        {"a lone surrogate", std::u16string(1, char16_t(0xD800)), "?"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vel::win::narrowUtf16(c.text.data(), c.text.size()), c.expected) << c.what;
        if (c.text.size() == 1 && c.text[0] == 0xD800) continue;
        EXPECT_EQ(tableToGbk(c.text.data(), c.text.size()), c.expected) << c.what << " (host stand-in)";
    }
}

TEST(Id3Win, TagThroughCodePage936) {
    const Bytes file =
        tag(3, 0,
            frame23("TIT2", text(1, utf16Le(u"中文歌"))) + frame23("TPE1", text(3, std::string(u8"Caf\u00e9 \u00c4"))));
    const V2Record r = readV2(file.data(), file.size(), vel::win::narrowUtf16);
    EXPECT_EQ(r[v2Title], "中文歌");
    EXPECT_EQ(r[v2Artist], "Caf\xA8\xA6 ?");
}

}  // namespace
