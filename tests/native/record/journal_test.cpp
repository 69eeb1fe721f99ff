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

struct KillFixture : ProgramFixture {
    InterruptedFiles disk{files};

    KillFixture() {
        for (int i = 1; i <= 4; ++i)
            files.addFile(kFolder + "a" + std::to_string(i) + ".txt", "content " + std::to_string(i));
        files.addFile(kFolder + "keep.log", "kept");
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

// The four a*.txt become b*.txt.
void applyAToB(Runtime& r) {
    prepare(r, {0, 1, 2, 3}, "a", "b");
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮4");
}

// A start after the one killed: undo, answering Yes to its question.
void undoAfterRestart(Runtime& r) {
    r.pickFolder(kFolder);
    r.answerNext(vel::kIdYes);
    r.click(0, "按钮6");
}

TEST(KilledRun, AnApplyKilledAnywhereIsUndoneWhole) {
    for (int kill = 1;; ++kill) {
        KillFixture f;
        const Contents before = f.folder();
        f.disk.killAt(kill);
        bool finished = f.start(applyAToB);
        f.disk.killAt(0);
        ASSERT_TRUE(f.start(undoAfterRestart)) << "kill " << kill;
        EXPECT_EQ(f.folder(), before) << "killed before change " << kill;
        EXPECT_EQ(f.files.list(kRunFolder), Names{}) << "killed before change " << kill << ": nothing left over";
        if (finished) break;
    }
}

TEST(KilledRun, AnUndoKilledAnywhereThenUndoneAgainGivesTheFolderBack) {
    for (int kill = 1;; ++kill) {
        KillFixture f;
        const Contents before = f.folder();
        ASSERT_TRUE(f.start(applyAToB));
        f.disk.killAt(kill);
        bool finished = f.start([](Runtime& r) {
            r.pickFolder(kFolder);
            r.answerNext(vel::kIdYes);
            r.click(0, "按钮6");
        });
        f.disk.killAt(0);
        if (finished) {
            EXPECT_EQ(f.folder(), before);
            break;
        }
        ASSERT_TRUE(f.start(undoAfterRestart)) << "kill " << kill;
        EXPECT_EQ(f.folder(), before) << "undo killed before change " << kill;
        EXPECT_EQ(f.files.list(kRunFolder), Names{}) << "undo killed before change " << kill;
    }
}

TEST(KilledRun, AnUndoKilledTwiceStillGivesTheFolderBack) {
    // The first undo killed halfway through its renames, the second anywhere.
    for (int kill = 1;; ++kill) {
        KillFixture f;
        const Contents before = f.folder();
        ASSERT_TRUE(f.start(applyAToB));
        f.disk.killAt(0);
        int firstUndoChanges = 0;
        {
            KillFixture counted;
            ASSERT_TRUE(counted.start(applyAToB));
            counted.disk.killAt(0);
            counted.start(undoAfterRestart);
            firstUndoChanges = counted.disk.changes();
        }
        f.disk.killAt(firstUndoChanges / 2);
        ASSERT_FALSE(f.start(undoAfterRestart));
        f.disk.killAt(kill);
        bool finished = f.start(undoAfterRestart);
        f.disk.killAt(0);
        if (!finished) {
            ASSERT_TRUE(f.start(undoAfterRestart));
        }
        EXPECT_EQ(f.folder(), before) << "second undo killed before change " << kill;
        if (finished) break;
    }
}

// The older record names keep.log: undoing it would rename a file the killed
// run never touched.
const std::string kOlderRecord = kFolder + "\r\nold.log=keep.log\r\n";

TEST(KilledRun, ItsJournalStandsForItNeverTheRecordBefore) {
    KillFixture f;
    f.files.write(kRecordPath, kOlderRecord);
    const Contents before = f.folder();
    f.disk.killAt(0);
    ASSERT_TRUE(f.start(applyAToB));
    const int applyChanges = f.disk.changes();

    // Killed once some renames were made.
    KillFixture g;
    g.files.write(kRecordPath, kOlderRecord);
    g.disk.killAt(applyChanges / 2);
    ASSERT_FALSE(g.start(applyAToB));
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
        KillFixture f;
        f.files.write(kRecordPath, kOlderRecord);
        f.disk.killAt(kill);
        ASSERT_FALSE(f.start(applyAToB)) << "kill " << kill;
        std::string journal;
        if (f.files.read(kJournalPath, journal) && journal.size() > kFolder.size() + 2) break;  // one announced
        f.disk.killAt(0);
        ASSERT_TRUE(f.start(undoAfterRestart));
        EXPECT_TRUE(f.files.exists(kFolder + "old.log")) << "kill " << kill;
        EXPECT_TRUE(f.files.exists(kFolder + "a1.txt")) << "kill " << kill;
    }
}

}  // namespace
