// The order of the list: names as Explorer orders them, and the rows of a
// listing sorted by each column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/listed_rows.h"
#include "text/name_order.h"

using namespace vel;
using vel::filelist::ListedRows;
using vel::filelist::ListOrder;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : " | ") + n;
    return s;
}

}  // namespace

// Each row lists names in the order they must show in; every pair of them is
// checked both ways, so a row also says that no two of its names are equal.
TEST(NameOrder, NamesInExplorersOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"digit runs by value", {"IMG_1.jpg", "IMG_2.jpg", "IMG_9.jpg", "IMG_10.jpg", "IMG_20.jpg", "IMG_100.jpg"}},
        {"runs anywhere in the name",
         {"2string", "3string", "20string", "st2ring", "st3ring", "st20ring", "string2", "string3", "string20"}},
        {"a run past 64 bits", {"a9", "a18446744073709551615", "a18446744073709551616", "a100000000000000000000"}},
        {"leading zeros decide only between names otherwise equal", {"a1b1", "a01b2", "a1b2", "a01b3"}},
        {"more leading zeros first", {"00.txt", "0.txt", "001.txt", "01.txt", "1.txt", "2.txt"}},
        {"case does not count", {"apple.txt", "Banana.txt", "cherry.TXT", "DATE.txt"}},
        {"names equal but for case: upper case first", {"ABC.txt", "AbC.txt", "abc.txt", "abd.txt"}},
        {"the dot first, then digits, then letters", {"a.txt", "a (2).txt", "a-b.txt", "a1.txt", "a_x.txt", "ab.txt"}},
        {"Latin and digits before Chinese", {"9.txt", "z.txt", "啊.txt"}},
        {"Chinese in pinyin order (GB2312 level 1)", {"啊.txt", "阿.txt", "波.txt", "成.txt", "李四.txt", "张三.txt"}},
        {"digits after a Chinese character", {"照片2.jpg", "照片10.jpg", "照片10a.jpg", "照片100.jpg"}},
        // 0x81 0x41 and 0x81 0x61 are two characters whose trail bytes are
        // "A" and "a": folding them as letters would swap the two names.
        {"a trail byte is no letter",
         {"\x81\x41"
          "c",
          "\x81\x61"
          "b"}},
        {"full-width letters without regard to case", {"ａb", "Ａc", "ｄ"}},
        {"a name before the names it starts", {"a", "a.txt", "a0", "a00b", "a0b", "ab"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.names.size(); ++i)
            for (size_t j = 0; j < c.names.size(); ++j) {
                int got = names::compareInOrder(c.names[i], c.names[j]);
                int want = i < j ? -1 : i > j ? 1 : 0;
                EXPECT_EQ(got < 0   ? -1
                          : got > 0 ? 1
                                    : 0,
                          want)
                    << c.what << ": " << c.names[i] << " against " << c.names[j];
            }
    }
}

namespace {

struct Entry {
    const char* name;
    bool folder;
    int32_t size;
    double modified;
};

// Folders and files whose columns disagree with each other: each column's
// order is a different one, and the platform's order is none of them.
const Entry kEntries[] = {
    {"照片10.jpg", false, 300, 5}, {"b文件夹", true, 0, 2}, {"照片2.JPG", false, 10, 1}, {"Apple.txt", false, 300, 3},
    {"说明", false, 7, 6},         {"A文件夹", true, 0, 9}, {"apple.doc", false, 10, 4}, {"照片1.jpg", false, 2000, 8},
};

std::vector<std::string> sortedNames(const ListOrder& order) {
    ListedRows rows;
    for (const Entry& e : kEntries) rows.add(e.name, e.folder, e.size, e.modified);
    std::vector<int32_t> by = rows.sorted(order);
    std::vector<std::string> names;
    for (int32_t r : by) names.emplace_back(rows.name(r));
    return names;
}

}  // namespace

