#include "runtime/id3/id3.h"

#include <cstring>
#include <vector>

namespace vel::id3 {

namespace {

constexpr char16_t replacementChar = 0xFFFD;

uint32_t bigEndian(const uint8_t* p, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | p[i];
    return value;
}

bool isSyncSafe(const uint8_t* p) { return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0; }

// Seven bits of each byte; a top bit set where it should not be is dropped.
uint32_t syncSafe(const uint8_t* p) {
    return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

// Whether unsynchronisation was really applied: it leaves no FF before a
// byte of E0 or more. Writers that set the flag without applying it leave
// byte-order marks FF FE and the like.
bool isUnsynchronised(const uint8_t* p, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i)
        if (p[i] == 0xFF && p[i + 1] >= 0xE0) return false;
    return true;
}

// Undoes unsynchronisation: every FF 00 was FF.
std::vector<uint8_t> resync(const uint8_t* p, size_t n) {
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00) ++i;
    }
    return out;
}

bool isWide(uint8_t encoding) { return encoding == 1 || encoding == 2; }

// Where the first string ends: at its terminator, or at `n` without one.
size_t stringEnd(uint8_t encoding, const uint8_t* p, size_t n) {
    if (isWide(encoding)) {
        for (size_t i = 0; i + 1 < n; i += 2)
            if (p[i] == 0 && p[i + 1] == 0) return i;
        return n;
    }
    const void* nul = std::memchr(p, 0, n);
    return nul ? static_cast<const uint8_t*>(nul) - p : n;
}

size_t terminatorSize(uint8_t encoding) { return isWide(encoding) ? 2 : 1; }

std::string convert(const std::u16string& text, ToGbk toGbk) {
    return text.empty() ? std::string() : toGbk(text.data(), text.size());
}

std::u16string fromUtf16(const uint8_t* p, size_t n, bool bigEndianOrder) {
    std::u16string out;
    out.reserve(n / 2);
    for (size_t i = 0; i + 1 < n; i += 2)
        out.push_back(bigEndianOrder ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]));
    return out;
}

void appendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(char16_t(cp));
    } else {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
}

