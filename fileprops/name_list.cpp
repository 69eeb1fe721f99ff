#include "fileprops/name_list.h"

namespace vel::nameimport {

std::vector<std::string> splitLines(const std::string& text) {
    // CR and LF never occur inside a GBK character, and a stray lead byte at a
    // line's end must not swallow the line break: split on the bytes.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 2;
    }
    return lines;
}

}  // namespace vel::nameimport
