// The service contract as the program's code sees it: through the facade,
// against the headless runtime, with a small image of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "image/facade.h"
#include "image/text_list.h"
#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "tests/native/contract/test_image.h"

namespace vel {
namespace {

using headless::MemoryFiles;
using headless::Runtime;

// Looks a control up by its name through a Form built over the window definition and gives its
// numeric id, for service calls that take raw ids rather than names.
uint32_t idOf(const WindowDef& w, const char* name) { return Form(w).ctl(name).id; }

// Each test gets the image as testImage() has just reset it, an empty in-memory file set and a
// runtime over those files. Tests that loop over cases build their own three per case instead, so
// that one case's errors, counters and files cannot leak into the next.
class ContractTest : public ::testing::Test {
protected:
    ProgramImage& image = fixture::testImage();
    MemoryFiles files;
    // Declared after files on purpose: members are constructed in declaration order, so files
    // already exists when the runtime is handed it.
    Runtime runtime{files};
    // Runs the image's main routine with the script and returns the program's exit code, or -1
    // when the run ends on a raised error or a refused image.
    int32_t run(const std::function<void(Runtime&)>& script) { return runtime.run(image, script); }
};

// The cases expect indices to start at 1. An index below 1 raises kErrIndexBelow even on the empty
// list, and only an index of at least 1 past the count raises kErrIndexAbove. For example, index 0
// of three is below, and index 4 of three is above.
TEST_F(ContractTest, TextListIndexOutsideTheListRaisesItsError) {
    struct Case {
        const char* name;
        int elements;
        int32_t index;
        int32_t error;
    };
    const Case cases[] = {
        {"index 1 of the empty list", 0, 1, kErrIndexAbove}, {"index 0 of the empty list", 0, 0, kErrIndexBelow},
        {"index 0 of three", 3, 0, kErrIndexBelow},          {"index -1 of three", 3, -1, kErrIndexBelow},
        {"index 4 of three", 3, 4, kErrIndexAbove},
    };
    for (const Case& c : cases) {
        // testImage() is called again per case because it zeroes the clean-up counter, so the
        // check of one clean-up below counts this case's run alone.
        ProgramImage& img = fixture::testImage();
        MemoryFiles fs;
        Runtime rt(fs);
        // Set only if list.at returns, so it stays false when the raised error ends the script at
        // that call.
        bool readOn = false;
        int32_t code = rt.run(img, [&](Runtime&) {
            TextList list;
            for (int i = 0; i < c.elements; ++i) list.append("x");
            list.at(c.index);
            readOn = true;
        });
        EXPECT_EQ(code, -1) << c.name;
        EXPECT_EQ(rt.errors(), std::vector<int32_t>{c.error}) << c.name;
        EXPECT_FALSE(readOn) << c.name << ": the code ran on after the error";
        // The clean-up routine that mainRoutine registers must run exactly once, even though the
        // run ended on an error and not through endProgram.
        EXPECT_EQ(fixture::cleanups(), 1) << c.name;
        // The script never reached the end of its block normally, yet every text the list appended
        // must be released by the time the run is over.
        EXPECT_EQ(rt.liveAllocations(), 0) << c.name << ": the list's texts were not released";
    }
}

// Elements are read with indices 1 to 1000. set(500, ...) must replace element 500 alone. clear()
// must both empty the list and release every text it held, hence the live count of 0.
TEST_F(ContractTest, TextListGrowsToAThousandAndReadsBack) {
    run([](Runtime& r) {
        TextList list;
        for (int i = 1; i <= 1000; ++i) list.append("第" + std::to_string(i));
        ASSERT_EQ(list.count(), 1000);
        list.set(500, "改");
        for (int i = 1; i <= 1000; ++i) {
            std::string want = i == 500 ? "改" : "第" + std::to_string(i);
            ASSERT_STREQ(list.at(i), want.c_str()) << "element " << i;
        }
        list.clear();
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(r.liveAllocations(), 0);
    });
    // The script raised no runtime error, so no index along the way fell outside 1..count.
    EXPECT_TRUE(runtime.errors().empty());
}

// The block starts as two ints, 1 and 77. Step n grows it to 8 + 4n bytes and writes n into its
// new last int at index 1 + n. So after step 1000 it holds 1002 ints, and index 1001 reads 1000.
TEST_F(ContractTest, ResizeKeepsTheContentAndRarelyMovesTheBlock) {
    run([](Runtime& r) {
        auto* block = static_cast<int32_t*>(slots().allocate(8));
        block[0] = 1;
        block[1] = 77;
        int moves = 0;
        // A block allocated after each step keeps the heap from growing the
        // list in place, as the program's other texts do.
        std::vector<void*> neighbours;
        for (uint32_t n = 1; n <= 1000; ++n) {
            void* grown = slots().resize(block, 8 + 4 * n);
            // A bool adds 1 when resize handed back another address, meaning the content was
            // moved.
            moves += grown != block;
            block = static_cast<int32_t*>(grown);
            block[1 + n] = static_cast<int32_t>(n);
            // Allocated right after each resize so the block has a live neighbour behind it and
            // cannot simply be extended where it lies.
            neighbours.push_back(slots().allocate(16));
        }
        // The neighbours are released before the checks so that, once the block itself goes, the
        // live count can return to 0.
        for (void* p : neighbours) slots().release(p);
        EXPECT_EQ(block[1], 77);
        EXPECT_EQ(block[1000 + 1], 1000);
        // Growth by one element at a time must not copy the list every time.
        EXPECT_LE(moves, 12);
        slots().release(block);
        EXPECT_EQ(r.liveAllocations(), 0);
    });
}

// Index 5 of the image's external tables is sppLoadSkin in Skin.dll. Two 4-byte arguments mean a
// callee that pops 8 bytes leaves the stack balanced. Popping 0 or 12 raises kErrStackUnbalanced
// and ends the run with -1. A function that was never declared makes the call return false without
// any error.
TEST_F(ContractTest, ExternalFunctionCallsReportTheirStack) {
    struct Case {
        const char* name;
        bool declared;
        uint32_t popped;
        bool bound;
        std::vector<int32_t> errors;
        int32_t exitCode;
    };
    const Case cases[] = {
        {"standard call, two arguments", true, 8, true, {}, 0},
        {"pops too little (C calling convention)", true, 0, true, {kErrStackUnbalanced}, -1},
        {"pops too much", true, 12, true, {kErrStackUnbalanced}, -1},
        {"library or function missing", false, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        ProgramImage& img = fixture::testImage();
        MemoryFiles fs;
        Runtime rt(fs);
        std::vector<uint32_t> passed;
        // Only declared cases give slot 5 a function; the last case leaves it unbound.
        if (c.declared)
            rt.setExternal(
                5,
                [&](const uint32_t* args, uint32_t argc) {
                    passed.assign(args, args + argc);
                    return 42u;
                },
                c.popped);
        bool bound = false, returned = false;
        uint32_t result = 0;
        int32_t code = rt.run(img, [&](Runtime&) {
            // The arguments 7 and 0 are checked below in this same order, so the runtime must pass
            // them in the function's own order.
            bound = rt::callExternal(5, {7, 0}, &result);
            returned = true;
        });
        EXPECT_EQ(code, c.exitCode) << c.name;
        EXPECT_EQ(rt.errors(), c.errors) << c.name;
        // The script gets past callExternal only when no error was raised; an unbalanced stack
        // ends the run inside the call.
        EXPECT_EQ(returned, c.errors.empty()) << c.name;
        if (returned) {
            EXPECT_EQ(bound, c.bound) << c.name;
        }
        if (c.declared) {
            EXPECT_EQ(passed, (std::vector<uint32_t>{7, 0})) << c.name << ": arguments in the function's order";
        }
        if (c.bound && returned) {
            EXPECT_EQ(result, 42u) << c.name;
        }
        // The call is recorded under its name from the image's table in every case, whether or not
        // a function was bound.
        EXPECT_EQ(rt.externalCalls(), std::vector<std::string>{"sppLoadSkin"}) << c.name;
    }
}

TEST_F(ContractTest, OmittedArgumentsTakeTheCommandsDefaults) {
    // Only the first message box gets the queued No. The later two get the answers the runtime
    // gives when none is queued: OK for a plain box and Yes for a Yes/No box, as the checks below
    // expect.
    runtime.answerNext(kIdNo);
    run([](Runtime&) {
        Value trailingOmitted[] = {text("甲"), omitted(), omitted()};
        EXPECT_EQ(asInt(slots().coreCommand(kCmdMessageBox, 3, trailingOmitted)), kIdNo);
        Value onlyText[] = {text("乙")};
        EXPECT_EQ(asInt(slots().coreCommand(kCmdMessageBox, 1, onlyText)), kIdOk);
        // A text value whose pointer is 0. The box must show it as the empty text rather than
        // fail.
        Value nullText[] = {Value{0, 0, kText}, text("标题"), integer(kMbYesNo | kMbIconQuestion)};
        EXPECT_EQ(asInt(slots().coreCommand(kCmdMessageBox, 3, nullText)), kIdYes);
        // A list row whose image is omitted gets image 0.
        Ctl list = Form(fixture::mainDef()).ctl("超级列表框1");
        Value row[] = {list.value(), text("a.txt"), omitted()};
        // The row's omitted image argument must become image 0, which the images() check after the
        // run confirms.
        EXPECT_EQ(asInt(slots().libraryCommand(kLibUiExt, kListAppendRow, 3, row)), 0);
    });
    // Three boxes, one per kCmdMessageBox call. The first two had their caption and flags omitted,
    // which arrive as the empty caption and flags 0.
    ASSERT_EQ(runtime.shown().size(), 3u);
    const headless::Shown& a = runtime.shown()[0];
    EXPECT_EQ(a.text, "甲");
    EXPECT_EQ(a.caption, "");
    EXPECT_EQ(a.flags, 0u);
    EXPECT_EQ(runtime.shown()[1].caption, "");
    EXPECT_EQ(runtime.shown()[2].text, "") << "a null text is the empty text";
    EXPECT_EQ(runtime.shown()[2].caption, "标题");
    EXPECT_EQ(runtime.shown()[2].flags, kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(runtime.control(fixture::kMain, "超级列表框1").images(), std::vector<int32_t>{0});
}

// A refused rename hands back the system's code; the last file command that
// succeeded leaves none.
TEST_F(ContractTest, ARefusedRenameSaysWhyThroughTheLastFileError) {
    // Both files exist, so moving a.txt onto b.txt is refused instead of replacing b.txt.
    files.addFile("C:\\d\\a.txt", "a");
    files.addFile("C:\\d\\b.txt", "b");
    run([](Runtime&) {
        EXPECT_EQ(rt::renameFile("C:\\d\\a.txt", "C:\\d\\b.txt"), kSysAlreadyExists);
        EXPECT_EQ(rt::renameFile("C:\\d\\x.txt", "C:\\d\\y.txt"), kSysFileNotFound);
        // After two refusals the last file error holds the code of the later one, not-found.
        EXPECT_EQ(asInt(slots().coreCommand(kCmdLastFileError, 0, nullptr)), static_cast<int32_t>(kSysFileNotFound));
        EXPECT_EQ(rt::renameFile("C:\\d\\a.txt", "C:\\d\\c.txt"), 0u);
        // A rename that succeeds sets the last file error back to 0.
        EXPECT_EQ(asInt(slots().coreCommand(kCmdLastFileError, 0, nullptr)), 0);
    });
}

// Each read of a text property hands the caller a new block that it must release itself. Two reads
// of the same empty edit box therefore give two distinct blocks and raise the live count by 2.
TEST_F(ContractTest, TextReadsAreFreshBlocksTheCallerReleases) {
    run([](Runtime& r) {
        // readProperty takes numeric window and control ids, hence the lookup by name.
        uint32_t edit = idOf(fixture::mainDef(), "编辑框1");
        int32_t before = r.liveAllocations();
        Value a = slots().readProperty(fixture::kMainId, edit, kPropText, -1);
        Value b = slots().readProperty(fixture::kMainId, edit, kPropText, -1);
        ASSERT_EQ(a.type, kText);
        ASSERT_NE(a.low, 0u) << "an empty text is still a new allocation";
        EXPECT_STREQ(reinterpret_cast<const char*>(a.low), "");
        EXPECT_NE(a.low, b.low);
        EXPECT_EQ(r.liveAllocations(), before + 2);
        slots().release(reinterpret_cast<void*>(a.low));
        slots().release(reinterpret_cast<void*>(b.low));
        // Releasing a null pointer must leave the live count unchanged and must not count as a bad
        // release.
        slots().release(nullptr);
        EXPECT_EQ(r.liveAllocations(), before);
        EXPECT_EQ(r.badReleases(), 0);
    });
}

// Every facade call below passes texts in or gets texts and arrays back. The live count at the end
// must equal the count at the start, so each of those texts and arrays must be released inside the
// facade.
TEST_F(ContractTest, FacadeReleasesEveryTextAndArrayItIsGiven) {
    files.addFile("C:\\d\\a.txt", "abc", 38000.5);
    files.addFolder("C:\\d\\sub");
    run([](Runtime& r) {
        int32_t before = r.liveAllocations();
        Form main(fixture::mainDef());
        ReportList list(main.ctl("超级列表框1"));
        StatusBar status(main.ctl("状态条1"));
        main.setText("编辑框1", "内容");
        list.appendRow("a.txt", 0);
        list.setCell(0, 2, "txt");
        list.setSelected(0, true);
        status.setText(2, "信息");

        EXPECT_EQ(main.text("编辑框1"), "内容");
        // The combo box is defined with item 1 of kFilters as its initial choice, which is "所有文件".
        EXPECT_EQ(main.comboText("组合框1"), "所有文件");
        EXPECT_EQ(list.cell(0, 2), "txt");
        // Asking for a row past the last one gives the empty text rather than an error; errors()
        // is checked empty after the run.
        EXPECT_EQ(list.cell(5, 0), "") << "a row that does not exist";
        EXPECT_EQ(list.selectedRows(), std::vector<int32_t>{0});
        EXPECT_EQ(list.editedText(), "");
        // Part 0 still shows its definition's caption, since nothing has written to it.
        EXPECT_EQ(status.text(0), "总文件数");
        EXPECT_EQ(status.text(2), "信息");
        EXPECT_EQ(rt::treePath(main.ctl("目录树1")), "");
        EXPECT_EQ(rt::runFolder(), "C:\\Vellorin");
        EXPECT_EQ(rt::readFile("C:\\d\\a.txt"), "abc");
        // Reading a file that does not exist gives the empty text.
        EXPECT_EQ(rt::readFile("C:\\d\\none"), "");

        rt::Finder finder;
        std::vector<std::string> names;
        FoundEntry entry{};
        // With kFindFiles the folder sub is skipped, so a.txt is the only name. next() is called
        // without an entry, so the entry keeps what first() wrote: size 3, the length of "abc",
        // and the file's time.
        for (std::string n = finder.first("C:\\d\\*", kFindFiles, &entry); !n.empty(); n = finder.next())
            names.push_back(n);
        // The search is ended before the allocation check so its blocks count as released.
        finder.end();
        EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
        EXPECT_EQ(entry.size, 3);
        EXPECT_EQ(entry.modified, 38000.5);

        EXPECT_EQ(r.liveAllocations(), before);
    });
    EXPECT_TRUE(runtime.errors().empty());
}

// A folder larger than one block: the program's search, which takes the
// entries a block at a time, finds what the one-name-a-call service finds, in
// the same order, with the same sizes and times; an abandoned search is ended
// and every block released.
TEST_F(ContractTest, BlockSearchFindsWhatTheSearchByNameFinds) {
    // 3000 files whose name lengths vary with i % 40 and whose sizes with i % 7. For example, i =
    // 41 gives "照片41x.jpg" holding 6 bytes, with the time 38000 + 4.1. The varying lengths fill
    // the blocks unevenly.
    for (int i = 0; i < 3000; ++i) {
        std::string name = (i % 3 ? "照片" : "a") + std::to_string(i) + std::string(static_cast<size_t>(i % 40), 'x');
        files.addFile("C:\\big\\" + name + ".jpg", std::string(static_cast<size_t>(i % 7), 'b'), 38000 + i / 10.0);
    }
    // One folder among the files, so the filters kFindFiles, kFindFolders and kFindAll each give a
    // different list.
    files.addFolder("C:\\big\\sub");
    struct Found {
        std::string name;
        int32_t size;
        double modified;
        uint32_t attributes;
        bool operator==(const Found& o) const {
            return name == o.name && size == o.size && modified == o.modified && attributes == o.attributes;
        }
    };
    run([](Runtime& r) {
        int32_t before = r.liveAllocations();
        for (uint32_t filter : {kFindFiles, kFindFolders, kFindAll}) {
            std::vector<Found> byName, byBlock;
            // The auxiliary search keeps its state in this int, which the test expects to be 0
            // both before the search begins and after it has run out.
            int32_t state = 0;
            FoundEntry e{};
            Value args[4] = {text("C:\\big\\*"), integer(static_cast<int32_t>(filter)), pointer(&state), pointer(&e)};
            for (;;) {
                std::string name = takeText(slots().auxiliary(kAuxFind, 4, args));
                if (name.empty()) break;
                byName.push_back({name, e.size, e.modified, e.attributes});
                // After the first call the pattern is omitted, so each later call continues the
                // search held in state instead of starting a new one.
                args[0] = omitted();
            }
            EXPECT_EQ(state, 0) << "a search run out is ended";

            rt::Finder finder;
            for (std::string n = finder.first("C:\\big\\*", filter, &e); !n.empty(); n = finder.next(&e))
                byBlock.push_back({n, e.size, e.modified, e.attributes});
            // Both lists must agree entry for entry, in the same order, on name, size, time and
            // attributes.
            EXPECT_TRUE(byBlock == byName)
                << "filter " << filter << ": " << byBlock.size() << " against " << byName.size();
        }
        {
            rt::Finder partial;
            FoundEntry e{};
            // next() on a Finder whose first() was never called gives the empty name.
            EXPECT_EQ(partial.next(&e), "") << "no search begun";
            EXPECT_NE(partial.first("C:\\big\\*", kFindFiles, &e), "");
            // 2000 steps stop short of the 3000 files. Leaving the scope with the search
            // unfinished must end it and release its blocks, as the live count check right after
            // shows.
            for (int i = 0; i < 2000; ++i) partial.next(&e);
        }
        EXPECT_EQ(r.liveAllocations(), before);
        EXPECT_EQ(r.badReleases(), 0);
    });
}

TEST_F(ContractTest, RefusedImageIsNeverRun) {
    // A library table other than the one testImage() installs, put in its place by the third case.
    static const char kOldCore[] = "corelib\r5C0A16D2E3B84F7A9D41A7B2C3E4F501\r3\r9\rold\0";
    struct Case {
        const char* name;
        void (*spoil)(ProgramImage&);
    };
    const Case cases[] = {
        {"foreign banner", [](ProgramImage& i) { std::memcpy(i.banner, "Another tool", 12); }},
        {"wrong magic", [](ProgramImage& i) { i.magic = 1; }},
        {"library table of another version", [](ProgramImage& i) { i.libraryTable = kOldCore; }},
        {"no windows", [](ProgramImage& i) { i.windowCount = 0; }},
    };
    for (const Case& c : cases) {
        ProgramImage& img = fixture::testImage();
        // Each case spoils a single header field of an image that testImage() has just made valid,
        // so that field alone is the reason for the refusal.
        c.spoil(img);
        MemoryFiles fs;
        Runtime rt(fs);
        bool scriptRan = false;
        EXPECT_EQ(rt.run(img, [&](Runtime&) { scriptRan = true; }), -1) << c.name;
        EXPECT_NE(rt.refusal(), "") << c.name;
        EXPECT_FALSE(fixture::mainRoutineRan()) << c.name;
        EXPECT_FALSE(scriptRan) << c.name;
        // testImage() zeroes the slot table, so a null raiseError shows the runtime filled in no
        // services before refusing the image.
        EXPECT_EQ(img.slots->raiseError, nullptr) << c.name << ": slots filled for a refused image";
    }
}

TEST_F(ContractTest, ProgramEndsWithItsExitCodeAndCleansUpOnce) {
    bool after = false;
    // Choosing 退出 runs its handler, which logs and calls rt::endProgram(3). That ends the run with
    // 3 from inside chooseMenu, so the script's next line never runs.
    EXPECT_EQ(run([&](Runtime& r) {
                  r.chooseMenu(fixture::kMain, "退出");
                  after = true;
              }),
              3);
    EXPECT_FALSE(after) << "the script ran on after the program ended";
    // The handler's own line after endProgram is absent from the log, so the handler did not
    // continue after the end either.
    EXPECT_EQ(fixture::eventLog(), (std::vector<std::string>{"main created", "退出"}));
    EXPECT_EQ(fixture::cleanups(), 1);
    EXPECT_TRUE(runtime.cleanedUp());

    // testImage() zeroes the clean-up counter, so the count of 1 below belongs to this second run
    // alone. Its main routine leaves the message loop and ends with endProgram(0).
    ProgramImage& img = fixture::testImage();
    EXPECT_EQ(runtime.run(img, [](Runtime&) {}), 0) << "the main routine ends with 0";
    EXPECT_EQ(fixture::cleanups(), 1);
}

}  // namespace
}  // namespace vel
