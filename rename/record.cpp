// The rename record: the folder and the (old, new) pairs of the last driver
// run, kept beside the program; undo renames each pair back once.
#include "rename/record.h"

#include <functional>

#include "image/datetime.h"
#include "image/program.h"
#include "rename/progress.h"
#include "rename/tally.h"
#include "text/gbk.h"
#include "text/names.h"

namespace vel::record {

namespace {

const char kLineEnd[] = "\r\n";
constexpr uint32_t kNormalAttributes = 0x80;

// What this run of the program last wrote: a record that reads back the same
// is this run's, and undo need not ask about it. After a failed write no
// record on disk is this run's to undo.
struct Written {
    bool any = false;
    bool failed = false;
    size_t size = 0;
    size_t hash = 0;
    bool matches(const std::string& bytes) const {
        return any && bytes.size() == size && std::hash<std::string>{}(bytes) == hash;
    }
};
Written g_written;

bool hasControl(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20) return true;
    }
    return false;
}

std::string escape(const std::string& name) { return gbk::replaceAll(name, "=", ":="); }

// Splits a pair line at its one unescaped "=", undoing ":=" on both sides.
bool splitPair(const std::string& line, std::string& oldName, std::string& newName) {
    std::string piece[2];
    int part = 0;
    for (size_t pos = 0; pos < line.size();) {
        size_t n = gbk::charLength(line, pos);
        if (n == 1 && line[pos] == ':' && pos + 1 < line.size() && line[pos + 1] == '=') {
            piece[part] += '=';
            pos += 2;
            continue;
        }
        if (n == 1 && line[pos] == '=') {
            if (++part > 1) return false;
        } else {
            piece[part].append(line, pos, n);
        }
        pos += n;
    }
    if (part != 1) return false;
    oldName = piece[0];
    newName = piece[1];
    return true;
}

// Where the last character starts; npos for the empty text.
size_t lastCharacter(const std::string& s) {
    size_t last = std::string::npos;
    for (size_t pos = 0; pos < s.size(); pos += gbk::charLength(s, pos)) last = pos;
    return last;
}

// The last character is a single-byte "\", not the trail byte of 運 (DF 5C).
bool endsInSeparator(const std::string& folder) {
    size_t last = lastCharacter(folder);
    return last != std::string::npos && last + 1 == folder.size() && folder[last] == '\\';
}

}  // namespace

std::string recordPath() { return rt::runFolder() + "\\更名记录.dat"; }

std::string format(const Record& r) {
    std::string text = r.folder + kLineEnd;
    for (const auto& [oldName, newName] : r.pairs) {
        if (hasControl(oldName) || hasControl(newName)) continue;
        text += escape(oldName) + "=" + escape(newName) + kLineEnd;
    }
    return text;
}

Record parse(const std::string& bytes) {
    Record r;
    // Split by bytes: a name cut in half by a byte-wise edit cannot swallow
    // the next line.
    std::vector<std::string> lines = gbk::splitLines(bytes);
    if (lines.empty()) return r;
    r.folder = lines[0];
    // Joined as a plain prefix, "C:\dir" + "x" would name "C:\dirx".
    if (!endsInSeparator(r.folder)) return r;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string oldName, newName;
        if (!splitPair(lines[i], oldName, newName)) continue;
        if (!names::isPlainName(oldName) || !names::isPlainName(newName)) continue;
        r.pairs.emplace_back(std::move(oldName), std::move(newName));
    }
    return r;
}

bool write(const Record& r) {
    const std::string path = recordPath();
    const std::string text = format(r);
    // Written beside the record and moved over it, so that a crash leaves
    // either the old record or the new one, never a cut one.
    const std::string scratch = path + ".tmp";
    if (rt::writeFile(scratch, text) && rt::replaceFile(scratch, path)) {
        g_written = Written{true, false, text.size(), std::hash<std::string>{}(text)};
        return true;
    }
    rt::deleteFile(scratch);
    // The record before stays no longer: undo would take it for this run's.
    if (rt::fileExists(path)) {
        rt::setAttributes(path, kNormalAttributes);
        rt::deleteFile(path);
    }
    g_written = Written{false, true, 0, 0};
    return false;
}

void undo(const std::function<void()>& relist) {
    const std::string path = recordPath();
    if (g_written.failed || !rt::fileExists(path)) {
        rt::notice("没有可供恢复的操作.");
        return;
    }
    const std::string bytes = rt::readFile(path);
    // A record this run did not write: make sure it is wanted.
    if (!g_written.matches(bytes) && !rt::ask("确定要撤消" + dateTimeText(rt::fileTime(path)) + "所做的更名吗?"))
        return;
    // Gone before any rename: one undo per record, even if every rename fails.
    rt::setAttributes(path, kNormalAttributes);
    if (!rt::deleteFile(path)) {
        rt::refuse("更名记录无法删除, 没有撤消.");
        return;
    }
    g_written = Written{};

    Record r = parse(bytes);
    StatusBar status(mainForm().ctl(mainwin::kStatusBar));
    RunProgress progress(status, "正在撤消 ", static_cast<int32_t>(r.pairs.size()));
    RunTally tally;
    for (size_t i = r.pairs.size(); i-- > 0;) {
        const auto& [oldName, newName] = r.pairs[i];
        tally.add(renameEntry(r.folder, newName, oldName), newName, oldName);
        progress.step(static_cast<int32_t>(r.pairs.size() - i));
    }
    relist();
    status.setText(mainwin::kInfoPart, undoSummary(tally));
}

void reset() { g_written = Written{}; }

}  // namespace vel::record
