// A stand-in for code page 936 on the host: ASCII and the few characters the
// tests spell; everything else, as without best fit, is "?". A surrogate pair
// is one character, so one "?".
#pragma once

#include <cstddef>
#include <string>

namespace vel::id3::test {

inline std::string tableToGbk(const char16_t* text, size_t length) {
    static const struct {
        char16_t unit;
        const char* gbk;
    } table[] = {
        {u'中', "\xD6\xD0"}, {u'文', "\xCE\xC4"}, {u'歌', "\xB8\xE8"},
        {u'手', "\xCA\xD6"}, {u'é', "\xA8\xA6"},  {u'ü', "\xA8\xB9"},
    };
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        const char* gbk = "?";
        for (const auto& entry : table)
            if (entry.unit == c) gbk = entry.gbk;
        out += gbk;
    }
    return out;
}

}  // namespace vel::id3::test
