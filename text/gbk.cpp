/*
 * Searches, replaces and splits GBK byte strings so that a match counts only when it both starts
 * and ends on a character boundary. find steps forward one whole character at a time and checks
 * each candidate's end with endsOnBoundary. replaceAll and split rest on find and resume right
 * after each hit, which is itself a boundary.
 */
#include "text/gbk.h"

namespace vel::gbk {

namespace {
// Whether walking characters from the boundary `pos` lands exactly on `end`.
bool endsOnBoundary(const std::string& s, size_t pos, size_t end) {
    while (pos < end) pos += charLength(s, pos);
    // When the match's last byte is a lead byte, the walk jumps one past end, so a match that cuts
    // a character is refused.
    return pos == end;
}
}  // namespace

size_t find(const std::string& s, const std::string& what, size_t from) {
    if (what.empty()) return std::string::npos;
    for (size_t pos = from; pos + what.size() <= s.size(); pos += charLength(s, pos)) {
        if (s.compare(pos, what.size(), what) == 0 && endsOnBoundary(s, pos, pos + what.size())) return pos;
    }
    return std::string::npos;
}

std::string replaceAll(const std::string& s, const std::string& what, const std::string& with) {
    if (what.empty()) return s;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    // Resuming at hit + what.size() starts on a boundary, since find only returns matches ending
    // on one.
    for (size_t hit = find(s, what); hit != std::string::npos; hit = find(s, what, pos)) {
        out.append(s, pos, hit - pos);
        out += with;
        pos = hit + what.size();
    }
    out.append(s, pos, std::string::npos);
    return out;
}

std::vector<std::string> split(const std::string& s, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    for (size_t hit = find(s, separator); hit != std::string::npos; hit = find(s, separator, pos)) {
        pieces.push_back(s.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    pieces.push_back(s.substr(pos));
    return pieces;
}

bool hasSeparator(const std::string& name) {
    // "/" and ":" are below every trail byte, so any of them stands alone;
    // only "\" can be the second half of a character.
    if (name.find_first_of("/:") != std::string::npos) return true;
    for (size_t pos = 0; pos < name.size(); pos += charLength(name, pos)) {
        if (name[pos] == '\\') return true;
    }
    return false;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        // Past the last CR LF, start reaches text.size() and the loop stops, so no empty last line
        // is added.
        start = end + 2;
    }
    return lines;
}

}  // namespace vel::gbk