TEST(RowOrder, EachColumnUpAndDownWithFoldersFirst) {
    struct Case {
        int32_t column;
        std::vector<std::string> up;
    };
    const Case cases[] = {
        {filelist::kByName,
         {"A文件夹", "b文件夹", "apple.doc", "Apple.txt", "说明", "照片1.jpg", "照片2.JPG", "照片10.jpg"}},
        // No type ("说明") first; jpg and JPG alike, then by name.
        {filelist::kByType,
         {"A文件夹", "b文件夹", "说明", "apple.doc", "照片1.jpg", "照片2.JPG", "照片10.jpg", "Apple.txt"}},
        // 10 bytes twice and 300 twice: by name between them.
        {filelist::kBySize,
         {"A文件夹", "b文件夹", "说明", "apple.doc", "照片2.JPG", "Apple.txt", "照片10.jpg", "照片1.jpg"}},
        {filelist::kByTime,
         {"b文件夹", "A文件夹", "照片2.JPG", "Apple.txt", "apple.doc", "照片10.jpg", "说明", "照片1.jpg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(sortedNames({c.column, false})), joined(c.up)) << "column " << c.column;
        // Down: each group reversed, the folders still first.
        std::vector<std::string> down(c.up.rbegin() + 6, c.up.rend());
        down.insert(down.end(), c.up.rbegin(), c.up.rbegin() + 6);
        EXPECT_EQ(joined(sortedNames({c.column, true})), joined(down)) << "column " << c.column << " down";
    }
}

TEST(RowOrder, NoColumnKeepsTheListedOrderAndReorderFollowsTheSort) {
    EXPECT_EQ(joined(sortedNames({})),
              joined({"照片10.jpg", "b文件夹", "照片2.JPG", "Apple.txt", "说明", "A文件夹", "apple.doc", "照片1.jpg"}));
    EXPECT_EQ(joined(sortedNames({1, false})), joined(sortedNames({})))
        << "新名称 sorts nothing: its texts are not the rows' entries";

    // A row renamed in place sorts by its new name; the rows take the order
    // the sort gave, so a second sort of sorted rows moves nothing.
    ListedRows rows;
    for (const Entry& e : kEntries) rows.add(e.name, e.folder, e.size, e.modified);
    rows.rename(0, "0.jpg");
    std::vector<int32_t> order = rows.sorted({filelist::kByName, false});
    rows.reorder(order);
    EXPECT_EQ(rows.name(2), "0.jpg");
    std::vector<int32_t> again = rows.sorted({filelist::kByName, false});
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], static_cast<int32_t>(i));
}

// Renames in place and imports again and again leave dead bytes that are
// compacted away now and then: no row may lose its name or imported name.
TEST(ListedRows, NamesAndImportedNamesSurviveRewritesAndSorts) {
    ListedRows rows;
    const int n = 50;
    for (int i = 0; i < n; ++i) rows.add("f" + std::to_string(i) + ".txt", false, i, i);
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < n; ++i) {
            rows.setImported(i, "新" + std::to_string(round) + "_" + std::to_string(i));
            if (i % 3 == 0) rows.rename(i, "r" + std::to_string(round) + "_" + std::to_string(i) + ".txt");
        }
    rows.setImported(7, "");
    rows.reorder(rows.sorted({filelist::kBySize, true}));
    for (int row = 0; row < n; ++row) {
        int i = n - 1 - row;  // down by size: the last added first
        std::string name = i % 3 == 0 ? "r3_" + std::to_string(i) + ".txt" : "f" + std::to_string(i) + ".txt";
        EXPECT_EQ(rows.name(row), name) << row;
        std::optional<std::string_view> imported = rows.imported(row);
        if (i == 7) {
            EXPECT_FALSE(imported) << "an empty imported name is none";
        } else {
            EXPECT_EQ(imported.value_or("<none>"), "新3_" + std::to_string(i)) << row;
        }
    }
    EXPECT_FALSE(rows.imported(n));
}
