// ID3 tags built byte by byte, as taggers write them, for the parser's tests
// and the fuzzer's seeds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vel::id3::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes bigEndian(uint32_t value, int count) {
    Bytes out;
    for (int i = count - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

inline Bytes syncSafe(uint32_t value) {
    return {uint8_t(value >> 21 & 0x7F), uint8_t(value >> 14 & 0x7F), uint8_t(value >> 7 & 0x7F),
            uint8_t(value & 0x7F)};
}

// FF 00 after every FF that a sync pattern or a 00 follows, and after a
// final FF.
inline Bytes unsynchronise(const Bytes& in) {
    Bytes out;
    for (size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] >= 0xE0 || in[i + 1] == 0)) out.push_back(0);
    }
    return out;
}

// A text frame payload: encoding byte, then the text bytes as given.
inline Bytes text(uint8_t encoding, const Bytes& body) { return Bytes{encoding} + body; }
inline Bytes text(uint8_t encoding, const std::string& body) { return text(encoding, bytes(body)); }

inline Bytes utf16(const std::u16string& s, bool bigEndianOrder) {
    Bytes out;
    for (char16_t c : s) {
        if (bigEndianOrder)
            out.insert(out.end(), {uint8_t(c >> 8), uint8_t(c)});
        else
            out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8)});
    }
    return out;
}
inline Bytes utf16Le(const std::u16string& s) { return Bytes{0xFF, 0xFE} + utf16(s, false); }
inline Bytes utf16Be(const std::u16string& s) { return Bytes{0xFE, 0xFF} + utf16(s, true); }

inline Bytes frame22(const char* id, const Bytes& data) {
    return bytes(id) + bigEndian(uint32_t(data.size()), 3) + data;
}

inline Bytes frame23(const char* id, const Bytes& data, uint8_t format = 0) {
    return bytes(id) + bigEndian(uint32_t(data.size()), 4) + Bytes{0, format} + data;
}

inline Bytes frame24(const char* id, const Bytes& data, uint8_t format = 0) {
    return bytes(id) + syncSafe(uint32_t(data.size())) + Bytes{0, format} + data;
}

inline Bytes tag(uint8_t major, uint8_t flags, const Bytes& body) {
    return bytes("ID3") + Bytes{major, 0, flags} + syncSafe(uint32_t(body.size())) + body;
}

// A version 1 tag; a track of 0 makes it plain v1 with a 30-byte comment.
inline Bytes v1Tag(const Bytes& title, const Bytes& artist, const std::string& album, const std::string& year,
                   const std::string& comment, uint8_t track, uint8_t genre) {
    Bytes out = bytes("TAG");
    auto field = [&out](const Bytes& value, size_t width) {
        Bytes padded = value;
        padded.resize(width, 0);
        out = out + padded;
    };
    field(title, 30);
    field(artist, 30);
    field(bytes(album), 30);
    field(bytes(year), 4);
    if (track != 0) {
        field(bytes(comment), 28);
        out = out + Bytes{0, track};
    } else {
        field(bytes(comment), 30);
    }
    out.push_back(genre);
    return out;
}

}  // namespace vel::id3::test
