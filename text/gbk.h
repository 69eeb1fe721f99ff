// Text operations on GBK (code page 936) byte strings. A lead byte 0x81-0xFE
// starts a double-byte character whatever byte follows it, so the trail byte
// can be "\" (0x5C) or "|" (0x7C): searches here only match at character
// boundaries and never cut a character in two.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vel::gbk {

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes of the character starting at `pos`: 2 for a lead byte with a byte
// after it, else 1. Inline: every name of a listing is walked with it.
inline size_t charLength(const std::string& s, size_t pos) {
    return isLead(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() ? 2 : 1;
}

// The first occurrence of `what` at or after `from` (a character boundary)
// that starts and ends on character boundaries; npos when none or `what` is
// empty.
size_t find(const std::string& s, const std::string& what, size_t from = 0);

// Every non-overlapping occurrence, left to right; the replacement is never
// scanned again. An empty `what` leaves the text unchanged.
std::string replaceAll(const std::string& s, const std::string& what, const std::string& with);

// The pieces between occurrences of `separator`; one piece when there is none
// (or the separator is empty).
std::vector<std::string> split(const std::string& s, const std::string& separator);

// The lines of a text: split at every CR LF, empty lines kept; the empty
// remainder after a final CR LF is no line, so the empty text has none. A
// bare LF or CR is part of its line. Split by bytes, not characters: CR and
// LF are never part of a character, and a stray lead byte at a line's end
// must not swallow the line break.
std::vector<std::string> splitLines(const std::string& text);

// True when "\", "/" or ":" stands in `name` as a character of its own (a
// "\" that is the trail of a character does not count): such a name reaches
// outside its folder or names a stream.
bool hasSeparator(const std::string& name);

}  // namespace vel::gbk
