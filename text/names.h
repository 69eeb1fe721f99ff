// The one check every name passes before it reaches the file system, and the
// key under which Windows compares names. Portable: GBK byte strings only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vel::names {

// A plain name of one entry of a folder: not empty, "." or ".."; none of
// \ / : * ? " < > | and no control character standing as a character of its
// own (a trail byte 0x5C or 0x7C is not a separator); no trailing space or
// dot, which Windows drops, so the file would get another name than the one
// shown; not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any
// extension, any case); only complete double-byte characters.
bool isPlainName(const std::string& name);

// False when a character of the text stands as a lone "?": Windows' own
// conversion writes that for a character GBK cannot spell (Hangul, emoji),
// and no real name holds one. A "?" that is a trail byte is part of its
// character. Such a name names no entry: the name check refuses it.
bool spellsEveryCharacter(const std::string& text);

// Windows compares names without regard to case: single-byte letters, and
// the double-byte letters GBK holds in both cases (full-width Latin, Greek,
// Cyrillic, Roman numerals), fold to upper case. Other bytes stay as they are.
std::string nameKey(const std::string& name);
// The key's trail byte of the double-byte character lead, trail.
unsigned char foldTrail(unsigned char lead, unsigned char trail);

// A 64-bit digest of nameKey(name), made without building the key: what the
// sets of a folder's names hold, so that collecting 100,000 of them while
// listing costs no allocation per name. Two keys of one folder share a digest
// with a chance far below one in a billion.
uint64_t keyHash(const std::string& name);

// The keys of a folder's entries, as digests: a set for 100,000 names that
// is filled while the folder is listed, so it lives in one array (open
// addressing, linear probing) and costs no allocation or pointer chase per name.
class NameSet {
public:
    bool insert(uint64_t key);  // false when it was there
    void insert(const std::vector<uint64_t>& keys);
    bool erase(uint64_t key);  // false when it was not
    bool contains(uint64_t key) const;
    size_t size() const { return size_ + (hasZero_ ? 1 : 0); }
    bool empty() const { return size() == 0; }
    // Keeps the room, which the next listing of a folder that size needs again.
    void clear();
    void reserve(size_t keys);  // room for that many without growing
    friend bool operator==(const NameSet& a, const NameSet& b);
    friend bool operator!=(const NameSet& a, const NameSet& b) { return !(a == b); }

private:
    size_t home(uint64_t key) const;
    size_t find(uint64_t key) const;  // the key's slot, or the empty slot where it would go
    void grow();
    void rehash(size_t slots);  // slots: a power of two

    // A slot holding 0 is free; the key 0 itself is kept aside in hasZero_.
    std::vector<uint64_t> slots_;
    size_t size_ = 0;  // keys in slots_
    bool hasZero_ = false;
};

}  // namespace vel::names
