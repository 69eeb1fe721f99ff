// Path and name handling for GBK paths: every step walks characters, since a
// double-byte character's trail byte may equal "\" or an ASCII letter.
#pragma once

#include <string>

namespace vel::headless::gbk {

// Length in bytes of the character starting at s[i]: the program's own walker.
size_t charLength(const std::string& s, size_t i);
// Windows' name comparison key, the program's own (names::nameKey).
std::string foldKey(const std::string& path);
// Without trailing "\" ("C:\" becomes "C:").
std::string trimSeparators(const std::string& path);
std::string parentOf(const std::string& path);  // before the last "\", "" when none
std::string nameOf(const std::string& path);    // after the last "\"
// A name Windows accepts: not empty, not "." or "..", no control character
// and none of \ / : * ? " < > |.
bool validName(const std::string& name);
// Windows wildcards: "*" any run of characters, "?" one character, ASCII
// case ignored; a trailing ".*" also matches a name without a dot.
bool matchWildcard(const std::string& pattern, const std::string& name);

}  // namespace vel::headless::gbk
