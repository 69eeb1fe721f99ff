// A name list's text: one new name per line. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vel::nameimport {

// The most a name list may hold to be read: some hundred thousand names, far
// beyond any folder's, and a list the import window can still show.
constexpr size_t kMostListBytes = 16u << 20;

// The lines of a name list: split at every CR LF, empty lines kept; the empty
// remainder after a final CR LF is no line, so the empty text has none. A
// bare LF or CR is part of its line.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace vel::nameimport
