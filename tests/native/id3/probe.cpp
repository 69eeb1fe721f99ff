// Prints the version 2 title and artist of each file named on the command
// line, read as the runtime reads a file (tag_file.h), one line per file:
// the two fields in hexadecimal, separated by a tab. corpus.py compares them
// with a reference reader.
//
// Texts the reader converts from Unicode come out as 01 followed by their
// UTF-8, so that the comparison sees every character and not code page 936's
// "?"; a field without 01 is bytes the reader kept as they were (GBK).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/id3/id3.h"
#include "runtime/id3/tag_file.h"

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string markedUtf8(const char16_t* text, size_t length) {
    std::string out = "\x01";
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vel::id3;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t length = v2ReadLength(file.data(), file.size(), file.size());
        const V2Record r = readV2(file.data(), std::min(file.size(), length), markedUtf8);
        std::printf("%s\t%s\n", hex(r[v2Title]).c_str(), hex(r[v2Artist]).c_str());
    }
    return 0;
}
