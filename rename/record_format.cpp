// The rename record's text: what the writer stores and what undo reads back.
// Portable: GBK byte strings only.
#include "rename/record_format.h"

#include "text/gbk.h"
#include "text/names.h"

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

// The last character is a single-byte "\", not the trail byte of 運 (DF 5C).
bool endsInSeparator(const std::string& folder) {
    size_t last = lastCharacter(folder);
    return last != std::string::npos && last + 1 == folder.size() && folder[last] == '\\';
}

}  // namespace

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
    // A NUL would cut the path where it reaches the system, and the renames
    // would land in another folder.
    if (hasControl(lines[0])) return r;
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

}  // namespace vel::record