// Strict UTF-8: an overlong form, an encoded surrogate or a cut sequence is
// one replacement character per bad byte.
std::u16string fromUtf8(const uint8_t* p, size_t n) {
    std::u16string out;
    out.reserve(n);
    size_t i = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
    while (i < n) {
        uint8_t c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
        bool ok = length != 0 && i + length <= n && p[i + 1] >= low && p[i + 1] <= high;
        for (size_t k = 2; ok && k < length; ++k) ok = p[i + k] >= 0x80 && p[i + k] <= 0xBF;
        if (!ok) {
            out.push_back(replacementChar);
            ++i;
            continue;
        }
        uint32_t cp = c & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) cp = cp << 6 | (p[i + k] & 0x3F);
        appendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::string singleByteText(const uint8_t* p, size_t n, ToGbk toGbk) {
    if (isValidGbk(p, n)) return std::string(reinterpret_cast<const char*>(p), n);
    std::u16string latin1(p, p + n);
    return convert(latin1, toGbk);
}

// A version 1 field: up to its first NUL, without trailing spaces.
std::string v1Field(const uint8_t* p, size_t n, ToGbk toGbk) {
    n = stringEnd(0, p, n);
    while (n > 0 && p[n - 1] == ' ') --n;
    return singleByteText(p, n, toGbk);
}

struct FrameName {
    const char* v22;
    const char* v23;
    V2Field field;
};

constexpr FrameName frameNames[] = {
    {"TT2", "TIT2", v2Title}, {"TP1", "TPE1", v2Artist},      {"TAL", "TALB", v2Album},
    {"TYE", "TYER", v2Year},  {"TYE", "TDRC", v2Year},        {"TRK", "TRCK", v2Track},
    {"TCO", "TCON", v2Genre}, {"TP2", "TPE2", v2AlbumArtist}, {"TCM", "TCOM", v2Composer},
    {"TPA", "TPOS", v2Disc},  {"TEN", "TENC", v2EncodedBy},   {"TCR", "TCOP", v2Copyright},
};

bool isFrameId(const uint8_t* id, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!((id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9'))) return false;
    return true;
}

// Padding starts where a frame id would: an id of zeros ends the frames.
bool isPadding(const uint8_t* id, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (id[i] != 0) return false;
    return true;
}

constexpr int kComment = v2FieldCount;
constexpr int kOther = v2FieldCount + 1;

// What a frame holds: a field of the record, the comment, or nothing read.
// Some writers put 2.2 ids, padded with a NUL, into 2.3 and 2.4 tags.
int frameKind(const uint8_t* id, uint8_t major) {
    const bool short22 = major == 2 || (id[3] == 0 && isFrameId(id, 3));
    const size_t length = short22 ? 3 : 4;
    if (std::memcmp(id, short22 ? "COM" : "COMM", length) == 0) return kComment;
    for (const FrameName& name : frameNames)
        if (std::memcmp(id, short22 ? name.v22 : name.v23, length) == 0) return name.field;
    return kOther;
}

class V2Reader {
public:
    V2Reader(uint8_t major, bool tagUnsync, ToGbk toGbk)
        : major_(major), tagUnsync_(tagUnsync), toGbk_(toGbk), plainSizes_(major != 4) {}

    // Walks the frames of the tag body from `pos`, after any extended
    // header. `whole`: the body is the whole tag, not the start of a file
    // cut short.
    void walk(const uint8_t* body, size_t n, size_t pos, bool whole) {
        const size_t idLength = major_ == 2 ? 3 : 4;
        const size_t headerSize = major_ == 2 ? 6 : 10;
        if (major_ == 4) plainSizes_ = plainSizesWalkFurther(body, n, pos);
        while (n - pos >= headerSize) {
            const uint8_t* header = body + pos;
            if (isPadding(header, idLength)) break;
            const size_t size = frameSize(header, plainSizes_);
            const size_t start = pos + headerSize;
            if (size > n - start) {
                // Past the end of the tag: read as far as the tag goes, as
                // reference readers do. Past the end of a cut file: the rest
                // is not there, so neither is the text.
                if (whole) frame(header, body + start, n - start);
                break;
            }
            frame(header, body + start, size);
            pos = start + size;
        }
    }

    V2Record record;

private:
    size_t frameSize(const uint8_t* header, bool plain) const {
        if (major_ == 2) return bigEndian(header + 3, 3);
        return plain ? bigEndian(header + 4, 4) : syncSafe(header + 4);
    }

    // Frame sizes in 2.4 are sync-safe, but some writers put plain integers
    // there. One reading holds for the whole tag: the one under which the
    // walk meets more frames with proper ids, or on a tie, the plain one
    // only where sync-safe sizes run past the end and plain ones do not.
    bool plainSizesWalkFurther(const uint8_t* body, size_t n, size_t pos) const {
        const Survey syncSafeWalk = survey(body, n, pos, false);
        const Survey plainWalk = survey(body, n, pos, true);
        if (plainWalk.frames != syncSafeWalk.frames) return plainWalk.frames > syncSafeWalk.frames;
        return syncSafeWalk.overran && !plainWalk.overran;
    }

    struct Survey {
        size_t frames = 0;
        bool overran = false;
    };

    Survey survey(const uint8_t* body, size_t n, size_t pos, bool plain) const {
        Survey s;
        while (n - pos >= 10) {
            const uint8_t* header = body + pos;
            if (isPadding(header, 4)) break;
            const size_t size = frameSize(header, plain);
            if (size > n - pos - 10) {
                s.overran = true;
                break;
            }
            if (isFrameId(header, 4)) ++s.frames;
            pos += 10 + size;
        }
        return s;
    }

    void frame(const uint8_t* header, const uint8_t* data, size_t size) {
        const int kind = frameKind(header, major_);
        if (kind == kOther || (kind != kComment && !record[kind].empty())) return;
        std::vector<uint8_t> resynced;
        if (major_ == 3) {
            const uint8_t format = header[9];
            if (format & 0xC0) return;  // compressed or encrypted
            if (format & 0x20) {        // group byte
                if (size < 1) return;
                ++data;
                --size;
            }
        } else if (major_ == 4) {
            const uint8_t format = header[9];
            if (format & 0x0C) return;  // compressed or encrypted
            if (((format & 0x02) || tagUnsync_) && isUnsynchronised(data, size)) {
                resynced = resync(data, size);
                data = resynced.data();
                size = resynced.size();
            }
            if (format & 0x40) {  // group byte
                if (size < 1) return;
                ++data;
                --size;
            }
            // The data length indicator is passed over, not trusted: the
            // text ends at its terminator or at the frame's end, as
            // reference readers take it.
            if (format & 0x01) {
                if (size < 4) return;
                data += 4;
                size -= 4;
            }
        }
        if (kind == kComment) return comment(data, size);
        if (size < 1) return;
        record[kind] = textToGbk(data[0], data + 1, size - 1, toGbk_);
    }

    // Encoding, language, description, text. A comment without description
    // is the user's; described ones (players' own data) only stand in until
    // one turns up.
    void comment(const uint8_t* data, size_t size) {
        if (size < 4 || commentFinal_) return;
        const uint8_t encoding = data[0];
        const uint8_t* description = data + 4;
        const size_t rest = size - 4;
        const size_t end = stringEnd(encoding, description, rest);
        if (end == rest) return;
        const bool described = end != 0 && !(encoding == 1 && end == 2);  // a lone byte-order mark is empty
        const size_t textStart = end + terminatorSize(encoding);
        if (described && !record[v2Comment].empty()) return;
        record[v2Comment] = textToGbk(encoding, description + textStart, rest - textStart, toGbk_);
        if (!described) commentFinal_ = true;
    }

    uint8_t major_;
    bool tagUnsync_;
    ToGbk toGbk_;
    bool plainSizes_;  // 2.3 sizes always are; 2.4 ones in some writers' tags
    bool commentFinal_ = false;
};

}  // namespace

bool isValidGbk(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        if (c < 0x80) continue;
        if (c == 0x80 || c == 0xFF || i + 1 >= size) return false;
        const uint8_t trail = data[++i];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    }
    return true;
}

std::string textToGbk(uint8_t encoding, const uint8_t* data, size_t size, ToGbk toGbk) {
    if (encoding > 3) return std::string();
    const size_t end = stringEnd(encoding, data, size);
    switch (encoding) {
        case 0: return singleByteText(data, end, toGbk);
        case 1:
            if (end >= 2 && data[0] == 0xFE && data[1] == 0xFF)
                return convert(fromUtf16(data + 2, end - 2, true), toGbk);
            if (end >= 2 && data[0] == 0xFF && data[1] == 0xFE)
                return convert(fromUtf16(data + 2, end - 2, false), toGbk);
            // No byte-order mark: little-endian, as Windows taggers that omit it write.
            return convert(fromUtf16(data, end, false), toGbk);
        case 2: return convert(fromUtf16(data, end, true), toGbk);
        default: return convert(fromUtf8(data, end), toGbk);
    }
}

V1Record readV1(const uint8_t* tail, size_t size, ToGbk toGbk) {
    V1Record record;
    if (size < v1TagSize) return record;
    const uint8_t* tag = tail + size - v1TagSize;
    if (std::memcmp(tag, "TAG", 3) != 0) return record;
    record[v1Title] = v1Field(tag + 3, 30, toGbk);
    record[v1Artist] = v1Field(tag + 33, 30, toGbk);
    record[v1Album] = v1Field(tag + 63, 30, toGbk);
    record[v1Year] = v1Field(tag + 93, 4, toGbk);
    record[v1Comment] = v1Field(tag + 97, 30, toGbk);
    // Version 1.1: a NUL before the comment's last byte makes that byte the track.
    if (tag[125] == 0 && tag[126] != 0) record[v1Track] = std::to_string(tag[126]);
    if (tag[127] != 0xFF) record[v1Genre] = std::to_string(tag[127]);
    return record;
}

size_t v2TagLength(const uint8_t* head, size_t size) {
    if (size < v2HeaderSize || std::memcmp(head, "ID3", 3) != 0) return 0;
    const uint8_t major = head[3];
    if (major < 2 || major > 4 || head[4] == 0xFF || !isSyncSafe(head + 6)) return 0;
    const bool footer = major == 4 && (head[5] & 0x10);
    return v2HeaderSize + syncSafe(head + 6) + (footer ? 10 : 0);
}

V2Record readV2(const uint8_t* head, size_t size, ToGbk toGbk) {
    if (v2TagLength(head, size) == 0) return V2Record();
    const uint8_t major = head[3];
    const uint8_t flags = head[5];
    if (major == 2 && (flags & 0x40)) return V2Record();  // the whole tag compressed: no scheme was ever defined
    const uint8_t* body = head + v2HeaderSize;
    size_t n = size - v2HeaderSize;
    const bool whole = syncSafe(head + 6) <= n;
    if (whole) n = syncSafe(head + 6);

    // Before 2.4 unsynchronisation covers the whole tag, extended header included.
    std::vector<uint8_t> resynced;
    const bool unsync = flags & 0x80;
    if (unsync && major < 4 && isUnsynchronised(body, n)) {
        resynced = resync(body, n);
        body = resynced.data();
        n = resynced.size();
    }

    // An extended header is a few bytes long, so its size starts with a zero
    // byte. Where the flag announces one and a frame id stands there instead,
    // the writer set the flag by mistake.
    size_t pos = 0;
    if (major >= 3 && (flags & 0x40) && !(n >= 4 && isFrameId(body, 4))) {
        if (n < 4) return V2Record();
        if (major == 3) {
            const size_t size = bigEndian(body, 4);  // leaves out its own four bytes
            if (size > n - 4) return V2Record();
            pos = 4 + size;
        } else {
            if (!isSyncSafe(body)) return V2Record();
            pos = syncSafe(body);
            if (pos < 6) return V2Record();
        }
        if (pos > n) return V2Record();
    }

    V2Reader reader(major, unsync, toGbk);
    reader.walk(body, n, pos, whole);
    return reader.record;
}

}  // namespace vel::id3
