// The rename record's text: what the writer stores and what undo reads back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rename/record.h"

namespace {

using vel::record::Record;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kYun = "運";  // DF 5C: its trail byte is "\"

TEST(RecordFormat, FolderLineThenPairsEachEndingInCrLf) {
    Record r{"D:\\music\\", {{"01.mp3", "First.mp3"}, {"02.mp3", "Second.mp3"}}};
    EXPECT_EQ(vel::record::format(r), "D:\\music\\\r\n01.mp3=First.mp3\r\n02.mp3=Second.mp3\r\n");
    EXPECT_EQ(vel::record::format(Record{"C:\\d\\", {}}), "C:\\d\\\r\n");
    // GBK bytes as they are, no byte-order mark.
    EXPECT_EQ(vel::record::format(Record{"C:\\" + kYun + "\\", {{"中.txt", kYun + ".txt"}}}),
              "C:\\\xDF\x5C\\\r\n\xD6\xD0.txt=\xDF\x5C.txt\r\n");
}

TEST(RecordFormat, NamesWithEqualsRoundTrip) {
    // Regression: "a=b.txt=c.txt" cannot tell which "=" separates the names.
    Record r{"C:\\d\\", {{"a=b.txt", "c.txt"}, {"x.txt", "y==z.txt"}, {"p:q", "r"}}};
    const std::string text = vel::record::format(r);
    EXPECT_EQ(text, "C:\\d\\\r\na:=b.txt=c.txt\r\nx.txt=y:=:=z.txt\r\np:q=r\r\n");
    Record back = vel::record::parse(text);
    EXPECT_EQ(back.folder, "C:\\d\\");
    // The ":" pair cannot exist on disk and undo drops it.
    EXPECT_EQ(back.pairs, (Pairs{{"a=b.txt", "c.txt"}, {"x.txt", "y==z.txt"}}));
}

TEST(RecordFormat, LeavesOutPairsWithControlCharacters) {
    // Regression: a CR LF inside a new name made a line "b=c" of its own, and
    // undo renamed c, a file the run never touched.
    Record r{"C:\\d\\", {{"a.txt", "x\r\nb=c"}, {"t\tab", "u"}, {"k.txt", "l.txt"}}};
    EXPECT_EQ(vel::record::format(r), "C:\\d\\\r\nk.txt=l.txt\r\n");
}

TEST(RecordParse, Table) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        std::string folder;
        Pairs pairs;
    } cases[] = {
        {"pairs in file order",
         "C:\\d\\\r\n2.txt=3.txt\r\n1.txt=2.txt\r\n",
         "C:\\d\\",
         {{"2.txt", "3.txt"}, {"1.txt", "2.txt"}}},
        {"folder line alone", "C:\\d\\\r\n", "C:\\d\\", {}},
        {"empty record", "", "", {}},
        {"last line without CR LF is a line", "C:\\d\\\r\na=b", "C:\\d\\", {{"a", "b"}}},
        {"GBK names",
         "C:\\" + kYun + "\\\r\n" + kYun + ".txt=中.txt\r\n",
         "C:\\" + kYun + "\\",
         {{kYun + ".txt", "中.txt"}}},
        {"line without = skipped", "C:\\d\\\r\nnoequals\r\na=b\r\n", "C:\\d\\", {{"a", "b"}}},
        {"two unescaped = skipped", "C:\\d\\\r\na=b=c\r\nx=y\r\n", "C:\\d\\", {{"x", "y"}}},
        {"empty line skipped", "C:\\d\\\r\n\r\na=b\r\n", "C:\\d\\", {{"a", "b"}}},
        {"empty names skipped", "C:\\d\\\r\n=b\r\na=\r\n=\r\nc=d\r\n", "C:\\d\\", {{"c", "d"}}},
        {"dot names skipped", "C:\\d\\\r\n..=x\r\nx=.\r\nc=d\r\n", "C:\\d\\", {{"c", "d"}}},
        {"separators skipped",
         "C:\\d\\\r\n..\\evil=x\r\nx=..\\..\\boot.ini\r\na/b=c\r\nc=C:boot\r\ns=a:stream\r\ne=f\r\n",
         "C:\\d\\",
         {{"e", "f"}}},
        {"trail 5C is no separator", "C:\\d\\\r\n" + kYun + "=" + kYun + "2\r\n", "C:\\d\\", {{kYun, kYun + "2"}}},
        {"half a character skipped", "C:\\d\\\r\nab\xDF=x\r\nx=ab\xCE\r\ne=f\r\n", "C:\\d\\", {{"e", "f"}}},
        {"a cut name does not swallow the next line", "C:\\d\\\r\nab=x\xCE\r\ne=f\r\n", "C:\\d\\", {{"e", "f"}}},
        {"control character skipped", "C:\\d\\\r\na\tb=c\r\ne=f\r\n", "C:\\d\\", {{"e", "f"}}},
        {"NUL in a name skipped", "C:\\d\\\r\na\0b=c\r\ne=f\r\n"s, "C:\\d\\", {{"e", "f"}}},
        // A NUL cuts the path where it reaches the system: the renames would
        // land in C:\d\ itself.
        {"NUL in the folder line: no folder, no pair", "C:\\d\\\0e\\\r\na=b\r\n"s, "", {}},
        {"control byte in the folder line", "C:\\d\x01\\\r\na=b\r\n", "", {}},
        {"folder without trailing \\ renames nothing", "C:\\d\r\na=b\r\n", "C:\\d", {}},
        // C:\運 ends in the byte 5C, but that is the trail of 運, not a separator.
        {"folder ending in 運 renames nothing", "C:\\" + kYun + "\r\na=b\r\n", "C:\\" + kYun, {}},
    };
    for (const Case& c : cases) {
        Record r = vel::record::parse(c.bytes);
        EXPECT_EQ(r.folder, c.folder) << c.what;
        EXPECT_EQ(r.pairs, c.pairs) << c.what;
    }
}

}  // namespace
