// The order a file manager shows names in, as Explorer sorts them: letters
// without regard to case, runs of digits by their value, and Chinese
// characters by their GBK codes, which put the common (GB2312 level 1)
// characters in pinyin order. Portable: GBK byte strings only.
//
// The order, character by character:
// - "." before anything else, so that "a.txt" comes before "a (2).txt";
// - ASCII letters as lower case, double-byte letters folded as names::nameKey
//   folds them;
// - a run of ASCII digits compares by its value against another run, and
//   before letters as a digit would; "2" before "10";
// - every other byte as it is, double-byte characters by their two bytes;
// - a name before the longer names it starts.
// Names equal so far are ordered by their runs' leading zeros, the first run
// that differs deciding, more zeros first ("a01b2" before "a1b2"), then by
// their bytes, so that names equal but for case ("A.txt", "a.txt") still have
// a fixed order: two names are equal only when identical.
#pragma once

#include <cstdint>
#include <string_view>

namespace vel::names {

// Negative, zero or positive as `a` comes before, is, or comes after `b`.
int compareInOrder(std::string_view a, std::string_view b);
// The characters alone: names equal but for case or leading zeros are equal.
int compareCharacters(std::string_view a, std::string_view b);

// The start of a name's place in the order, its first sixteen bytes as two
// numbers: when the heads of two names differ, the names compare as their
// heads do; equal heads say nothing. A sort compares heads first and names
// only when they tie.
struct OrderHead {
    uint64_t high = 0, low = 0;
    bool operator==(const OrderHead& o) const { return high == o.high && low == o.low; }
    bool operator!=(const OrderHead& o) const { return !(*this == o); }
    bool operator<(const OrderHead& o) const { return high != o.high ? high < o.high : low < o.low; }
    bool operator<=(const OrderHead& o) const { return !(o < *this); }
};
OrderHead orderHead(std::string_view name);
// The same for the pair: `first` by its characters, then `second`.
OrderHead orderHead(std::string_view first, std::string_view second);

}  // namespace vel::names
