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
// - every other byte as it is, double-byte characters by their two bytes.
// Names equal so far are ordered by their runs' leading zeros, more zeros
// first ("a01b2" before "a1b2"), then by their bytes, so that names equal but
// for case ("A.txt", "a.txt") still have a fixed order: equal only when identical.
#pragma once

#include <string>
#include <string_view>

namespace vel::names {

// Appends the name's order key: two names compare as their keys do, byte by
// byte as unsigned values, a key that is a prefix of the other first. No
// whole key is the start of another, so keys appended one after another
// compare as the names do one after another. With `whole` false only the
// characters count: names equal but for case or leading zeros get one key.
void appendOrderKey(std::string_view name, std::string& key, bool whole = true);
std::string orderKey(std::string_view name);

// Negative, zero or positive as `a` comes before, is, or comes after `b`.
int compareInOrder(std::string_view a, std::string_view b);

}  // namespace vel::names
