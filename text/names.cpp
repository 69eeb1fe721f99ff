#include "text/names.h"

#include <algorithm>
#include <cstring>

#include "text/gbk.h"

namespace vel::names {

namespace {

bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(const std::string& s, size_t pos, size_t n, const char* word) {
    for (size_t i = 0; i < n; ++i)
        if (upper(s[pos + i]) != word[i]) return false;
    return true;
}

// The part before the first dot, without the spaces before that dot ("nul .txt"
// opens the device as well).
bool isDeviceName(const std::string& name) {
    size_t end = name.find('.');
    if (end == std::string::npos) end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    if (end == 3)
        for (const char* word : {"CON", "PRN", "AUX", "NUL"})
            if (sameLetters(name, 0, 3, word)) return true;
    if (end == 4 && name[3] >= '1' && name[3] <= '9')
        for (const char* word : {"COM", "LPT"})
            if (sameLetters(name, 0, 3, word)) return true;
    return false;
}

// Lower-case double-byte letters: lead byte, trail range, distance to the
// upper-case trail.
struct FoldRange {
    unsigned char lead, first, last;
    int shift;
};
constexpr FoldRange kFoldRanges[] = {
    {0xA3, 0xE1, 0xFA, -0x20},  // full-width a-z
    {0xA6, 0xC1, 0xD8, -0x20},  // Greek
    {0xA7, 0xD1, 0xF1, -0x30},  // Cyrillic
    {0xA2, 0xA1, 0xAA, +0x50},  // small Roman numerals i-x
};

}  // namespace

bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t pos = 0, len; pos < name.size(); pos += len) {
        len = gbk::charLength(name, pos);
        unsigned char c = static_cast<unsigned char>(name[pos]);
        if (len == 2) {
            if (!isTrail(static_cast<unsigned char>(name[pos + 1]))) return false;
            continue;
        }
        // A lead byte here has nothing after it; 0xFF spells no character.
        if (gbk::isLead(c) || c == 0xFF) return false;
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
    }
    char last = name.back();
    if (last == ' ' || last == '.') return false;
    return !isDeviceName(name);
}

bool spellsEveryCharacter(const std::string& text) {
    // Most names hold no "?" at all: one search, no walk.
    if (text.find('?') == std::string::npos) return true;
    for (size_t pos = 0, len; pos < text.size(); pos += len) {
        len = gbk::charLength(text, pos);
        if (len == 1 && text[pos] == '?') return false;
    }
    return true;
}

namespace {
// Calls take(byte) for every byte of the name's key, in order.
template <class Take>
void foldBytes(const std::string& name, Take take) {
    for (size_t pos = 0, len; pos < name.size(); pos += len) {
        len = gbk::charLength(name, pos);
        if (len == 1) {
            take(upper(name[pos]));
            continue;
        }
        auto lead = static_cast<unsigned char>(name[pos]);
        take(static_cast<char>(lead));
        take(static_cast<char>(foldTrail(lead, static_cast<unsigned char>(name[pos + 1]))));
    }
}
}  // namespace

unsigned char foldTrail(unsigned char lead, unsigned char trail) {
    // Only the rows A2-A7 hold letters that fold; Chinese characters, the
    // bulk of a listing's names, skip the table.
    if (lead >= 0xA2 && lead <= 0xA7)
        for (const FoldRange& r : kFoldRanges)
            if (lead == r.lead && trail >= r.first && trail <= r.last)
                return static_cast<unsigned char>(trail + r.shift);
    return trail;
}

std::string nameKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    foldBytes(name, [&key](char c) { key += c; });
    return key;
}

uint64_t keyHash(const std::string& name) {
    // FNV-1a over the key's bytes.
    uint64_t h = 14695981039346656037ull;
    foldBytes(name, [&h](char c) { h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull; });
    return h;
}

// ---- NameSet -----------------------------------------------------------------

size_t NameSet::home(uint64_t key) const {
    // The keys are FNV digests already; the multiply spreads their high bits
    // over the slot number, whose width is the table's.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

size_t NameSet::find(uint64_t key) const {
    size_t mask = slots_.size() - 1;
    size_t i = home(key);
    while (slots_[i] != 0 && slots_[i] != key) i = (i + 1) & mask;
    return i;
}

bool NameSet::contains(uint64_t key) const {
    if (key == 0) return hasZero_;
    return size_ > 0 && slots_[find(key)] == key;
}

bool NameSet::insert(uint64_t key) {
    if (key == 0) {
        bool added = !hasZero_;
        hasZero_ = true;
        return added;
    }
    // At most half full, so the runs the probes walk stay short.
    if ((size_ + 1) * 2 > slots_.size()) grow();
    size_t i = find(key);
    if (slots_[i] == key) return false;
    slots_[i] = key;
    ++size_;
    return true;
}

void NameSet::insert(const std::vector<uint64_t>& keys) {
    reserve(size() + keys.size());
    // The slots of a large set are far apart in memory: the one a few keys
    // ahead is fetched while this key goes in.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + kAhead < keys.size()) __builtin_prefetch(&slots_[home(keys[i + kAhead])]);
        insert(keys[i]);
    }
}

bool NameSet::erase(uint64_t key) {
    if (key == 0) {
        bool had = hasZero_;
        hasZero_ = false;
        return had;
    }
    if (size_ == 0) return false;
    size_t mask = slots_.size() - 1;
    size_t hole = find(key);
    if (slots_[hole] != key) return false;
    // Keys after the hole that could not sit at their home slot move back
    // into it, so that no probe for them stops early at the emptied slot.
    for (size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
        size_t k = home(slots_[j]);
        // k lies cyclically in (hole, j]: the key is where it may stay.
        bool stays = hole < j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (stays) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = 0;
    --size_;
    return true;
}

void NameSet::clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    size_ = 0;
    hasZero_ = false;
}

void NameSet::reserve(size_t keys) {
    size_t slots = slots_.empty() ? 64 : slots_.size();
    while (slots < keys * 2) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
}

void NameSet::grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

void NameSet::rehash(size_t slots) {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(slots, 0);
    for (uint64_t key : old)
        if (key != 0) slots_[find(key)] = key;
}

bool operator==(const NameSet& a, const NameSet& b) {
    if (a.size() != b.size() || a.hasZero_ != b.hasZero_) return false;
    for (uint64_t key : a.slots_)
        if (key != 0 && !b.contains(key)) return false;
    return true;
}

}  // namespace vel::names
