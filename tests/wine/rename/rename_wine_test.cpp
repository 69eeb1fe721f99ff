// Apply and undo over real folders under Wine (code page 936): the headless
// windows with the Win32 file services, and the GBK walker against Windows'.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/headless/runtime.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/remove_tree.h"
#include "text/gbk.h"
#include "ui/window_defs.h"

namespace {

using vel::headless::Runtime;
using vel::win::widen;
using Names = std::vector<std::string>;

// A scratch folder with the program's folder "prog" and the listed folder "d"
// inside; removed with its contents.
class Scratch {
public:
    Scratch() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + "vel-rename-" + std::to_string(GetCurrentProcessId());
        vel::wintest::removeTree(widen(root_));
        for (const char* dir : {"", "\\prog", "\\d"}) CreateDirectoryW(widen(root_ + dir).c_str(), nullptr);
    }
    ~Scratch() { vel::wintest::removeTree(widen(root_)); }

    std::string root() const { return root_; }
    std::string prog() const { return root_ + "\\prog"; }
    std::string folder() const { return root_ + "\\d\\"; }
    std::string recordPath() const { return prog() + "\\更名记录.dat"; }

    void file(const std::string& path) { files.write(path, "x"); }
    std::string read(const std::string& path) {
        std::string data;
        return files.read(path, data) ? data : "<none>";
    }
    // The names in the listed folder, sorted.
    Names names() {
        Names out;
        auto search = files.search(folder() + "*", vel::kFindFiles);
        for (std::string n; search->next(nullptr, n);) out.push_back(n);
        std::sort(out.begin(), out.end());
        return out;
    }

    void run(const std::function<void(Runtime&)>& script) {
        Runtime rt(files);
        rt.setRunFolder(prog());
        EXPECT_EQ(rt.run(vel::ui::programImage(), script), 0);
        EXPECT_TRUE(rt.errors().empty());
    }

    vel::win::Win32Files files;

private:
    std::string root_;
};

TEST(GbkWalker, AgreesWithWindows) {
    const char* cases[] = {
        "a運\\b",            // 運 is DF 5C
        "中文形.txt",        // D6 D0 CE C4 D0 CE
        "諀|x",              // D5 7C: trail byte "|"
        "ab\xDF",            // a lead byte with nothing after it
        "\x81\x40\xFE\xFE",  // the ends of the double-byte range
        "a\x81\x20"
        "b",  // a lead byte before a byte no character ends in
        "\x81\x7F"
        "c",       // and before DEL
        "ab\x81",  // a lead byte at the very end
    };
    for (const char* c : cases) {
        const std::string s = c;
        std::vector<size_t> ours, windows;
        for (size_t pos = 0; pos < s.size(); pos += vel::gbk::charLength(s, pos)) ours.push_back(pos);
        for (const char* p = c; *p; p = CharNextExA(936, p, 0)) windows.push_back(static_cast<size_t>(p - c));
        EXPECT_EQ(ours, windows) << c;
    }
}

#include "tests/native/rename/safe_apply_cases.inc"

// "folder|contents" of every file below `root` (the program's folder left
// out), sorted; "" is `root` itself.
Names placedContents(vel::win::Win32Files& files, const std::string& root, const std::string& rel = "") {
    Names out;
    auto search = files.search(root + (rel.empty() ? "" : "\\" + rel) + "\\*", vel::kFindAll);
    vel::FoundEntry entry{};
    for (std::string n; search->next(&entry, n);) {
        if (n == "." || n == ".." || (rel.empty() && n == "prog")) continue;
        std::string path = rel.empty() ? n : rel + "\\" + n;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::string& below : placedContents(files, root, path)) out.push_back(below);
        } else {
            std::string data;
            files.read(root + "\\" + path, data);
            out.push_back(rel + "|" + data);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RenameWine, NothingLeavesTheFolderAndNothingIsLost) {
    for (const SafeApplyCase& c : kSafeApplyCases) {
        Scratch s;
        s.files.write(s.root() + "\\outside.txt", "outside");
        for (const auto& [name, data] : c.files) s.files.write(s.folder() + name, data);
        for (const std::string& name : c.folders) CreateDirectoryW(widen(s.folder() + name).c_str(), nullptr);
        const Names before = placedContents(s.files, s.root());
        s.run([&](Runtime& r) {
            r.chooseItem(0, "组合框1", c.filterItem);
            r.pickFolder(s.folder());
            r.click(0, "按钮1");
            r.typeText(0, "编辑框1", c.find);
            r.typeText(0, "编辑框2", c.with);
            r.click(0, "按钮3");
            const std::string& info = r.control(0, "状态条1").parts[2];
            EXPECT_EQ(info.rfind(c.preview, 0), 0u) << c.what << ": " << info;
            EXPECT_EQ(placedContents(s.files, s.root()), before) << c.what;
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮4");
            EXPECT_EQ(info.rfind(c.apply, 0), 0u) << c.what << ": " << info;
        });
        EXPECT_EQ(placedContents(s.files, s.root()), c.after) << c.what;
        const std::string record = s.read(s.recordPath());
        int pairs = record == "<none>" ? 0 : static_cast<int>(std::count(record.begin(), record.end(), '\n')) - 1;
        EXPECT_EQ(pairs, c.recorded) << c.what;
    }
}

