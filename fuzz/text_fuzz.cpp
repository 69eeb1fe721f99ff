// libFuzzer target: the name check and the GBK text operations, against
// plain restatements over characters. A plain name holds no separator;
// find, replace and split match whole characters only, so a replacement
// never splits one; names that differ only in case share their key, and
// equal keys have equal digests.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/gbk.h"
#include "text/names.h"

using namespace vel;

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < s.size();) {
        size_t n = gbk::charLength(s, pos);
        out.push_back(s.substr(pos, n));
        pos += n;
    }
    return out;
}

bool matchAt(const std::vector<std::string>& text, size_t i, const std::vector<std::string>& what) {
    if (i + what.size() > text.size()) return false;
    for (size_t k = 0; k < what.size(); ++k)
        if (text[i + k] != what[k]) return false;
    return true;
}

// Every non-overlapping run of `what`'s characters, left to right.
std::string replaceByCharacters(const std::string& s, const std::string& what, const std::string& with) {
    if (what.empty()) return s;
    std::vector<std::string> text = characters(s), pattern = characters(what);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (matchAt(text, i, pattern)) {
            out += with;
            i += pattern.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string asciiLower(const std::string& s) {
    std::string out;
    for (const std::string& c : characters(s))
        out += c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z' ? std::string(1, static_cast<char>(c[0] + 32)) : c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The whole input as a name.
    if (names::isPlainName(input)) {
        check(!gbk::hasSeparator(input));
        for (const std::string& c : characters(input)) check(c.size() == 2 || static_cast<unsigned char>(c[0]) >= 0x20);
    }
    // A separator standing as a character of its own is always seen ("/" and
    // ":" are seen wherever they stand: they are no trail byte).
    for (const std::string& c : characters(input))
        if (c == "\\" || c == "/" || c == ":") check(gbk::hasSeparator(input));
    const std::string key = names::nameKey(input);
    check(key.size() == input.size());
    for (const std::string& variant : {key, asciiLower(input)}) {
        check(names::nameKey(variant) == key);
        check(names::keyHash(variant) == names::keyHash(input));
    }

    // The first two bytes give the lengths of the text sought and of its
    // replacement; the rest is the text searched.
    if (size < 2) return 0;
    size_t whatLength = std::min<size_t>(data[0] % 8, size - 2);
    size_t withLength = std::min<size_t>(data[1] % 8, size - 2 - whatLength);
    const std::string what = input.substr(2, whatLength);
    const std::string with = input.substr(2 + whatLength, withLength);
    const std::string s = input.substr(2 + whatLength + withLength);

    check(gbk::replaceAll(s, what, with) == replaceByCharacters(s, what, with));
    size_t found = gbk::find(s, what);
    if (what.empty()) {
        check(found == std::string::npos);
        return 0;
    }
    const std::vector<std::string> text = characters(s), pattern = characters(what);
    size_t expected = std::string::npos, at = 0;
    for (size_t i = 0; i < text.size(); at += text[i++].size()) {
        if (matchAt(text, i, pattern)) {
            expected = at;
            break;
        }
    }
    check(found == expected);
    // Split pieces joined with the separator give the text back.
    std::vector<std::string> pieces = gbk::split(s, what);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? what : "") + pieces[i];
    check(joined == s);
    check(pieces.size() == 1 + (s.size() - replaceByCharacters(s, what, "").size()) / what.size());
    return 0;
}
