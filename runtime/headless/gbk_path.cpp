/*
 * Splits, trims, checks and matches GBK Windows paths by stepping over whole characters with the
 * program's own length walker, so a trail byte that equals "\" or a letter is never taken as a
 * separator or a single character. Character and name comparison both go through names::nameKey.
 * lastSeparator and characters are the two walks the public functions build on.
 */
#include "runtime/headless/gbk_path.h"

#include <cstring>
#include <vector>

#include "text/gbk.h"
#include "text/names.h"

namespace vel::headless::gbk {

namespace {
// Byte offset of the last single-byte "\", or npos.
size_t lastSeparator(const std::string& path) {
    size_t last = std::string::npos;
    // Only lead bytes are tested, because i always moves by a whole character.
    for (size_t i = 0; i < path.size(); i += charLength(path, i))
        if (path[i] == '\\') last = i;
    return last;
}

// One string per character, so wildcard matching compares whole characters.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = charLength(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool sameChar(const std::string& a, const std::string& b) { return names::nameKey(a) == names::nameKey(b); }
}  // namespace

size_t charLength(const std::string& s, size_t i) { return vel::gbk::charLength(s, i); }

std::string foldKey(const std::string& path) { return names::nameKey(path); }

std::string trimSeparators(const std::string& path) {
    std::string p = path;
    while (!p.empty()) {
        size_t last = lastSeparator(p);
        // Repeats while the last real separator is the last byte: "C:\\" becomes "C:". A trail
        // byte equal to "\" at the end stays.
        if (last == std::string::npos || last + 1 != p.size()) break;
        p.pop_back();
    }
    return p;
}

std::string parentOf(const std::string& path) {
    size_t last = lastSeparator(path);
    return last == std::string::npos ? "" : path.substr(0, last);
}

std::string nameOf(const std::string& path) {
    size_t last = lastSeparator(path);
    return last == std::string::npos ? path : path.substr(last + 1);
}

bool validName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); i += charLength(name, i)) {
        // Double-byte characters are accepted as they are; only single bytes are checked against
        // the forbidden set.
        if (charLength(name, i) == 2) continue;
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
    }
    return true;
}

bool matchWildcard(const std::string& pattern, const std::string& name) {
    std::vector<std::string> p = characters(pattern), n = characters(name);
    // Classic backtracking over the last "*": linear in practice.
    size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == "*") {
            // Records where the latest "*" sits and how much of the name it has taken so far.
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == "?" || sameChar(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::string::npos) {
            // On a mismatch, the latest "*" takes one more character and matching restarts after
            // it; with no "*" seen, the match fails.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == "*") ++pi;
    // DOS rule: "name.*" also matches "name", so "*.*" matches every name.
    if (pi + 1 < p.size() && p[pi] == ".") {
        size_t k = pi + 1;
        while (k < p.size() && p[k] == "*") ++k;
        // For "readme.*" against "readme", the loop stops with pi on ".", only stars follow, so it
        // matches. "?" still needs one character: "a?" does not match "a".
        if (k == p.size()) return true;
    }
    return pi == p.size();
}

}  // namespace vel::headless::gbk
