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

std::string format(const Record& r, size_t firstAnnounced) {
    std::string text = r.folder + kLineEnd;
    for (size_t i = 0; i <= r.pairs.size(); ++i) {
        if (i == firstAnnounced) text += std::string(kAnnouncedLine) + kLineEnd;
        if (i == r.pairs.size()) break;
        const auto& [oldName, newName] = r.pairs[i];
        if (hasControl(oldName) || hasControl(newName)) continue;
        text += escape(oldName) + "=" + escape(newName) + kLineEnd;
    }
    return text;
}

Record parse(const std::string& bytes, size_t* firstAnnounced) {
    Record r;
    size_t announced = SIZE_MAX;
    // Split by bytes: a name cut in half by a byte-wise edit cannot swallow
    // the next line.
    std::vector<std::string> lines = gbk::splitLines(bytes);
    // A NUL would cut the path where it reaches the system, and the renames
    // would land in another folder. Joined as a plain prefix, "C:\dir" + "x"
    // would name "C:\dirx".
    if (!lines.empty() && !hasControl(lines[0])) r.folder = lines[0];
    if (endsInSeparator(r.folder)) {
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i] == kAnnouncedLine && announced == SIZE_MAX) announced = r.pairs.size();
            std::string oldName, newName;
            if (!splitPair(lines[i], oldName, newName)) continue;
            if (!names::isPlainName(oldName) || !names::isPlainName(newName)) continue;
            r.pairs.emplace_back(std::move(oldName), std::move(newName));
        }
    }
    if (firstAnnounced) *firstAnnounced = announced == SIZE_MAX ? r.pairs.size() : announced;
    return r;
}

}  // namespace vel::record
