// The one name check, the name key and its sets, and the summary texts of a
// run.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "rename/rename_entry.h"
#include "rename/tally.h"
#include "text/names.h"

namespace {

using vel::RenameOutcome;
using vel::RunTally;
using vel::names::isPlainName;
using vel::names::nameKey;

TEST(NameCheck, Table) {
    using vel::names::NameFault;
    const NameFault ok = NameFault::None, bad = NameFault::NotPlain, tooLong = NameFault::TooLong;
    const std::string folder = "C:\\d\\";  // 5 units
    auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string name;
        NameFault fault;
        std::string in = "";  // the folder: the name alone unless given
    } cases[] = {
        {"b.txt", ok},
        {"a b.c.d", ok},
        {"運.txt", ok},  // DF 5C: the trail byte is no "\"
        {"亅.txt", ok},  // 81 7C: the trail byte is no "|"
        {"中文", ok},
        {".profile", ok},
        {"CONSOLE.txt", ok},
        {"COM0", ok},
        {"LPT10", ok},
        {"aux_1", ok},
        {"", bad},
        {".", bad},
        {"..", bad},
        {"..\\a.txt", bad},
        {"sub\\a.txt", bad},
        {"運\\a", bad},  // a real "\" after 運
        {"sub/a.txt", bad},
        {"a.txt:s", bad},
        {"a*", bad},
        {"a?", bad},
        {"a\"b", bad},
        {"<a", bad},
        {"a>", bad},
        {"a|b", bad},
        {"a\tb", bad},
        {"a\r\nb", bad},
        {"a.", bad},  // Windows would drop the dot
        {"a ", bad},
        {"a.txt.", bad},
        {"CON", bad},
        {"con.txt", bad},
        {"Nul", bad},
        {"aux .txt", bad},
        {"PRN.tar.gz", bad},
        {"com1", bad},
        {"LPT9.log", bad},
        {"ab\xD6", bad},  // a lead byte with nothing after it
        {"a\x81\x20"
         "b",
         bad},  // a lead byte before a byte no character ends in
        {"a\x81\x7F", bad},
        {"a\xFF", bad},
        // Length, as Windows counts it: UTF-16 units, one per character.
        {repeat("a", 255), ok},
        {repeat("a", 256), tooLong},
        {repeat("中", 255), ok},  // 510 bytes, 255 units
        {repeat("中", 256), tooLong},
        {repeat("x", 260) + ".txt", tooLong},  // 264: counted as to be renamed, then failed
        {repeat("a", 254), ok, folder},        // a path of 259 units
        {repeat("a", 255), tooLong, folder},
        {repeat("a", 120), tooLong, folder + repeat("目录", 70) + "\\"},
        {repeat("a", 300) + "*", bad},  // the characters first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vel::names::checkName(c.in, c.name), c.fault) << c.in << c.name;
        EXPECT_EQ(isPlainName(c.name), c.fault != bad) << c.name;
    }
}

TEST(NameKey, FoldsWhatWindowsFolds) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"Case.TXT", "case.txt", true},
        {"ａｂ.txt", "ＡＢ.txt", true},  // full-width
        {"αβ", "ΑΒ", true},              // Greek
        {"дом", "ДОМ", true},            // Cyrillic
        {"ⅰⅹ", "ⅠⅩ", true},              // Roman numerals
        {"運a", "運A", true},
        {"運", "運\\", false},
        {"中文", "中字", false},
        {"a", "b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(vel::names::keyHash(c.a) == vel::names::keyHash(c.b), c.same) << c.a << " / " << c.b;
    }
}

// The folder's key set against a reference set, through inserts, erases and
// moves to a larger table that keep it crowded: a small pool of keys (0 among them), so runs
// of displaced keys form, wrap around the table's end and are broken by erases.
TEST(NameSet, AgreesWithAReferenceSet) {
    std::mt19937_64 random(20261213);
    std::vector<uint64_t> pool{0};
    for (int i = 0; i < 90; ++i) pool.push_back(random());
    // Keys one apart share their home slot's neighbourhood.
    for (int i = 0; i < 10; ++i) pool.push_back(pool[1] + static_cast<uint64_t>(i));

    vel::names::NameSet keys;
    std::set<uint64_t> reference;
    for (int op = 0; op < 20000; ++op) {
        uint64_t key = pool[random() % pool.size()];
        if (op % 5000 == 2500) keys.reserve(op / 10);  // the keys there move to a larger table
        if (random() % 3 != 0) {
            ASSERT_EQ(keys.insert(key), reference.insert(key).second) << "insert, op " << op;
        } else {
            ASSERT_EQ(keys.erase(key), reference.erase(key) == 1) << "erase, op " << op;
        }
        ASSERT_EQ(keys.size(), reference.size()) << "op " << op;
        for (uint64_t k : pool) ASSERT_EQ(keys.contains(k), reference.count(k) == 1) << "op " << op;
    }

    vel::names::NameSet same;
    same.insert(std::vector<uint64_t>(reference.rbegin(), reference.rend()));
    EXPECT_EQ(keys, same) << "the same keys, inserted at once in another order";
    same.insert(reference.empty() ? 1 : *reference.begin() ^ 1);
    same.erase(reference.empty() ? 0 : *reference.begin());
    EXPECT_NE(keys, same) << "as many keys, one of them another";
    keys.clear();
    EXPECT_TRUE(keys.empty());
    for (uint64_t k : pool) EXPECT_FALSE(keys.contains(k));
}