#include "tests/native/rename/order_cases.inc"

// The listed folder as the order cases show it: "name=contents" for each
// file, "name/inner" for each folder, sorted.
Names folderContents(Scratch& s) {
    Names out;
    vel::FoundEntry entry{};
    auto search = s.files.search(s.folder() + "*", vel::kFindAll);
    for (std::string n; search->next(&entry, n);) {
        if (n == "." || n == "..") continue;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::string inner;
            auto below = s.files.search(s.folder() + n + "\\*", vel::kFindFiles);
            below->next(nullptr, inner);
            out.push_back(n + "/" + inner);
        } else {
            out.push_back(n + "=" + s.read(s.folder() + n));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RenameWine, ShiftsSwapsAndRotationsApplyWholeAndUndo) {
    for (const OrderCase& c : kOrderCases) {
        Scratch s;
        for (const std::string& name : c.folders) {
            CreateDirectoryW(widen(s.folder() + name).c_str(), nullptr);
            s.files.write(s.folder() + name + "\\" + name + ".in", "in");
        }
        for (const std::string& name : c.files) s.files.write(s.folder() + name, name);
        s.run([&](Runtime& r) { playOrderCase(r, c, s.folder(), [&s] { return folderContents(s); }); });
    }
}

// Lists `folder`, selects every row and applies 替换字符 of `find` by `with`.
void applyToEveryRow(Runtime& r, const std::string& folder, const std::string& find, const std::string& with) {
    r.pickFolder(folder);
    r.click(0, "按钮1");
    r.typeText(0, "编辑框1", find);
    r.typeText(0, "编辑框2", with);
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮4");
}

// Regression: Wine reports a rename that only changes letter case as done and
// leaves the name as it was.
TEST(RenameWine, ChangesOfCaseAloneHappenOnDisk) {
    Scratch s;
    s.file(s.folder() + "Case.txt");
    s.file(s.folder() + "edit.txt");
    s.run([&s](Runtime& r) {
        applyToEveryRow(r, s.folder(), "Case", "CASE");
        EXPECT_EQ(s.names(), (Names{"CASE.txt", "edit.txt"}));
        EXPECT_EQ(s.read(s.recordPath()), s.folder() + "\r\nCase.txt=CASE.txt\r\n");
        const auto rows = r.control(0, "超级列表框1").rows();
        int32_t row = rows[0][0] == "edit.txt" ? 0 : 1;
        r.finishEdit(row, "EDIT.txt");
        EXPECT_EQ(s.names(), (Names{"CASE.txt", "EDIT.txt"}));
        r.click(0, "按钮6");
    });
    EXPECT_EQ(s.names(), (Names{"Case.txt", "EDIT.txt"}));
}

// Regression: the temporary name put "~vel1~" in front of the name, which
// made it longer than a name may be, so the case of a long name could never
// change, and the reason given was 已存在.
TEST(RenameWine, ALongNameChangesCase) {
    Scratch s;
    const std::string name = "a" + std::string(246, 'x') + ".txt";
    s.file(s.folder() + name);
    ASSERT_EQ(s.names(), Names{name}) << "a name of 251 bytes can be made";
    s.run([&s](Runtime& r) {
        applyToEveryRow(r, s.folder(), "a", "A");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 1 个");
    });
    EXPECT_EQ(s.names(), Names{"A" + name.substr(1)});
}

// The summary gives the system's own reason for a refused rename: nothing
// guesses it from what exists afterwards.
TEST(RenameWine, ARenameTheSystemRefusesSaysWhy) {
    Scratch s;
    for (const char* name : {"held.txt", "one.txt", "two.txt"}) s.file(s.folder() + name);
    // Open as another program would hold it: no delete sharing, so no rename.
    vel::win::KernelHandle held(CreateFileW(widen(s.folder() + "held.txt").c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.valid());
    s.run([&s](Runtime& r) {
        const std::string& info = r.control(0, "状态条1").parts[2];
        applyToEveryRow(r, s.folder(), "held", "kept");
        EXPECT_TRUE(info.find("held.txt → kept.txt 文件正在使用") != std::string::npos ||
                    info.find("held.txt → kept.txt 拒绝访问") != std::string::npos)
            << info;
        EXPECT_EQ(info.rfind("改名: 成功 0 个, 名称不变 2 个, 未改名 1 个(", 0), 0u) << info;
        applyToEveryRow(r, s.folder(), "one", "two");
        EXPECT_EQ(info, "改名: 成功 0 个, 名称不变 2 个, 未改名 1 个(已存在 1): one.txt → two.txt 已存在");
    });
    held.reset();
    EXPECT_EQ(s.names(), (Names{"held.txt", "one.txt", "two.txt"}));
}

// Root may replace a read-only file under Wine: a folder standing where the
// record goes cannot be replaced by anyone. The run's journal beside it still
// holds what the apply did, so the apply can be undone all the same.
TEST(RenameWine, ARecordThatCannotBeReplacedLeavesTheApplyUndoable) {
    Scratch s;
    s.file(s.folder() + "a.txt");
    CreateDirectoryW(widen(s.recordPath()).c_str(), nullptr);
    s.run([&s](Runtime& r) {
        applyToEveryRow(r, s.folder(), "a", "x");
        EXPECT_EQ(r.control(0, "状态条1").parts[2], "改名: 成功 1 个");
        r.click(0, "按钮6");
        ASSERT_EQ(r.shown().size(), 2u);
        EXPECT_EQ(r.shown()[1].text.rfind("确定要撤消", 0), 0u) << "undo asks first";
    });
    EXPECT_EQ(s.names(), (Names{"a.txt"}));
}

TEST(RenameWine, ApplyThenUndoOverARealFolder) {
    Scratch s;
    for (const char* name : {"運a.txt", "ba.txt", "運.txt"}) s.file(s.folder() + name);
    s.run([&s](Runtime& r) {
        r.pickFolder(s.folder());
        r.selectRows({0, 1, 2});
        r.typeText(0, "编辑框1", "a");
        r.typeText(0, "编辑框2", "x");
        // The pairs follow the list's rows, in the order the folder gave them;
        // 運.txt keeps its name and has none.
        const std::map<std::string, std::string> line = {
            {"\xDF\x5C"
             "a.txt",
             "\xDF\x5C"
             "a.txt=\xDF\x5C"
             "x.txt\r\n"},
            {"ba.txt", "ba.txt=bx.txt\r\n"},
            {"\xDF\x5C.txt", ""},
        };
        std::string expected = s.folder() + "\r\n";
        for (const auto& row : r.control(0, "超级列表框1").rows()) expected += line.at(row[0]);
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮4");
        EXPECT_EQ(s.names(), (Names{"bx.txt", "運.txt", "運x.txt"}));
        // GBK bytes on disk, CR LF after every line, nothing before or after.
        EXPECT_EQ(s.read(s.recordPath()), expected);

        r.click(0, "按钮6");
        EXPECT_EQ(r.shown().size(), 1u);  // the apply's confirmation only
    });
    EXPECT_EQ(s.names(), (Names{"ba.txt", "運.txt", "運a.txt"}));
    EXPECT_EQ(s.read(s.recordPath()), "<none>");
}

TEST(RenameWine, UndoRenamesOnlyWhatTheRecordRenamed) {
    Scratch s;
    // After an apply that renamed 2.txt to 3.txt, then 1.txt to 2.txt: undone
    // last first, the chain comes back whole.
    for (const char* name : {"3.txt", "2.txt"}) s.file(s.folder() + name);
    s.file(s.root() + "\\victim.txt");
    s.files.write(s.recordPath(), s.folder() + "\r\n2.txt=3.txt\r\n1.txt=2.txt\r\nk.txt=..\\victim.txt\r\n");
    s.run([&s](Runtime& r) {
        r.pickFolder(s.folder());
        r.answerNext(vel::kIdYes);
        r.click(0, "按钮6");
    });
    // The line reaching into the parent folder is skipped.
    EXPECT_EQ(s.names(), (Names{"1.txt", "2.txt"}));
    EXPECT_TRUE(s.files.exists(s.root() + "\\victim.txt"));
    EXPECT_EQ(s.read(s.recordPath()), "<none>");
}

}  // namespace
