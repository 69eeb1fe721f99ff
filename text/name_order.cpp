#include "text/name_order.h"

#include "text/gbk.h"
#include "text/names.h"

namespace vel::names {

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A key is three parts, each ended by a 0 byte, which no name holds:
// - the characters in their order, a digit run as the byte '0', its count of
//   significant digits (two bytes, high first) and those digits;
// - a byte per digit run, fewer leading zeros greater;
// - the name's own bytes.
// Keys with equal first parts have their runs in the same places, so the
// count bytes only ever meet count bytes, and the parts' ends meet each other.
constexpr char kEnd = 0;
constexpr char kRun = '0';
constexpr char kDot = 1;  // "." below every byte a name may hold but 0

}  // namespace

void appendOrderKey(std::string_view name, std::string& key, bool whole) {
    std::string zeros;  // the second part, built on the way
    for (size_t pos = 0; pos < name.size();) {
        auto c = static_cast<unsigned char>(name[pos]);
        if (isDigit(c)) {
            size_t end = pos;
            while (end < name.size() && isDigit(static_cast<unsigned char>(name[end]))) ++end;
            size_t first = pos;
            while (first < end && name[first] == '0') ++first;
            size_t significant = end - first;
            key += kRun;
            key += static_cast<char>(significant >> 8 & 0xFF);
            key += static_cast<char>(significant & 0xFF);
            key.append(name.substr(first, significant));
            size_t leading = first - pos;
            zeros += static_cast<char>(0xFF - (leading < 0xFE ? leading : 0xFE));
            pos = end;
        } else if (gbk::isLead(c) && pos + 1 < name.size()) {
            key += static_cast<char>(c);
            key += static_cast<char>(foldTrail(c, static_cast<unsigned char>(name[pos + 1])));
            pos += 2;
        } else {
            if (c == '.')
                c = kDot;
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c - 'A' + 'a');
            key += static_cast<char>(c);
            ++pos;
        }
    }
    key += kEnd;
    if (!whole) return;
    key += zeros;
    key += kEnd;
    key.append(name);
}

std::string orderKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() * 2 + 4);
    appendOrderKey(name, key);
    return key;
}

int compareInOrder(std::string_view a, std::string_view b) { return orderKey(a).compare(orderKey(b)); }

}  // namespace vel::names
