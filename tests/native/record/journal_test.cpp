// The record of a run kept as the run goes: whenever the program is killed,
// during an apply or an undo, the next start's undo gives the folder back
// exactly as it was. The kills fall before every change the program makes to
// the disk, one after another.
#include <gtest/gtest.h>

#include <map>

#include "tests/native/record/interrupted_files.h"
#include "tests/native/rename/program_fixture.h"
#include "ui/window_defs.h"

namespace {

using namespace vel::testing;
using vel::headless::Runtime;
using Contents = std::map<std::string, std::string>;  // name -> bytes
using Names = std::vector<std::string>;

const std::string kJournalPath = kRunFolder + "\\更名记录.journal";

// An apply as the user makes it: its folder's files (made in this order, the
// order they are listed in), the change type and what is typed on its page.
// Every row but keep.log is selected.
struct Apply {
    const char* what;
    Names files;
    const char* radio;
    std::vector<std::pair<const char*, std::string>> boxes;
};
const Apply kApplies[] = {
    {"a to b in four names",
     {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "keep.log"},
     "单选框1",
     {{"编辑框1", "a"}, {"编辑框2", "b"}}},
    // Each number is held by the row that moves next.
    {"a shift: 0 to 3 numbered 1 to 4", {"0", "1", "2", "3", "keep.log"}, "单选框4", {{"编辑框6", ""}}},
    // Round through a temporary name.
    {"a swap: 2 and 1 numbered 1 and 2", {"2", "1", "keep.log"}, "单选框4", {{"编辑框6", ""}}},
    {"changes of case", {"a.txt", "ab.txt", "keep.log"}, "单选框1", {{"编辑框1", "a"}, {"编辑框2", "A"}}},
};

struct KillFixture : ProgramFixture {
    InterruptedFiles disk{files};
    const Apply& apply;

    explicit KillFixture(const Apply& a) : apply(a) {
        for (const std::string& name : a.files) files.addFile(kFolder + name, "content of " + name);
    }

    // One start of the program, its files through `disk`; false when the
    // program was killed.
    bool start(const std::function<void(Runtime&)>& script) {
        Runtime rt(disk);
        rt.setRunFolder(kRunFolder);
        try {
            EXPECT_EQ(rt.run(vel::ui::programImage(), script), 0);
        } catch (const Killed&) {
            return false;
        }
        EXPECT_TRUE(rt.errors().empty());
        return true;
    }

    bool startApply() {
        return start([this](Runtime& r) {
            r.pickFolder(kFolder);
            std::vector<int32_t> rows;
            const auto& listed = r.control(0, kFileList).rows();
            for (size_t i = 0; i < listed.size(); ++i)
                if (listed[i][0] != "keep.log") rows.push_back(static_cast<int32_t>(i));
            r.selectRows(rows);
            r.click(0, apply.radio);
            for (const auto& [box, text] : apply.boxes) r.typeText(0, box, text);
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮4");
        });
    }