TEST(RunTally, SummaryTexts) {
    RunTally tally;
    EXPECT_EQ(vel::previewSummary(tally), "预览: 将改名 0 个");
    tally.add(RenameOutcome::Renamed, "x", "y");
    tally.add(RenameOutcome::Unchanged, "u", "u");
    tally.add(RenameOutcome::Taken, "a.txt", "b.txt");
    tally.add(RenameOutcome::Duplicate, "c.txt", "b.txt");
    tally.add(RenameOutcome::Taken, "d.txt", "e.txt");
    EXPECT_EQ(tally.missed(), 3);
    EXPECT_EQ(vel::previewSummary(tally),
              "预览: 将改名 1 个, 名称不变 1 个, 不能改名 3 个(已存在 2, 重名 1): a.txt → b.txt 已存在");
    EXPECT_EQ(vel::applySummary(tally, false),
              "改名: 成功 1 个, 名称不变 1 个, 未改名 3 个(已存在 2, 重名 1): a.txt → b.txt 已存在"
              "; 更名记录无法写入, 本次改名不能撤消");
    RunTally undo;
    undo.add(RenameOutcome::Renamed, "b", "a");
    undo.add(RenameOutcome::Gone, "c", "d");
    EXPECT_EQ(vel::undoSummary(undo, 0, true), "撤消: 恢复 1 个, 未恢复 1 个(找不到文件 1): c → d 找不到文件");
    undo.add(RenameOutcome::Failed, "e", "f");
    EXPECT_EQ(vel::undoSummary(undo, 1, false),
              "撤消: 恢复 1 个, 未恢复 2 个(找不到文件 1, 改名失败 1): c → d 找不到文件"
              "; 更名记录中保留 1 个, 可再次撤消; 更名记录无法更新");
}

// The system's own reason for a refused rename, never a guess made after it.
TEST(RenameReason, EachSystemCodeReadsAsItsReason) {
    struct Case {
        uint32_t code;
        RenameOutcome outcome;
        const char* reason;
    } cases[] = {
        {0, RenameOutcome::Renamed, ""},
        {183, RenameOutcome::Taken, "已存在"},  // ERROR_ALREADY_EXISTS
        {80, RenameOutcome::Taken, "已存在"},   // ERROR_FILE_EXISTS
        {5, RenameOutcome::Denied, "拒绝访问"},
        {32, RenameOutcome::InUse, "文件正在使用"},  // ERROR_SHARING_VIOLATION
        {33, RenameOutcome::InUse, "文件正在使用"},  // ERROR_LOCK_VIOLATION
        {206, RenameOutcome::TooLong, "名称过长"},   // ERROR_FILENAME_EXCED_RANGE
        {111, RenameOutcome::TooLong, "名称过长"},   // ERROR_BUFFER_OVERFLOW
        {2, RenameOutcome::Gone, "找不到文件"},
        {3, RenameOutcome::Gone, "找不到文件"},
        {1234, RenameOutcome::Failed, "错误 1234"},
        {123, RenameOutcome::Failed, "错误 123"},  // ERROR_INVALID_NAME: the name check keeps it away
    };
    for (const Case& c : cases) {
        vel::RenameResult r = vel::systemOutcome(c.code);
        EXPECT_EQ(r.outcome, c.outcome) << c.code;
        EXPECT_EQ(vel::reasonText(r), c.reason) << c.code;
    }
    EXPECT_EQ(vel::reasonText(RenameOutcome::Failed), "改名失败") << "a failure without a code";
}

TEST(RunTally, FailuresCountByTheSystemsCode) {
    RunTally tally;
    tally.add(vel::systemOutcome(1234), "a", "b");
    tally.add(vel::systemOutcome(32), "c", "d");
    tally.add(vel::systemOutcome(87), "e", "f");
    tally.add(vel::systemOutcome(1234), "g", "h");
    EXPECT_EQ(tally.missed(), 4);
    EXPECT_EQ(vel::applySummary(tally, true),
              "改名: 成功 0 个, 未改名 4 个(文件正在使用 1, 错误 1234 2, 错误 87 1): a → b 错误 1234");
}

}  // namespace
