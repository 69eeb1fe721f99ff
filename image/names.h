// The one check every name passes before it reaches the file system, and the
// key under which Windows compares names. Portable: GBK byte strings only.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A 64-bit digest of nameKey(name), made without building the key: what the
// sets of a folder's names hold, so that collecting 100,000 of them while
// listing costs no allocation per name. Two keys of one folder share a digest
// with a chance far below one in a billion.
uint64_t keyHash(const std::string& name);

struct KeyHashHasher {
    size_t operator()(uint64_t h) const { return static_cast<size_t>(h ^ (h >> 32)); }
};
// The keys of a folder's entries.
using NameSet = std::unordered_set<uint64_t, KeyHashHasher>;

}  // namespace vel::names