    // Every entry of the folder with its bytes.
    Contents folder() {
        Contents out;
        for (const std::string& name : names()) {
            std::string data;
            files.read(kFolder + name, data);
            out[name] = data;
        }
        return out;
    }
};

// A start after the one killed: undo, answering Yes to its question.
void undoAfterRestart(Runtime& r) {
    r.pickFolder(kFolder);
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮6");
}

TEST(KilledRun, AnApplyKilledAnywhereIsUndoneWhole) {
    for (const Apply& a : kApplies) {
        for (int kill = 1;; ++kill) {
            KillFixture f(a);
            const Contents before = f.folder();
            f.disk.killAt(kill);
            bool finished = f.startApply();
            f.disk.killAt(0);
            if (finished) {
                EXPECT_NE(f.folder(), before) << a.what << ": the apply renames";
            }
            ASSERT_TRUE(f.start(undoAfterRestart)) << a.what << ", kill " << kill;
            EXPECT_EQ(f.folder(), before) << a.what << ": killed before change " << kill;
            EXPECT_EQ(f.files.list(kRunFolder), Names{}) << a.what << ": killed before change " << kill;
            if (finished) break;
        }
    }
}

TEST(KilledRun, AnUndoKilledAnywhereThenUndoneAgainGivesTheFolderBack) {
    for (const Apply& a : kApplies) {
        for (int kill = 1;; ++kill) {
            KillFixture f(a);
            const Contents before = f.folder();
            ASSERT_TRUE(f.startApply());
            f.disk.killAt(kill);
            bool finished = f.start(undoAfterRestart);
            f.disk.killAt(0);
            if (!finished) {
                ASSERT_TRUE(f.start(undoAfterRestart)) << a.what << ", kill " << kill;
            }
            EXPECT_EQ(f.folder(), before) << a.what << ": undo killed before change " << kill;
            EXPECT_EQ(f.files.list(kRunFolder), Names{}) << a.what << ": undo killed before change " << kill;
            if (finished) break;
        }
    }
}

TEST(KilledRun, AnUndoKilledTwiceStillGivesTheFolderBack) {
    // The first undo killed halfway through, the second anywhere.
    for (const Apply& a : kApplies) {
        int undoChanges = 0;
        {
            KillFixture counted(a);
            ASSERT_TRUE(counted.startApply());
            counted.disk.killAt(0);
            ASSERT_TRUE(counted.start(undoAfterRestart));
            undoChanges = counted.disk.changes();
        }
        for (int kill = 1;; ++kill) {
            KillFixture f(a);
            const Contents before = f.folder();
            ASSERT_TRUE(f.startApply());
            f.disk.killAt(undoChanges / 2);
            ASSERT_FALSE(f.start(undoAfterRestart)) << a.what;
            f.disk.killAt(kill);
            bool finished = f.start(undoAfterRestart);
            f.disk.killAt(0);
            if (!finished) {
                ASSERT_TRUE(f.start(undoAfterRestart)) << a.what << ", kill " << kill;
            }
            EXPECT_EQ(f.folder(), before) << a.what << ": second undo killed before change " << kill;
            if (finished) break;
        }
    }
}

// The older record names keep.log: undoing it would rename a file the killed
// run never touched.
const std::string kOlderRecord = kFolder + "\r\nold.log=keep.log\r\n";

TEST(KilledRun, ItsJournalStandsForItNeverTheRecordBefore) {
    KillFixture f(kApplies[0]);
    f.files.write(kRecordPath, kOlderRecord);
    const Contents before = f.folder();
    f.disk.killAt(0);
    ASSERT_TRUE(f.startApply());
    const int applyChanges = f.disk.changes();

    // Killed once some renames were made.
    KillFixture g(kApplies[0]);
    g.files.write(kRecordPath, kOlderRecord);
    g.disk.killAt(applyChanges / 2);
    ASSERT_FALSE(g.startApply());
    ASSERT_NE(g.folder(), before);
    ASSERT_TRUE(g.start(undoAfterRestart));
    EXPECT_EQ(g.folder(), before);
    EXPECT_TRUE(g.files.exists(kFolder + "keep.log"));
}

TEST(KilledRun, ARunKilledBeforeItAnnouncedARenameLeavesTheRecordBefore) {
    // Killed before its journal held a rename (no journal yet, an empty one,
    // the folder line alone): nothing was renamed, so the record before still
    // holds, and it is the one undone.
    for (int kill = 1;; ++kill) {
        KillFixture f(kApplies[0]);
        f.files.write(kRecordPath, kOlderRecord);
        f.disk.killAt(kill);
        ASSERT_FALSE(f.startApply()) << "kill " << kill;
        std::string journal;
        if (f.files.read(kJournalPath, journal) && journal.size() > kFolder.size() + 2) break;  // one announced
        f.disk.killAt(0);
        ASSERT_TRUE(f.start(undoAfterRestart));
        EXPECT_TRUE(f.files.exists(kFolder + "old.log")) << "kill " << kill;
        EXPECT_TRUE(f.files.exists(kFolder + "a1.txt")) << "kill " << kill;
    }
}

}  // namespace
