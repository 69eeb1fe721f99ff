// The one name check, the name key, and the preview's play-through of an
// apply with the texts it leads to.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "rename/tally.h"
#include "text/names.h"

namespace {

using vel::RenameOutcome;
using vel::RenameSimulation;
using vel::RunTally;
using vel::names::isPlainName;
using vel::names::nameKey;

TEST(NameCheck, Table) {
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {
        {"b.txt", true},
        {"a b.c.d", true},
        {"運.txt", true},  // DF 5C: the trail byte is no "\"
        {"亅.txt", true},  // 81 7C: the trail byte is no "|"
        {"中文", true},
        {".profile", true},
        {"CONSOLE.txt", true},
        {"COM0", true},
        {"LPT10", true},
        {"aux_1", true},
        {"", false},
        {".", false},
        {"..", false},
        {"..\\a.txt", false},
        {"sub\\a.txt", false},
        {"運\\a", false},  // a real "\" after 運
        {"sub/a.txt", false},
        {"a.txt:s", false},
        {"a*", false},
        {"a?", false},
        {"a\"b", false},
        {"<a", false},
        {"a>", false},
        {"a|b", false},
        {"a\tb", false},
        {"a\r\nb", false},
        {"a.", false},  // Windows would drop the dot
        {"a ", false},
        {"a.txt.", false},
        {"CON", false},
        {"con.txt", false},
        {"Nul", false},
        {"aux .txt", false},
        {"PRN.tar.gz", false},
        {"com1", false},
        {"LPT9.log", false},
        {"ab\xD6", false},  // a lead byte with nothing after it
        {"a\x81\x20"
         "b",
         false},  // a lead byte before a byte no character ends in
        {"a\x81\x7F", false},
        {"a\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlainName(c.name), c.plain) << c.name;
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

// Each row renames `from` to `to` in a folder holding `folder`.
struct Step {
    std::string from, to;
    RenameOutcome expected;
};

TEST(RenameSimulation, PlaysAnApplyThrough) {
    struct Case {
        const char* what;
        std::vector<std::string> folder;
        std::vector<Step> steps;
    } cases[] = {
        {"taken by an unselected entry", {"a.txt", "B.txt"}, {{"a.txt", "b.txt", RenameOutcome::Taken}}},
        {"two rows to one name",
         {"a.txt", "b.txt"},
         {{"a.txt", "c.txt", RenameOutcome::Renamed}, {"b.txt", "C.TXT", RenameOutcome::Duplicate}}},
        {"a chain in ascending order misses its first link",
         {"1.txt", "2.txt"},
         {{"1.txt", "2.txt", RenameOutcome::Taken}, {"2.txt", "3.txt", RenameOutcome::Renamed}}},
        {"a name freed by an earlier row can be taken",
         {"1.txt", "2.txt"},
         {{"2.txt", "3.txt", RenameOutcome::Renamed}, {"1.txt", "2.txt", RenameOutcome::Renamed}}},
        {"a name given and then given up",
         {"a", "b"},
         {{"a", "x", RenameOutcome::Renamed},
          {"x", "y", RenameOutcome::Renamed},
          {"b", "x", RenameOutcome::Renamed},
          {"y", "a", RenameOutcome::Renamed},
          {"b", "a", RenameOutcome::Gone}}},
        {"an entry renamed away and its name given back and away again",
         {"k", "m"},
         {{"k", "n", RenameOutcome::Renamed},
          {"m", "k", RenameOutcome::Renamed},
          {"k", "p", RenameOutcome::Renamed},
          {"n", "k", RenameOutcome::Renamed}}},
        {"case only, unchanged, refused, gone",
         {"Case.txt", "same.txt"},
         {{"Case.txt", "CASE.txt", RenameOutcome::Renamed},
          {"same.txt", "same.txt", RenameOutcome::Unchanged},
          {"same.txt", "sub\\same.txt", RenameOutcome::Refused},
          {"same.txt", "nul.txt", RenameOutcome::Refused},
          {"gone.txt", "x.txt", RenameOutcome::Gone}}},
    };
    for (const Case& c : cases) {
        vel::names::NameSet keys;
        for (const std::string& n : c.folder) keys.insert(vel::names::keyHash(n));
        const vel::names::NameSet before = keys;
        RenameSimulation simulation(keys);
        for (const Step& s : c.steps)
            EXPECT_EQ(simulation.step(s.from, s.to), s.expected) << c.what << ": " << s.from << " -> " << s.to;
        EXPECT_EQ(keys, before) << c.what << ": the folder's keys are left alone";
    }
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
    EXPECT_EQ(vel::undoSummary(undo, 0, true), "撤消: 恢复 1 个, 未恢复 1 个(原文件不存在 1): c → d 原文件不存在");
    undo.add(RenameOutcome::Failed, "e", "f");
    EXPECT_EQ(vel::undoSummary(undo, 1, false),
              "撤消: 恢复 1 个, 未恢复 2 个(原文件不存在 1, 改名失败 1): c → d 原文件不存在"
              "; 更名记录中保留 1 个, 可再次撤消; 更名记录无法更新");
}

}  // namespace
