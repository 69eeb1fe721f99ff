// The one check every name passes before it reaches the file system, and the
// key under which Windows compares names. Portable: GBK byte strings only.
#pragma once

#include <string>
#include <unordered_set>

namespace vel::names {

// A plain name of one entry of a folder: not empty, "." or ".."; none of
// \ / : * ? " < > | and no control character standing as a character of its
// own (a trail byte 0x5C or 0x7C is not a separator); no trailing space or
// dot, which Windows drops, so the file would get another name than the one
// shown; not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any
// extension, any case); only complete double-byte characters.
bool isPlainName(const std::string& name);

// Windows compares names without regard to case: single-byte letters, and
// the double-byte letters GBK holds in both cases (full-width Latin, Greek,
// Cyrillic, Roman numerals), fold to upper case. Other bytes stay as they are.
std::string nameKey(const std::string& name);

// The keys of a folder's entries.
using NameSet = std::unordered_set<std::string>;

}  // namespace vel::names
