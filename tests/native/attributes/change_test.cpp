// 属性修改 through the whole program on the headless runtime, with kernel32's
// file-time functions served over the in-memory files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/datetime.h"
#include "rename/attributes.h"
#include "runtime/headless/file_time_functions.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "ui/window_defs.h"

namespace {

using vel::DateParts;
using vel::headless::FileTimeFunctions;
using vel::headless::MemoryFiles;
using vel::headless::Runtime;
using Texts = std::vector<std::string>;

const std::string kRunFolder = "C:\\Vellorin";
// The rename record sits in the run folder; tests write an earlier record there and read it back
// to show that attribute changes leave it as it was.
const std::string kRecordPath = kRunFolder + "\\更名记录.dat";
const std::string kFolder = "C:\\d\\";
const std::string kCannotOpen = "欲修改的文件不存在或该文件为只读文件,无法应用修改";
const std::string kConfirm = "确定要改名吗?强烈建议改名前预览.";
// As the cases below use them: 选择框1 turns on 设置属性, 选择框2 to 选择框5 are read-only, hidden, archive and
// system, and 选择框6 and 选择框7 tick the modification and creation times.
const char* const kChecks[] = {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5", "选择框6", "选择框7"};
// Windows attribute bits: read-only 0x1, hidden 0x2, system 0x4 and archive 0x20 together make
// 0x27; 0x80 is what a file reads back with none of them, and 0x10 marks a folder.
constexpr uint32_t kAllFour = 0x27, kNormal = 0x80, kFolderBit = 0x10;
// 0x26 is 0x27 without read-only, that is hidden, system and archive.
constexpr uint32_t kFirst = 0x26;  // what a test's entry starts with: writable, so its times can be set
const DateParts kEarlier{2001, 2, 3, 4, 5, 6};

double at(const DateParts& p) { return vel::toDateTime(p); }
std::string when(double d) { return vel::dateTimeText(d); }

struct Fixture {
    MemoryFiles files;
    // kernel keeps a reference to files, so files must stay declared first and be built before it.
    FileTimeFunctions kernel{files};

    Fixture() {
        // Addresses cross as 32-bit words; this binary keeps its heap below 4 GiB.
        void* probe = std::malloc(64);
        EXPECT_LE(reinterpret_cast<uintptr_t>(probe), UINT32_MAX) << "build the test without PIE";
        std::free(probe);
        files.addFolder(kRunFolder);
        files.addFolder("C:\\d");
    }

    // An entry with hidden, system and archive set and three different times.
    void add(const std::string& name, bool folder = false) {
        std::string path = kFolder + name;
        // The time passed here is overwritten by setTimes below, and every entry starts as kFirst,
        // file or folder alike; a test that needs another start calls setAttributes afterwards.
        folder ? files.addFolder(path, at(kEarlier)) : files.addFile(path, "x", at(kEarlier));
        files.setAttributes(path, kFirst);
        // Created, accessed, written, the order times() prints, so an untouched entry reads
        // "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06", the line the tests
        // compare against to show nothing changed.
        files.setTimes(path, {at({2000, 1, 1, 10, 0, 0}), at({2000, 6, 6, 6, 6, 6}), at(kEarlier)});
    }

    // Each call builds a fresh Runtime over the same files, so one Fixture can run the program
    // twice and the second run sees what the first left; serve installs kernel's file-time
    // functions before the program starts.
    void run(const std::function<void(Runtime&)>& script) {
        Runtime rt(files);
        rt.setRunFolder(kRunFolder);
        kernel.serve(rt, vel::ui::programImage());
        EXPECT_EQ(rt.run(vel::ui::programImage(), script), 0);
        EXPECT_TRUE(rt.errors().empty());
        EXPECT_EQ(kernel.openHandles(), 0) << "every handle opened is closed";
    }

    uint32_t attributes(const std::string& name) { return static_cast<uint32_t>(files.attributes(kFolder + name)); }
    // "created / accessed / written"
    std::string times(const std::string& name) {
        MemoryFiles::Times t;
        if (!files.times(kFolder + name, t)) return "<none>";
        return when(t.created) + " / " + when(t.accessed) + " / " + when(t.written);
    }
    std::string record() {
        std::string data;
        return files.read(kRecordPath, data) ? data : "<no record>";
    }
};

// The attribute page: exactly the named check boxes ticked, both dates and
// both time boxes as given.
struct Page {
    // Only the names listed end up ticked; choose unticks every other box, so an empty list turns
    // all seven off.
    std::initializer_list<const char*> ticked;
    // With these defaults, a page ticking only 选择框6 sets the modification time to 2006-01-01
    // 12:00:00 China time, which is 04:00:00 UTC.
    const char* modifiedTime = "12:00:00";
    const char* createdTime = "12:00:00";
    DateParts modifiedDate{2006, 1, 1};
    DateParts createdDate{2006, 1, 1};
};

// Fills window 0's controls directly rather than by typing: folder, rows, then each box's checked
// state, the two dates and the two time texts.
void choose(Runtime& r, const std::vector<int32_t>& rows, const Page& page) {
    r.pickFolder(kFolder);
    r.chooseItem(0, "组合框1", 0);  // files and folders
    r.selectRows(rows);
    r.click(0, "单选框3");
    // checked is true only when the box's name is in page.ticked; {"选择框1", "选择框4"} ticks those two
    // and unticks the other five.
    for (const char* name : kChecks)
        r.control(0, name).checked = std::find_if(page.ticked.begin(), page.ticked.end(), [name](const char* t) {
                                         return std::string(t) == name;
                                     }) != page.ticked.end();
    r.control(0, "日期框1").date = at(page.modifiedDate);
    r.control(0, "编辑框3").text = page.modifiedTime;
    r.control(0, "日期框2").date = at(page.createdDate);
    r.control(0, "编辑框").text = page.createdTime;
}

void apply(Runtime& r) {
    // The answer is queued before the click because the confirmation opens during it; Yes lets the
    // apply go on.
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮4");
}

// Part 2 of the status bar carries the run's counts or its refusal.
std::string status(Runtime& r) { return r.control(0, "状态条1").parts[2]; }

// The external functions called, the skin loaded at start-up left out.
Texts fileCalls(Runtime& r) {
    Texts out;
    for (const std::string& name : r.externalCalls())
        if (name != "sppLoadSkin") out.push_back(name);
    return out;
}

Texts shownTexts(Runtime& r) {
    Texts out;
    // Every box shown, in order, so a test can check that the confirmation came first and what
    // followed it.
    for (const auto& s : r.shown()) out.push_back(s.text);
    return out;
}

TEST(AttributeChange, ApplySetsExactlyTheTickedAttributes) {
    // The file starts with all four attributes, the folder with none.
    struct Case {
        const char* name;
        std::initializer_list<const char*> ticked;
        uint32_t file, folder;  // the attributes each then reads back
    };
    const Case cases[] = {
        {"none ticked clears all four", {"选择框1"}, kNormal, kFolderBit},
        {"read-only", {"选择框1", "选择框2"}, 0x1, kFolderBit | 0x1},
        {"hidden and system", {"选择框1", "选择框3", "选择框5"}, 0x6, kFolderBit | 0x6},
        {"archive", {"选择框1", "选择框4"}, 0x20, kFolderBit | 0x20},
        {"all four", {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5"}, kAllFour, kFolderBit | kAllFour},
        {"设置属性 unticked", {"选择框2", "选择框3"}, kAllFour, kFolderBit},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.add("a.txt");
        f.add("sub", true);
        // The case "none ticked" shows the file reading 0x80 and the folder keeping only 0x10: the
        // folder bit survives every change.
        f.files.setAttributes(kFolder + "a.txt", kAllFour);
        f.files.setAttributes(kFolder + "sub", 0);
        f.run([&](Runtime& r) {
            choose(r, {0, 1}, {c.ticked});
            apply(r);
            EXPECT_EQ(shownTexts(r), Texts{kConfirm}) << c.name;
        });
        EXPECT_EQ(f.attributes("a.txt"), c.file) << c.name;
        EXPECT_EQ(f.attributes("sub"), c.folder) << c.name;
        // No case ticks 选择框6 or 选择框7, so the times must stay as added.
        EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06") << c.name;
    }
}

TEST(AttributeChange, ModificationTimeIsTheEnteredChinaTimeInUtc) {
    struct Case {
        DateParts date;
        const char* box;
        const char* written;  // UTC
    };
    // Entered time is China time, UTC+8: 12:00 on 1 January is 04:00 UTC, 05:00 falls back to
    // 21:00 on 31 December of the year before, and 24:00 is the next day's 00:00, so 16:00 UTC on
    // the entered date.
    const Case cases[] = {
        {{2006, 1, 1}, "12:00:00", "2006-01-01 04:00:00"},
        {{2006, 1, 1}, "05:00:00", "2005-12-31 21:00:00"},
        {{2006, 1, 1}, "24:00:00", "2006-01-01 16:00:00"},  // 00:00 of 2 January
        {{2005, 12, 31}, "24:00:00", "2005-12-31 16:00:00"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.add("a.txt");
        f.run([&](Runtime& r) {
            choose(r, {0}, {{"选择框6"}, c.box, "12:00:00", c.date});
            apply(r);
            EXPECT_EQ(status(r), "属性修改: 完成 1 个") << c.box;
        });
        // The last access follows the new last write; the creation time stays.
        EXPECT_EQ(f.times("a.txt"), std::string("2000-01-01 10:00:00 / ") + c.written + " / " + c.written) << c.box;
        // kFirst stays because 选择框1 is not ticked.
        EXPECT_EQ(f.attributes("a.txt"), kFirst) << "设置属性 unticked";
    }
}

TEST(AttributeChange, EachTimeOpensTheFileOnItsOwnWithWriteAccess) {
    Fixture f;
    f.add("a.txt");
    f.run([](Runtime& r) {
        choose(r, {0}, {{"选择框6", "选择框7"}});
        apply(r);
    });
    Texts names;
    for (const auto& call : f.kernel.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (Texts{"CreateFileA", "GetFileTime", "SystemTimeToFileTime", "SetFileTime", "CloseHandle",
                            "CreateFileA", "GetFileTime", "SystemTimeToFileTime", "SetFileTime", "CloseHandle"}));
    // 0 and 5 are where each round's CreateFileA sits; its SetFileTime comes three calls later.
    for (size_t first : {0, 5}) {
        const auto& open = f.kernel.calls()[first].args;
        const auto& set = f.kernel.calls()[first + 3].args;
        // Word 0 is the path pointer, checked through call.path, so only words 1 to 6 are compared
        // as numbers.
        ASSERT_EQ(open.size(), 7u);
        EXPECT_EQ(f.kernel.calls()[first].path, kFolder + "a.txt");
        // GENERIC_WRITE, FILE_SHARE_WRITE, no security, OPEN_EXISTING, no flags, no template.
        EXPECT_EQ(std::vector<uint32_t>(open.begin() + 1, open.end()),
                  (std::vector<uint32_t>{0x40000000, 2, 0, 3, 0, 0}));
        // SetFileTime's words are the handle, then the creation, last-access and last-write
        // pointers; equal words mean one buffer serves both access and write.
        ASSERT_EQ(set.size(), 4u);
        EXPECT_EQ(set[2], set[3]) << "the last access takes the last write";
        EXPECT_NE(set[1], set[3]);
    }
}

// Returns name's index in the image's external table, the number setExternal expects; when absent,
// a failure is added and 0 is returned.
uint32_t functionNumber(const char* name) {
    const vel::ProgramImage& image = vel::ui::programImage();
    for (uint32_t i = 0; i < image.externalCount; ++i)
        if (std::string(image.externalNames[i]) == name) return i;
    ADD_FAILURE() << name << " is not declared";
    return 0;
}

// The file's own times stand for the ones not being changed: when they cannot
// be read, writing would put whatever the buffers held into the file.
TEST(AttributeChange, TimesThatCannotBeReadAreNotWrittenOver) {
    Fixture f;
    f.add("a.txt");
    f.run([](Runtime& r) {
        // The replacement returns 0 for any arguments, a failed read.
        r.setExternal(
            functionNumber("GetFileTime"), [](const uint32_t*, uint32_t) { return 0u; }, 16);
        choose(r, {0}, {{"选择框6"}});
        apply(r);
        // After the failed read neither the conversion nor SetFileTime is called, yet the handle
        // is still closed.
        EXPECT_EQ(fileCalls(r), (Texts{"CreateFileA", "GetFileTime", "CloseHandle"}));
        EXPECT_EQ(status(r), "属性修改: 完成 0 个, 未完成 1 个: a.txt 修改时间未能设置");
        EXPECT_EQ(shownTexts(r), Texts{kConfirm}) << "the file did open";
    });
    EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06");
}

TEST(AttributeChange, OnlyTheCreationTimeKeepsTheLastWrite) {
    Fixture f;
    f.add("a.txt");
    f.run([](Runtime& r) {
        // Only the creation time is ticked: 2010-05-06 09:30 China time becomes 01:30 UTC, while
        // last access takes the file's own last write, 2001-02-03 04:05:06.
        choose(r, {0}, {{"选择框7"}, "12:00:00", "09:30:00", {}, {2010, 5, 6}});
        apply(r);
    });
    EXPECT_EQ(f.times("a.txt"), "2010-05-06 01:30:00 / 2001-02-03 04:05:06 / 2001-02-03 04:05:06");
}

// The file becomes read-only first, so neither time can be set after it: each
// failing open says so once.
TEST(AttributeChange, ReadOnlyFirstThenEachTimeReportsItsOpen) {
    Fixture f;
    f.add("a.txt");
    f.add("b.txt");
    f.run([](Runtime& r) {
        // Two files times two ticked times gives four failed opens, hence four kCannotOpen boxes
        // after the confirmation.
        choose(r, {0, 1}, {{"选择框1", "选择框2", "选择框6", "选择框7"}});
        apply(r);
        EXPECT_EQ(shownTexts(r), (Texts{kConfirm, kCannotOpen, kCannotOpen, kCannotOpen, kCannotOpen}));
        EXPECT_EQ(r.shown()[1].flags, vel::kMbOk);  // no icon
        EXPECT_EQ(r.shown()[1].caption, "");
        EXPECT_EQ(status(r), "属性修改: 完成 0 个, 未完成 2 个: a.txt 修改时间、创建时间未能设置");
    });
    for (const char* name : {"a.txt", "b.txt"}) {
        // 0x1 is read-only alone; the other three bits of kFirst are cleared.
        EXPECT_EQ(f.attributes(name), 0x1u) << name;
        EXPECT_EQ(f.times(name), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06") << name;
    }
}

TEST(AttributeChange, AFolderTakesAttributesButNotTimes) {
    Fixture f;
    f.add("a.txt");
    f.add("sub", true);
    f.run([](Runtime& r) {
        choose(r, {0, 1}, {{"选择框1", "选择框3", "选择框6"}});
        apply(r);
        EXPECT_EQ(shownTexts(r), (Texts{kConfirm, kCannotOpen}));
        EXPECT_EQ(status(r), "属性修改: 完成 1 个, 未完成 1 个: sub 修改时间未能设置");
    });
    // The folder keeps 0x10 and gains hidden 0x2, but its opens fail, so its times stay.
    EXPECT_EQ(f.attributes("sub"), kFolderBit | 0x2);
    EXPECT_EQ(f.times("sub"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06");
    EXPECT_EQ(f.attributes("a.txt"), 0x2u);
    // The default page time, 12:00 China time on 2006-01-01, is 04:00 UTC, copied into last
    // access.
    EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2006-01-01 04:00:00 / 2006-01-01 04:00:00");
}

// Regression: a preview of this type set attributes and times at once,
// without the question every other change to files asks.
TEST(AttributeChange, PreviewSaysWhatAnApplyWouldSetAndTouchesNothing) {
    Fixture f;
    f.add("a.txt");
    f.add("b.txt");
    f.add("c.txt");
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        // Rows 0 and 2 of three, so the preview counts 2; times are shown as entered in China
        // time, with 24:00 on 1 January written as 2006-01-02 00:00:00.
        choose(r, {0, 2}, {{"选择框1", "选择框2", "选择框6", "选择框7"}, "12:00:00", "24:00:00"});
        r.click(0, "按钮3");
        EXPECT_TRUE(r.shown().empty());
        EXPECT_EQ(status(r),
                  "预览: 应用将为 2 个设置属性 只读, 修改时间 2006-01-01 12:00:00, 创建时间 2006-01-02 00:00:00");
        EXPECT_EQ(fileCalls(r), Texts{}) << "no file opened";
        // The new-name column of row 0 stays empty, and the focus returns to the list.
        EXPECT_EQ(r.control(0, "超级列表框1").rows()[0][1], "");
        EXPECT_EQ(r.focused(), "0:超级列表框1");
    });
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_EQ(f.attributes(name), kFirst) << name;
        EXPECT_EQ(f.times(name), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06") << name;
    }
    EXPECT_EQ(f.record(), "earlier record\r\n");
}

TEST(AttributeChange, ApplyAsksFirstAndKeepsTheRecordOfTheRunBefore) {
    Fixture f;
    f.add("a.txt");
    f.add("b.txt");
    f.files.write(kRecordPath, "earlier record\r\n");
    f.run([](Runtime& r) {
        choose(r, {0, 1}, {{"选择框1", "选择框3", "选择框6"}});
        // Answering No stops the run after the question, so attributes and times stay as added.
        r.answerNext(vel::kIdNo);
        r.click(0, "按钮4");
        EXPECT_EQ(shownTexts(r), Texts{kConfirm});
    });
    EXPECT_EQ(f.attributes("a.txt"), kFirst) << "answered No";
    EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06");

    // A second run over the same files, answered Yes: both files end hidden only and get the 04:00
    // UTC time.
    f.run([](Runtime& r) {
        choose(r, {0, 1}, {{"选择框1", "选择框3", "选择框6"}});
        apply(r);
        EXPECT_EQ(status(r), "属性修改: 完成 2 个");
        // The list was read again and the same rows are selected.
        EXPECT_EQ(r.control(0, "超级列表框1").selected(), (std::vector<char>{1, 1}));
    });
    for (const char* name : {"a.txt", "b.txt"}) {
        EXPECT_EQ(f.attributes(name), 0x2u) << name;
        EXPECT_EQ(f.times(name), "2000-01-01 10:00:00 / 2006-01-01 04:00:00 / 2006-01-01 04:00:00") << name;
    }
    // Neither the run answered No nor the completed one writes the rename record.
    EXPECT_EQ(f.record(), "earlier record\r\n");
}

// A box text that came in past the key handler (pasted, or from an input
// method) is refused before anything is set, attributes included.
TEST(AttributeChange, AnUnreadableTimeBoxStopsTheRunBeforeAnyFile) {
    Fixture f;
    f.add("a.txt");
    f.run([](Runtime& r) {
        choose(r, {0}, {{"选择框1", "选择框6"}});
        // typeText puts "12:3" into the box as a pasted text would arrive; it has no seconds.
        r.typeText(0, "编辑框3", "12:3");
        // The confirmation still comes first; the refusal follows as an error box and no file
        // function is called, although the ticked 选择框1 could have been applied alone.
        apply(r);
        const std::string refusal = "修改时间的时间框内容\"12:3\"无法识别(应为 时:分:秒), 未做任何修改";
        EXPECT_EQ(shownTexts(r), (Texts{kConfirm, refusal}));
        EXPECT_EQ(r.shown()[1].flags, vel::kMbOk | vel::kMbIconError);
        EXPECT_EQ(status(r), "属性修改: " + refusal);
        EXPECT_EQ(fileCalls(r), Texts{});

        // The preview gives the same refusal, prefixed with 预览.
        r.click(0, "按钮3");
        EXPECT_EQ(status(r), "预览: " + refusal);
    });
    EXPECT_EQ(f.attributes("a.txt"), kFirst);
    EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06");
}

TEST(AttributeChange, ALongApplyShowsItsProgress) {
    Fixture f;
    for (int i = 0; i < 20; ++i) f.add(std::to_string(i) + ".txt");
    f.run([](Runtime& r) {
        // With the clock moving 100 ms per reading, one apply over 20 files runs long enough to
        // pump messages more than five times.
        r.setClockStep(100);  // every reading of the clock is a tenth of a second later
        choose(r, {}, {{"选择框1", "选择框3"}});
        r.click(0, "按钮1");
        apply(r);
        EXPECT_GT(r.pumps(), 5);
        EXPECT_EQ(status(r), "属性修改: 完成 20 个");
    });
    // 19.txt, the last added, ends hidden only, 0x2.
    EXPECT_EQ(f.attributes("19.txt"), 0x2u);
}

TEST(AttributeChange, NothingTickedChangesNothing) {
    Fixture f;
    f.add("a.txt");
    f.run([](Runtime& r) {
        // {{}} is an empty ticked list, so all seven boxes are off.
        choose(r, {0}, {{}});
        r.click(0, "按钮3");
        EXPECT_EQ(status(r), "预览: 没有勾选要设置的项目, 应用不会改变文件");
        apply(r);
        EXPECT_EQ(status(r), "属性修改: 没有勾选要设置的项目, 未改变文件");
    });
    // Neither the preview nor the apply touched the file.
    EXPECT_EQ(f.attributes("a.txt"), kFirst);
    EXPECT_EQ(f.times("a.txt"), "2000-01-01 10:00:00 / 2000-06-06 06:06:06 / 2001-02-03 04:05:06");
}

}  // namespace
