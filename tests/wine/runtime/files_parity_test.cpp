// One table of file operations run against the headless runtime's MemoryFiles
// and against Win32Files: the native tests of the program rely on the first
// behaving as Windows does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/headless/memory_files.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/win32_files.h"
#include "tests/wine/runtime/test_host.h"

namespace vel::win {
namespace {

// name labels a failing comparison. run returns a transcript string that must match verbatim
// between the two implementations, so both have to print the same text for the same outcome.
struct Step {
    const char* name;
    std::function<std::string(Files&, const std::string& root)> run;
};

std::string yes(bool b) { return b ? "yes" : "no"; }
// A command that can fail: "yes", or "no" and the system's code for it.
std::string did(Files& f, bool ok) { return ok ? "yes " : "no " + std::to_string(f.lastError()) + " "; }

// Enumeration order belongs to the file system, so the names are sorted. Each name is followed by
// a space, and no match gives "".
std::string listing(Files& files, const std::string& pattern, uint32_t filter) {
    std::vector<std::string> names;
    auto search = files.search(pattern, filter);
    for (std::string n; search->next(nullptr, n);) names.push_back(n);
    std::sort(names.begin(), names.end());  // the order of enumeration is the file system's
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

// "<unreadable>" tells a failed read apart from an empty file.
std::string contents(Files& files, const std::string& path) {
    std::string data;
    return files.read(path, data) ? data : "<unreadable>";
}

// Only these three bits are compared. Any other attribute bit one side reports is masked away.
const DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Each step goes on from the state the steps before it left; the root holds
// an empty folder "sub" at the start.
const std::vector<Step>& steps() {
    // Built once. The test indexes steps() again to name failures, so the order here is also the
    // order of the transcripts.
    static const std::vector<Step> table = {
        {"write two files",
         [](Files& f, const std::string& r) {
             // a.txt holds "1" and b.txt holds "22". Later steps rename, replace and size these
             // same files.
             return did(f, f.write(r + "\\a.txt", "1")) + did(f, f.write(r + "\\b.txt", "22"));
         }},
        {"rename onto an existing file",
         [](Files& f, const std::string& r) {
             // Both contents are printed, so a rename that overwrote b.txt or lost a.txt shows in
             // the transcript.
             return did(f, f.rename(r + "\\a.txt", r + "\\b.txt")) + contents(f, r + "\\a.txt") +
                    contents(f, r + "\\b.txt");
         }},
        {"rename onto the same name in another case",
         [](Files& f, const std::string& r) {
             // The listing shows which spelling of the name is left on disk after a rename that
             // changes only case.
             return did(f, f.rename(r + "\\a.txt", r + "\\A.TXT")) + listing(f, r + "\\*", kFindFiles);
         }},
        {"rename to a free name",
         [](Files& f, const std::string& r) {
             return did(f, f.rename(r + "\\A.TXT", r + "\\c.txt")) + yes(f.exists(r + "\\A.TXT")) +
                    yes(f.exists(r + "\\a.txt"));
         }},
        {"replace an existing file",
         [](Files& f, const std::string& r) {
             // If the earlier renames went as Win32FilesTest expects, c.txt holds a.txt's "1".
             // After the replace, b.txt then reads "1", and the sizes step prints "1 -1".
             return did(f, f.replace(r + "\\c.txt", r + "\\b.txt")) + yes(f.exists(r + "\\c.txt")) +
                    contents(f, r + "\\b.txt");
         }},
        {"files only", [](Files& f, const std::string& r) { return listing(f, r + "\\*", kFindFiles); }},
        {"folders only, with . and ..",
         [](Files& f, const std::string& r) { return listing(f, r + "\\*", kFindFolders); }},
        {"a pattern ignores ASCII case",
         [](Files& f, const std::string& r) { return listing(f, r + "\\*.TXT", kFindFiles); }},
        {"the ? wildcard", [](Files& f, const std::string& r) { return listing(f, r + "\\?.txt", kFindFiles); }},
        {"names whose trail byte is \\",
         [](Files& f, const std::string& r) {
             // 運 and 誠 both have 0x5C as their trail byte, so the memory model must not split them
             // at a backslash.
             return did(f, f.write(r + "\\運.txt", "y")) + did(f, f.rename(r + "\\運.txt", r + "\\誠.txt")) +
                    listing(f, r + "\\*.txt", kFindFiles);
         }},
        {"sizes",
         [](Files& f, const std::string& r) {
             return std::to_string(f.size(r + "\\b.txt")) + " " + std::to_string(f.size(r + "\\none.txt"));
         }},
        {"hidden attribute",
         [](Files& f, const std::string& r) {
             // The attribute read-back is masked with kShown before printing.
             return did(f, f.setAttributes(r + "\\b.txt", FILE_ATTRIBUTE_HIDDEN)) +
                    std::to_string(static_cast<DWORD>(f.attributes(r + "\\b.txt")) & kShown);
         }},
        {"a read-only file can be renamed",
         [](Files& f, const std::string& r) {
             // b.txt is made read-only, and d.txt keeps that attribute, which the later delete
             // step relies on.
             return did(f, f.setAttributes(r + "\\b.txt", FILE_ATTRIBUTE_READONLY)) +
                    did(f, f.rename(r + "\\b.txt", r + "\\d.txt")) + yes(f.exists(r + "\\d.txt"));
         }},
        {"a folder can be renamed",
         [](Files& f, const std::string& r) {
             return did(f, f.rename(r + "\\sub", r + "\\sub2")) + listing(f, r + "\\*", kFindFolders);
         }},
        {"no rename into a missing folder",
         [](Files& f, const std::string& r) { return did(f, f.rename(r + "\\誠.txt", r + "\\nowhere\\誠.txt")); }},
        {"no rename of a file that is not there",
         [](Files& f, const std::string& r) { return did(f, f.rename(r + "\\none.txt", r + "\\none2.txt")); }},
        {"no rename to a name with a wildcard",
         [](Files& f, const std::string& r) { return did(f, f.rename(r + "\\誠.txt", r + "\\a?b.txt")); }},
        {"a read-only file is not deleted",
         [](Files& f, const std::string& r) { return did(f, f.remove(r + "\\d.txt")) + yes(f.exists(r + "\\d.txt")); }},
        {"a file open for writing at its end",
         [](Files& f, const std::string& r) {
             // The first handle appends and flushes, then the contents are read while it is still
             // open. Each inner block closes its handle before the next open. The brackets make an
             // empty file visible in the transcript.
             std::string out;
             {
                 auto file = f.open(r + "\\j.txt", true);
                 out += yes(file && file->append("ab") && file->append("cd") && file->flush()) +
                        contents(f, r + "\\j.txt");
             }
             {
                 auto file = f.open(r + "\\j.txt", false);
                 out += yes(file && file->append("e")) + contents(f, r + "\\j.txt");
             }
             auto file = f.open(r + "\\j.txt", true);
             return out + yes(file != nullptr) + "[" + contents(f, r + "\\j.txt") + "]";
         }},
        {"no file opens in a missing folder",
         [](Files& f, const std::string& r) { return yes(f.open(r + "\\nowhere\\j.txt", true) != nullptr); }},
        {"a read up to a limit",
         [](Files& f, const std::string& r) {
             // "left over" shows whether a read clears or keeps the caller's string. The result
             // enum prints as an integer. One "f" is appended after each read, so each limit meets
             // a file one byte longer.
             std::string out;
             for (size_t limit : {size_t{4}, size_t{5}, SIZE_MAX}) {
                 std::string data = "left over";
                 ReadResult read = f.readUpTo(r + "\\j.txt", limit, data);
                 out += std::to_string(static_cast<int>(read)) + ":" + data + " ";
                 f.open(r + "\\j.txt", false)->append("f");
             }
             std::string data;
             return out + std::to_string(static_cast<int>(f.readUpTo(r + "\\none.txt", 10, data)));
         }},
        {"delete",
         [](Files& f, const std::string& r) {
             // The second delete hits a file that is already gone, so it prints "no" and the error
             // code.
             return did(f, f.remove(r + "\\誠.txt")) + yes(f.exists(r + "\\誠.txt")) + did(f, f.remove(r + "\\誠.txt"));
         }},
    };
    return table;
}

// Every step runs in order against one Files and one root. Later steps depend on the state earlier
// ones left, so no step can run alone.
std::vector<std::string> transcript(Files& files, const std::string& root) {
    std::vector<std::string> out;
    for (const Step& s : steps()) out.push_back(s.run(files, root));
    return out;
}

TEST(FilesParity, MemoryFilesBehaveAsWindowsDoes) {
    test::ScratchFolder dir;
    // Gives the real root the empty "sub" that the memory side gets from addFolder.
    ASSERT_TRUE(CreateDirectoryW(widen(dir / "sub").c_str(), nullptr));
    Win32Files real;
    std::vector<std::string> windows = transcript(real, dir.path());

    headless::MemoryFiles memory;
    // The two roots differ in text, but no step prints its root, only names, contents, numbers and
    // codes, so the transcripts can still match.
    memory.addFolder("C:\\parity\\sub");
    std::vector<std::string> headless = transcript(memory, "C:\\parity");

    // Compared step by step, so a mismatch names its step.
    for (size_t i = 0; i < steps().size(); ++i) EXPECT_EQ(headless[i], windows[i]) << steps()[i].name;
}

}  // namespace
}  // namespace vel::win
