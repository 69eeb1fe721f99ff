// MemoryFiles keeps Windows' rules, so that handlers tested over it behave as
// they will over a real folder.
#include <gtest/gtest.h>

#include "runtime/headless/memory_files.h"

namespace vel::headless {
namespace {

// Checks that MemoryFiles, an in-memory file store, answers renames, wildcard searches, attribute
// queries, name lookups and writes as the Win32 file calls do, down to the code left in lastError
// after each call. Each test builds its own store with addFile and addFolder, then drives it
// through the same calls the handlers use; names() drains a search into a list of bare entry
// names. Many expectations depend on order: searches and list() give entries in the order they
// were created, and a rename keeps an entry in its slot.
std::vector<std::string> names(Files& files, const std::string& pattern, uint32_t filter) {
    std::vector<std::string> out;
    auto search = files.search(pattern, filter);
    // next() gets nullptr for the entry details, so it fills only the name; the loop ends when
    // next returns false.
    for (std::string n; search->next(nullptr, n);) out.push_back(n);
    return out;
}

// Two GBK characters whose trail bytes are "\" (0x5C) and "a" (0x61): a
// byte-wise path walk or upper-casing would take them apart or confuse them.
const std::string kTrailBackslash = "\x95\x5C";
// The two names below differ only in a trail byte that looks like ASCII 'a' or 'A', so a compare
// that folded case byte by byte would treat them as one name.
const std::string kTrailLowerA = "\x81\x61";
const std::string kTrailUpperA = "\x81\x41";

// A refused rename says why with the code Windows gives (files_parity_test
// holds the same against Win32 under Wine).
TEST(MemoryFiles, RenameNeverReplacesAndObeysWindowsNames) {
    struct Case {
        const char* name;
        std::string from, to;
        uint32_t error;  // 0: renamed
    };
    // Each case runs on a fresh store holding a.txt, b.txt and the folder sub under C:\d. "C:\d\"
    // names the folder d itself, which already exists, so that rename is refused as a clash and
    // not as a bad name.
    const Case cases[] = {
        {"onto an existing file", "C:\\d\\a.txt", "C:\\d\\b.txt", kSysAlreadyExists},
        {"onto an existing file in another case", "C:\\d\\a.txt", "C:\\d\\B.TXT", kSysAlreadyExists},
        {"onto an existing folder", "C:\\d\\a.txt", "C:\\d\\sub", kSysAlreadyExists},
        {"to a free name", "C:\\d\\a.txt", "C:\\d\\c.txt", 0},
        {"case only, same file", "C:\\d\\a.txt", "C:\\d\\A.txt", 0},
        {"into a folder that does not exist", "C:\\d\\a.txt", "C:\\none\\a.txt", kSysPathNotFound},
        {"to a name with a colon", "C:\\d\\a.txt", "C:\\d\\a:b.txt", kSysInvalidName},
        {"to an empty name: the folder itself", "C:\\d\\a.txt", "C:\\d\\", kSysAlreadyExists},
        {"a file that does not exist", "C:\\d\\z.txt", "C:\\d\\y.txt", kSysFileNotFound},
        {"a folder into itself", "C:\\d\\sub", "C:\\d\\sub\\x", kSysAccessDenied},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.addFile("C:\\d\\a.txt", "A");
        files.addFile("C:\\d\\b.txt", "B");
        files.addFolder("C:\\d\\sub");
        // Taken before the rename so a refused rename can be shown to leave its source as it was,
        // including the case where the source never existed.
        bool existed = files.exists(c.from);
        files.setAttributes("C:\\d\\b.txt", 0x20);  // a success before: the code is the rename's own
        // The returned bool must be true exactly when the table expects no error code.
        EXPECT_EQ(files.rename(c.from, c.to), c.error == 0) << c.name;
        EXPECT_EQ(files.lastError(), c.error) << c.name;
        std::string data;
        // b.txt must still hold "B" in every case, including the two that aim at it under either
        // case, which shows rename never overwrites.
        EXPECT_TRUE(files.read("C:\\d\\b.txt", data)) << c.name;
        EXPECT_EQ(data, "B") << c.name << ": the existing file was touched";
        if (c.error == 0) {
            // For the case-only rename c.to differs from c.from only in letter case, so this read
            // also goes through the case-blind lookup.
            EXPECT_TRUE(files.read(c.to, data) && data == "A") << c.name;
        } else {
            EXPECT_EQ(files.exists(c.from), existed) << c.name << ": a refused rename lost its source";
        }
    }
}

// A delete-and-add would move renamed entries to the end; here 9.txt stays first, 新 second and
// 2.txt last. The folder rename carries inner.txt to the new path, and its old path no longer
// resolves.
TEST(MemoryFiles, RenameKeepsTheEntrysPlaceAndMovesAFoldersContent) {
    MemoryFiles files;
    files.addFile("C:\\d\\1.txt");
    files.addFolder("C:\\d\\sub");
    files.addFile("C:\\d\\sub\\inner.txt", "x");
    files.addFile("C:\\d\\2.txt");
    ASSERT_TRUE(files.rename("C:\\d\\1.txt", "C:\\d\\9.txt"));
    ASSERT_TRUE(files.rename("C:\\d\\sub", "C:\\d\\新"));
    EXPECT_EQ(files.list("C:\\d"), (std::vector<std::string>{"C:\\d\\9.txt", "C:\\d\\新", "C:\\d\\2.txt"}));
    EXPECT_EQ(files.list("C:\\d\\新"), std::vector<std::string>{"C:\\d\\新\\inner.txt"});
    EXPECT_FALSE(files.exists("C:\\d\\sub\\inner.txt"));
}

TEST(MemoryFiles, SearchYieldsWildcardMatchesInCreationOrder) {
    MemoryFiles files;
    files.addFile("C:\\d\\x.txt");
    files.addFolder("C:\\d\\b");
    files.addFile("C:\\d\\Y");
    files.addFolder("C:\\d\\a");
    files.addFile("C:\\d\\song.MP3");
    files.addFile("C:\\d\\a.b.tar.gz");
    files.addFile("C:\\d\\b\\deep.txt");
    struct Case {
        const char* pattern;
        uint32_t filter;
        std::vector<std::string> want;
    };
    // Creation order, not name order: b comes before a and x.txt before Y. Folder searches start
    // with "." and ".."; "*.*" also matches Y, which has no dot; "*.mp3" finds song.MP3 regardless
    // of case; "?" matches one character; "*.gz" matches only on a.b.tar.gz's last extension. A
    // missing folder gives no entries.
    const Case cases[] = {
        {"C:\\d\\*", kFindFolders, {".", "..", "b", "a"}},
        {"C:\\d\\*.*", kFindFiles, {"x.txt", "Y", "song.MP3", "a.b.tar.gz"}},
        {"C:\\d\\*.txt", kFindFiles, {"x.txt"}},
        {"C:\\d\\*.mp3", kFindFiles, {"song.MP3"}},
        {"C:\\d\\?", kFindFiles, {"Y"}},
        {"C:\\d\\*.gz", kFindFiles, {"a.b.tar.gz"}},
        {"C:\\d\\*.rm", kFindFiles, {}},
        {"C:\\none\\*", kFindFiles, {}},
        {"C:\\d\\b\\*", kFindFolders, {".", ".."}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(files, c.pattern, c.filter), c.want) << c.pattern;
}

TEST(MemoryFiles, SearchTellsSizeTimeAndAttributes) {
    MemoryFiles files;
    // The modification time is a double, and search must hand back the stored value unchanged.
    files.addFile("C:\\d\\a.txt", "12345", 38841.377141);
    // Two attribute bits set together; both the search entry and attributes() report their sum, 3.
    files.setAttributes("C:\\d\\a.txt", 0x1 | 0x2);
    FoundEntry e{};
    auto search = files.search("C:\\d\\*", kFindFiles);
    std::string name;
    ASSERT_TRUE(search->next(&e, name));
    EXPECT_EQ(name, "a.txt");
    EXPECT_EQ(e.size, 5);
    EXPECT_EQ(e.modified, 38841.377141);
    EXPECT_EQ(e.attributes, 0x3u);
    EXPECT_EQ(files.attributes("C:\\d\\a.txt"), 0x3);
    // A folder reports 0x10, with nothing else set.
    EXPECT_EQ(files.attributes("C:\\d"), 0x10);
    // A missing path gives -1 for attributes and size but 0 for modified.
    EXPECT_EQ(files.attributes("C:\\d\\none"), -1);
    EXPECT_EQ(files.size("C:\\d\\none"), -1);
    EXPECT_EQ(files.modified("C:\\d\\none"), 0);
}

TEST(MemoryFiles, NamesCompareWithoutAsciiCaseButDoubleByteCharactersExactly) {
    MemoryFiles files;
    files.addFile("C:\\Dir\\Read.Me", "r");
    files.addFile("C:\\Dir\\" + kTrailLowerA + ".txt", "lower");
    files.addFile("C:\\Dir\\" + kTrailUpperA + ".txt", "upper");
    files.addFile("C:\\Dir\\" + kTrailBackslash + "\\in.txt", "inside");
    std::string data;
    // ASCII letters match regardless of case in every part of the path, the drive letter included.
    EXPECT_TRUE(files.read("c:\\dir\\READ.me", data));
    EXPECT_EQ(data, "r");
    // ".TXT" still finds the file, but the lower-a one and not the upper-A one, because the
    // double-byte character is compared byte for byte.
    EXPECT_TRUE(files.read("C:\\DIR\\" + kTrailLowerA + ".TXT", data));
    EXPECT_EQ(data, "lower") << "a trail byte was taken for a letter";
    // addFile creates missing parent folders, so the folder named by kTrailBackslash exists; it is
    // listed as one name and not split at its 0x5C byte.
    EXPECT_EQ(names(files, "C:\\Dir\\*", kFindFolders), (std::vector<std::string>{".", "..", kTrailBackslash}));
    EXPECT_EQ(names(files, "C:\\Dir\\" + kTrailBackslash + "\\*", kFindFiles), std::vector<std::string>{"in.txt"});
    // Both double-byte names are listed as separate files, in creation order.
    EXPECT_EQ(names(files, "C:\\Dir\\*.txt", kFindFiles),
              (std::vector<std::string>{kTrailLowerA + ".txt", kTrailUpperA + ".txt"}));
}

TEST(MemoryFiles, WritesNeedAFolderAndRespectReadOnly) {
    MemoryFiles files;
    // Fixes the store's clock so a later write can be checked for its modification time.
    files.setNow(40000);
    files.addFile("C:\\d\\ro.txt", "keep");
    files.setAttributes("C:\\d\\ro.txt", 0x1);
    // Unlike addFile, write creates no folders.
    EXPECT_FALSE(files.write("C:\\none\\new.txt", "x")) << "folder missing";
    EXPECT_EQ(files.lastError(), kSysPathNotFound);
    EXPECT_FALSE(files.write("C:\\d\\ro.txt", "x")) << "read-only";
    EXPECT_EQ(files.lastError(), kSysAccessDenied);
    EXPECT_FALSE(files.remove("C:\\d\\ro.txt")) << "read-only";
    EXPECT_EQ(files.lastError(), kSysAccessDenied);
    // A folder passed to remove is refused with access denied, not not-found.
    EXPECT_FALSE(files.remove("C:\\d")) << "a folder is not a file";
    EXPECT_EQ(files.lastError(), kSysAccessDenied);
    EXPECT_FALSE(files.remove("C:\\d\\gone.txt"));
    EXPECT_EQ(files.lastError(), kSysFileNotFound);
    EXPECT_TRUE(files.write("C:\\d\\new.txt", "new"));
    EXPECT_EQ(files.lastError(), 0u);
    EXPECT_EQ(files.modified("C:\\d\\new.txt"), 40000);
    // replace moves new.txt onto the free name other.txt; the next two calls try it onto the
    // existing ro.txt.
    EXPECT_TRUE(files.replace("C:\\d\\new.txt", "C:\\d\\other.txt"));
    EXPECT_FALSE(files.replace("C:\\d\\other.txt", "C:\\d\\ro.txt")) << "read-only target";
    EXPECT_EQ(files.lastError(), kSysAccessDenied);
    EXPECT_TRUE(files.setAttributes("C:\\d\\ro.txt", 0));
    // Once the read-only bit is cleared, replace overwrites ro.txt with other.txt's content and
    // removes other.txt.
    EXPECT_TRUE(files.replace("C:\\d\\other.txt", "C:\\d\\ro.txt"));
    std::string data;
    EXPECT_TRUE(files.read("C:\\d\\ro.txt", data));
    EXPECT_EQ(data, "new");
    EXPECT_FALSE(files.exists("C:\\d\\other.txt"));
    EXPECT_TRUE(files.remove("C:\\d\\ro.txt"));
    // list() of an empty folder gives no entries at all, with no "." or "..".
    EXPECT_EQ(files.list("C:\\d"), std::vector<std::string>{});
}

}  // namespace
}  // namespace vel::headless
