// The rename record: the folder and the (old, new) pairs of the last driver
// run, kept beside the program; undo renames each pair back once.
#include "fileprops/record.h"

#include "filelist/filelist.h"
#include "image/gbk.h"
#include "image/program.h"

namespace vel::record {

namespace {

const char kLineEnd[] = "\r\n";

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

// A lead byte with nothing after it: half a character.
bool endsInCutCharacter(const std::string& name) {
    size_t last = lastCharacter(name);
    return last != std::string::npos && last + 1 == name.size() &&
           gbk::isLead(static_cast<unsigned char>(name[last]));
}

// A bare name of one entry of the record's folder, nothing else.
bool safeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && !hasControl(name) && !gbk::hasSeparator(name) &&
           !endsInCutCharacter(name);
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
    // CR and LF are never the trail of a character, so the lines split by
    // bytes: a name cut in half by a byte-wise edit cannot swallow the next.
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find(kLineEnd, pos);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    if (lines.empty()) return r;
    r.folder = lines[0];
    // Joined as a plain prefix, "C:\dir" + "x" would name "C:\dirx".
    if (!endsInSeparator(r.folder)) return r;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string oldName, newName;
        if (!splitPair(lines[i], oldName, newName)) continue;
        if (!safeName(oldName) || !safeName(newName)) continue;
        r.pairs.emplace_back(std::move(oldName), std::move(newName));
    }
    return r;
}

void write() {
    ProgramState& st = state();
    Record r;
    r.folder = st.currentFolder;
    for (int32_t i = 1; i <= st.pendingOld.count() && i <= st.pendingNew.count(); ++i)
        r.pairs.emplace_back(st.pendingOld.at(i), st.pendingNew.at(i));
    st.pendingOld.clear();
    st.pendingNew.clear();

    // Written beside the record and moved over it, so that a crash leaves
    // either the old record or the new one, never a cut one.
    const std::string path = recordPath();
    const std::string scratch = path + ".tmp";
    if (!rt::writeFile(scratch, format(r)) || !rt::replaceFile(scratch, path)) rt::deleteFile(scratch);
}

void undo() {
    const std::string path = recordPath();
    if (!rt::fileExists(path)) {
        rt::notice("没有可供恢复的操作.");
        return;
    }
    // A record left by an earlier run of the program: make sure it is wanted.
    if (!state().driverRun &&
        !rt::ask("确定要撤消" + filelist::timeStampText(rt::fileTime(path)) + "所做的更名吗?"))
        return;

    Record r = parse(rt::readFile(path));
    // Gone before any rename: one undo per record, even if every rename fails.
    rt::deleteFile(path);
    for (const auto& [oldName, newName] : r.pairs) rt::renameFile(r.folder + newName, r.folder + oldName);
    filelist::refreshTree();
    filelist::refresh();
}

}  // namespace vel::record
