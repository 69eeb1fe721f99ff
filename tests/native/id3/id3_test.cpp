// The ID3 parser over tags built in memory: each version, each text
// encoding, GBK written as "Latin-1", unsynchronisation, and hostile tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/id3/id3.h"
#include "tests/native/id3/mutagen_tags.h"
#include "tests/native/id3/table_gbk.h"
#include "tests/native/id3/tags.h"

namespace {

using namespace vel::id3;
using namespace vel::id3::test;

// Checks the ID3 reader over tags built in memory with the test helpers tag, frame22/23/24, text,
// v1Tag, unsynchronise and syncSafe, and over fixed tagger-written byte arrays. readV1 and readV2
// take raw bytes and the tableToGbk converter and return fixed-size records indexed by field
// constants; v1 and v2 wrap them for Bytes. Every expected text is GBK: Latin-1, UTF-16 and UTF-8
// are converted, and characters GBK lacks become "?". Cases cover versions, encodings, comments,
// unsynchronisation, header and frame flags, flags that contradict the bytes, hostile sizes, every
// truncation of one file, tag length and GBK validity.
V1Record v1(const Bytes& b) { return readV1(b.data(), b.size(), tableToGbk); }
V2Record v2(const Bytes& b) { return readV2(b.data(), b.size(), tableToGbk); }

// Narrow literals are GBK here: "中文" is D6 D0 CE C4.
const std::string kChinese = "中文歌";
// A lone E9 at the end cannot begin a whole GBK character, so the reader takes the text as Latin-1
// and converts E9 to the two bytes the table gives.
const std::string kCafe = "Caf\xE9";  // Latin-1: E9 at the end is no GBK character
// Stands for audio data placed before or after the tags.
const Bytes kAudio = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00};

TEST(Id3V1, Table) {
    struct Case {
        const char* what;
        Bytes file;
        V1Record expected;
    } cases[] = {
        {"v1, padded with NULs and spaces",
         kAudio + v1Tag(bytes("Song"), bytes("Singer   "), "Album  ", "2001", "thirty characters of comment!!", 0, 17),
         {"Song", "Singer", "Album", "2001", "thirty characters of comment!!", "", "17"}},
        {"v1.1 track byte, no genre",
         kAudio + v1Tag(bytes("Song"), bytes(""), "", "", "hi", 7, 255),
         {"Song", "", "", "", "hi", "7", ""}},
        {"GBK in a v1 field stays GBK",
         v1Tag(bytes(kChinese), bytes("中文 "), "", "", "", 0, 0),
         {kChinese, "中文", "", "", "", "", "0"}},
        {"Latin-1 is converted; what GBK lacks is ?",
         v1Tag(bytes(kCafe), bytes("Stra\xDF"), "", "", "", 0, 0),
         {"Caf\xA8\xA6", "Stra?", "", "", "", "", "0"}},
        {"bytes after the first NUL are not text",
         v1Tag(bytes(std::string("Song\0junk", 9)), bytes(""), "", "", "", 0, 0),
         {"Song", "", "", "", "", "", "0"}},
        {"no TAG", kAudio + Bytes(128, 'x'), {}},
        {"shorter than a tag", bytes("TAGSong"), {}},
        {"TAG not in the last 128 bytes", v1Tag(bytes("Song"), bytes(""), "", "", "", 0, 0) + kAudio, {}},
    };
    // The trace shows trailing NULs and spaces are trimmed, GBK included; track byte 0 gives ""
    // while 7 gives "7"; genre 255 gives "" while 0 and 17 give their numbers; ß, which GBK lacks,
    // becomes "?"; and a tag must fill exactly the last 128 bytes.
    for (const Case& c : cases) EXPECT_EQ(v1(c.file), c.expected) << c.what;
}

TEST(Id3, TaggerWritten) {
    struct Case {
        const char* what;
        const uint8_t* file;
        size_t size;
        std::string title, artist;
    } cases[] = {
        {"2.3, GBK as Latin-1", v23_gbk_as_latin1_with_v1, sizeof v23_gbk_as_latin1_with_v1, kChinese, "歌手"},
        {"2.3, UTF-16", v23_utf16, sizeof v23_utf16, kChinese + " Caf\xA8\xA6", "Singer"},
        {"2.4, UTF-16BE", v24_utf16be, sizeof v24_utf16be, kChinese, "Singer"},
        {"2.4, UTF-8, two strings", v24_utf8_two_strings, sizeof v24_utf8_two_strings, kChinese, "Singer"},
    };
    for (const Case& c : cases) {
        const V2Record r = readV2(c.file, c.size, tableToGbk);
        EXPECT_EQ(r[v2Title], c.title) << c.what;
        EXPECT_EQ(r[v2Artist], c.artist) << c.what;
        // Every one of these fixed files has the comment "nice", whatever its version and
        // encoding.
        EXPECT_EQ(r[v2Comment], "nice") << c.what;
    }
    const V1Record r = readV1(v23_gbk_as_latin1_with_v1, sizeof v23_gbk_as_latin1_with_v1, tableToGbk);
    EXPECT_EQ(r[v1Title], kChinese);
    EXPECT_EQ(r[v1Artist], "歌手");
    // The UTF-16 fixed file has no v1 tag, so its v1 title is empty.
    EXPECT_EQ(readV1(v23_utf16, sizeof v23_utf16, tableToGbk)[v1Title], "");
}

// Title, artist and one more field per case.
struct V2Case {
    const char* what;
    Bytes file;
    std::string title, artist;
    // Defaults to the album expected empty, so cases that name only title and artist also show no
    // album was read.
    V2Field otherField = v2Album;
    std::string other = "";
};

// Reads each file as v2 and checks title, artist and the case's third field, tagging any failure
// with its description.
void check(const std::vector<V2Case>& cases) {
    for (const V2Case& c : cases) {
        const V2Record r = v2(c.file);
        EXPECT_EQ(r[v2Title], c.title) << c.what;
        EXPECT_EQ(r[v2Artist], c.artist) << c.what;
        EXPECT_EQ(r[c.otherField], c.other) << c.what;
    }
}

// In order: 2.2 uses three-letter ids; 2.3 frames may come in any order; 2.4 TDRC is the year; a
// four-letter-style "TIT" means nothing in 2.2; bytes after the tag are not read; of two titles
// the first wins, unless it is empty; version 5 and frames with no ID3 header give nothing.
TEST(Id3V2, Versions) {
    check({
        {"2.2",
         tag(2, 0,
             frame22("TT2", text(0, "Song")) + frame22("TP1", text(0, "Singer")) + frame22("TAL", text(0, "Album"))),
         "Song", "Singer", v2Album, "Album"},
        {"2.3",
         tag(3, 0,
             frame23("TALB", text(0, "Album")) + frame23("TIT2", text(0, "Song")) + frame23("TPE1", text(0, "Singer")) +
                 frame23("TRCK", text(0, "3/12"))),
         "Song", "Singer", v2Track, "3/12"},
        {"2.4",
         tag(4, 0,
             frame24("TIT2", text(3, "Song")) + frame24("TPE1", text(3, "Singer")) +
                 frame24("TDRC", text(3, "2004-05-01"))),
         "Song", "Singer", v2Year, "2004-05-01"},
        {"2.4 frame ids mean nothing in 2.2", tag(2, 0, frame22("TIT", text(0, "x")) + frame22("TT2", text(0, "Song"))),
         "Song", ""},
        {"audio after the tag is not read", tag(3, 0, frame23("TIT2", text(0, "Song"))) + kAudio, "Song", ""},
        {"the first of two frames wins", tag(3, 0, frame23("TIT2", text(0, "One")) + frame23("TIT2", text(0, "Two"))),
         "One", ""},
        {"an empty frame leaves room for a later one",
         tag(3, 0, frame23("TIT2", text(0, "")) + frame23("TIT2", text(0, "Two"))), "Two", ""},
        {"version 5 is unknown", tag(5, 0, frame24("TIT2", text(0, "Song"))), "", ""},
        {"no tag", kAudio + frame23("TIT2", text(0, "Song")), "", ""},
    });
}

// The encoding byte picks the decoding. 0 keeps valid GBK and otherwise converts Latin-1; 1 is
// UTF-16 with or without a mark, and a double NUL or an odd last byte ends it; 2 is big-endian
// UTF-16; 3 is UTF-8. Each byte of a bad UTF-8 sequence is one "?": C0 AF and cut E4 B8 give two
// each, and the 3+3+4 overlong and surrogate bytes give ten. An unknown encoding empties only its
// own field.
TEST(Id3V2, Encodings) {
    const Bytes kGbk = bytes(kChinese);
    check({
        {"0: GBK bytes kept", tag(3, 0, frame23("TIT2", text(0, kGbk)) + frame23("TPE1", text(0, "中文"))), kChinese,
         "中文"},
        {"0: Latin-1 converted", tag(3, 0, frame23("TIT2", text(0, kCafe)) + frame23("TPE1", text(0, "a\xDF"))),
         "Caf\xA8\xA6", "a?"},
        {"0: a lone 80 or FF is Latin-1",
         tag(3, 0, frame23("TIT2", text(0, "a\x80")) + frame23("TPE1", text(0, "\xFF"))), "a?", "?"},
        {"1: little-endian with mark", tag(3, 0, frame23("TIT2", text(1, utf16Le(u"中文歌")))), kChinese, ""},
        {"1: big-endian with mark", tag(3, 0, frame23("TIT2", text(1, utf16Be(u"中文歌")))), kChinese, ""},
        {"1: no mark is little-endian", tag(3, 0, frame23("TIT2", text(1, utf16(u"Song", false)))), "Song", ""},
        {"1: terminator ends the text", tag(3, 0, frame23("TIT2", text(1, utf16Le(u"Song") + Bytes{0, 0, 'x', 0}))),
         "Song", ""},
        {"1: an odd last byte is dropped", tag(3, 0, frame23("TIT2", text(1, utf16Le(u"Song") + Bytes{'x'}))), "Song",
         ""},
        {"2: big-endian", tag(4, 0, frame24("TIT2", text(2, utf16(u"中文歌", true)))), kChinese, ""},
        {"3: UTF-8",
         tag(4, 0,
             frame24("TIT2", text(3, std::string(u8"中文歌"))) +
                 frame24("TPE1", text(3, std::string(u8"Caf\u00e9 \uD55C")))),
         kChinese, "Caf\xA8\xA6 ?"},
        {"3: bad UTF-8 is ?",
         tag(4, 0,
             frame24("TIT2", text(3,
                                  "a\xC0\xAF"
                                  "b\xE4\xB8"))),
         "a??b??", ""},
        {"3: overlong forms and surrogates are ?",
         tag(4, 0,
             frame24("TIT2", text(3,
                                  "\xE0\x80\xAF"
                                  "\xED\xA0\x80"
                                  "\xF0\x80\x80\xAF"))),
         "??????????", ""},
        {"3: a byte-order mark is dropped", tag(4, 0, frame24("TIT2", text(3, "\xEF\xBB\xBFSong"))), "Song", ""},
        {"3: a character beyond the BMP is one ?", tag(4, 0, frame24("TIT2", text(3, "\xF0\x9F\x8E\xB5!"))), "?!", ""},
        {"unknown encoding is empty", tag(3, 0, frame23("TIT2", text(7, "Song")) + frame23("TPE1", text(0, "S"))), "",
         "S"},
        {"2.4 multi-string: the first",
         tag(4, 0,
             frame24("TIT2", text(3, std::string("One\0Two", 7))) +
                 frame24("TPE1", text(1, utf16Le(u"A") + Bytes{0, 0} + utf16Le(u"B")))),
         "One", "A"},
    });
}

// A COMM frame is an encoding byte, a three-letter language, an ended description, then the text.
// A comment with an empty description wins over described ones, a described one is used when there
// is no other, the first of the same kind wins, and a description with no end gives nothing.
TEST(Id3V2, Comment) {
    const Bytes eng = bytes("eng");
    check({
        {"2.3 comment without description", tag(3, 0, frame23("COMM", Bytes{0} + eng + Bytes{0} + bytes("nice"))), "",
         "", v2Comment, "nice"},
        {"a player's described comment gives way to the user's",
         tag(3, 0,
             frame23("COMM", Bytes{0} + eng + bytes("iTunNORM") + Bytes{0} + bytes(" 0000")) +
                 frame23("COMM", Bytes{1} + eng + utf16Le(u"") + Bytes{0, 0} + utf16Le(u"中文"))),
         "", "", v2Comment, "中文"},
        {"a described comment when there is no other",
         tag(2, 0, frame22("COM", Bytes{0} + eng + bytes("d") + Bytes{0} + bytes("text"))), "", "", v2Comment, "text"},
        {"of two user's comments the first",
         tag(3, 0,
             frame23("COMM", Bytes{0} + eng + Bytes{0} + bytes("one")) +
                 frame23("COMM", Bytes{0} + eng + Bytes{0} + bytes("two"))),
         "", "", v2Comment, "one"},
        {"of two described comments the first",
         tag(3, 0,
             frame23("COMM", Bytes{0} + eng + bytes("a") + Bytes{0} + bytes("one")) +
                 frame23("COMM", Bytes{0} + eng + bytes("b") + Bytes{0} + bytes("two"))),
         "", "", v2Comment, "one"},
        {"no terminator after the description", tag(3, 0, frame23("COMM", Bytes{0} + eng + bytes("abc"))), "", "",
         v2Comment, ""},
    });
}

TEST(Id3V2, Unsynchronisation) {
    // FF FE, the little-endian mark, is a sync pattern: every UTF-16LE text
    // with a mark is changed by unsynchronisation.
    const Bytes title23 = frame23("TIT2", text(1, utf16Le(u"中文歌")));
    const Bytes title24 = text(1, utf16Le(u"中文歌"));
    // The artist is a lone FF, which unsynchronisation must give back intact before it is
    // converted to "?".
    const Bytes body23 = title23 + frame23("TPE1", text(0, "\xFF"));
    const Bytes plain24 = frame24("TPE1", text(0, "Singer"));
    // In 2.2 and 2.3 the tag's 0x80 flag covers the whole tag; in 2.4 frame flag 0x02 covers one
    // frame, the tag's 0x80 covers every frame, and 0x03 adds a sync-safe data length before the
    // data.
    check({
        {"2.3 whole tag", tag(3, 0x80, unsynchronise(body23)), kChinese, "?"},
        {"2.2 whole tag", tag(2, 0x80, unsynchronise(frame22("TT2", text(1, utf16Le(u"中文歌"))))), kChinese, ""},
        {"2.4 per frame", tag(4, 0, frame24("TIT2", unsynchronise(title24), 0x02) + plain24), kChinese, "Singer"},
        {"2.4 tag flag covers every frame", tag(4, 0x80, frame24("TIT2", unsynchronise(title24)) + plain24), kChinese,
         "Singer"},
        {"2.4 data length indicator",
         tag(4, 0, frame24("TIT2", syncSafe(uint32_t(title24.size())) + unsynchronise(title24), 0x03) + plain24),
         kChinese, "Singer"},
        // A reference reader never cuts the text to the indicator; a writer
        // that left the encoding byte out of it would lose a character.
        {"2.4 data length indicator shorter than the data cuts nothing",
         tag(4, 0, frame24("TIT2", syncSafe(3) + text(0, "Songs"), 0x01)), "Songs", ""},
    });
}

TEST(Id3V2, HeadersFlagsAndPadding) {
    const Bytes title23 = frame23("TIT2", text(0, "Song"));
    // Tag flag 0x40 marks an extended header and 0xC0 adds unsynchronisation; the 2.3 header's
    // 0x80 adds a four-byte CRC, making its size 10. In 2.4 the sync-safe size 6 counts the header
    // itself. Flag 0x10 adds a ten-byte "3DI" footer; zero padding ends the frame walk, so the
    // later artist is not read. Compressed and encrypted frames are skipped, group bytes are
    // stepped over, and a compressed 2.2 tag gives nothing.
    check({
        {"2.3 extended header", tag(3, 0x40, bigEndian(6, 4) + Bytes(6, 0) + title23), "Song", ""},
        {"2.3 extended header with CRC, unsynchronised",
         tag(3, 0xC0, unsynchronise(bigEndian(10, 4) + Bytes{0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} + title23)),
         "Song", ""},
        {"2.4 extended header", tag(4, 0x40, syncSafe(6) + Bytes{1, 0} + frame24("TIT2", text(0, "Song"))), "Song", ""},
        {"2.4 footer flag", tag(4, 0x10, frame24("TIT2", text(0, "Song"))) + bytes("3DI") + Bytes(7, 0), "Song", ""},
        {"padding ends the walk", tag(3, 0, title23 + Bytes(64, 0) + frame23("TPE1", text(0, "Singer"))), "Song", ""},
        {"2.3 compressed and encrypted frames skipped",
         tag(3, 0,
             frame23("TIT2", bytes(std::string("\0ABC", 4)) + text(0, "Zip"), 0x80) +
                 frame23("TPE1", text(0, "Enc"), 0x40) + title23),
         "Song", ""},
        {"2.4 compressed and encrypted frames skipped",
         tag(4, 0,
             frame24("TIT2", syncSafe(4) + text(0, "Zip"), 0x09) + frame24("TPE1", Bytes{1} + text(0, "E"), 0x04) +
                 frame24("TPE1", text(0, "Singer"))),
         "", "Singer"},
        {"2.3 group byte", tag(3, 0, frame23("TIT2", Bytes{7} + text(0, "Song"), 0x20)), "Song", ""},
        {"2.4 group byte", tag(4, 0, frame24("TIT2", Bytes{7} + text(0, "Song"), 0x40)), "Song", ""},
        {"2.2 compressed tag is unreadable", tag(2, 0x40, frame22("TT2", text(0, "Song"))), "", ""},
    });
}

// Flags and sizes that say what the bytes are not, as some writers leave
// them; each read as the bytes show.
TEST(Id3V2, FlagsThatLie) {
    const Bytes title24 = frame24("TIT2", text(0, "Song")) + frame24("TPE1", text(0, "Singer"));
    const Bytes title23 = frame23("TIT2", text(0, "Song")) + frame23("TPE1", text(0, "Singer"));
    // 300 bytes: 00 00 01 2C, which reads as sync-safe 172 and lands inside the text.
    const Bytes long300 = text(0, std::string(299, 'a'));
    // A plain big-endian size in a 2.4 tag, followed by two flag bytes and the 300-byte text.
    const Bytes plainSized = bytes("TIT2") + bigEndian(300, 4) + Bytes{0, 0} + long300;
    // FF FE of a byte-order mark cannot be in unsynchronised bytes; FF 00 of
    // a 255-byte frame's size must then stay as it is.
    const Bytes notUnsynchronised = frame23("TIT2", text(1, utf16Le(u"Song"))) +
                                    frame23("TXXX", text(0, std::string(254, 'x'))) +
                                    frame23("TPE1", text(0, "Singer"));
    // Further traced numbers: 5000 sync-safe is 00 00 27 08, which read plain is 9992 and
    // overruns, so it is read sync-safe. TXXX's 00 00 00 84 read plain would overrun, and dropping
    // the stray bit gives 4, the size of "abc" with its encoding byte. In the 2.4
    // unsynchronisation case ÿ is the FF 00 pair of the text; kept as it is, it converts to "?".
    check({
        {"2.4 extended-header flag, frames right after the header", tag(4, 0x40, title24), "Song", "Singer"},
        {"2.3 extended-header flag, frames right after the header", tag(3, 0x40, title23), "Song", "Singer"},
        {"2.4 plain sizes that look sync-safe",
         tag(4, 0, plainSized + bytes("TPE1") + bigEndian(7, 4) + Bytes{0, 0} + text(0, "Singer")),
         std::string(299, 'a'), "Singer"},
        {"2.4 sync-safe sizes whose plain reading overruns",
         tag(4, 0, frame24("APIC", Bytes(5000, 0x11)) + title24 + Bytes(20, 0)), "Song", "Singer"},
        // Decided once: a frame whose size bytes look plain in a sync-safe tag
        // is read sync-safe with the stray bit dropped, like the rest.
        {"2.4 one stray top bit in a sync-safe tag",
         tag(4, 0,
             frame24("TIT2", text(0, "Song")) + bytes("TXXX") + Bytes{0, 0, 0, 0x84} + Bytes{0, 0} + text(0, "abc") +
                 frame24("TPE1", text(0, "Singer"))),
         "Song", "Singer"},
        {"2.3 unsynchronisation flag, bytes not unsynchronised", tag(3, 0x80, notUnsynchronised), "Song", "Singer"},
        {"2.4 frame unsynchronisation flag, bytes not unsynchronised",
         tag(4, 0, frame24("TIT2", text(1, utf16Le(u"Singÿ")), 0x02)), "Sing?", ""},
        {"frames of unknown ids are passed over",
         tag(3, 0, frame23("tit2", text(0, "x")) + frame23("T\x01T2", text(0, "y")) + title23), "Song", "Singer"},
        {"2.2 ids padded with a NUL in a 2.3 tag",
         tag(3, 0, bytes(std::string("TT2\0", 4)) + bigEndian(5, 4) + Bytes{0, 0} + text(0, "Song")), "Song", ""},
    });
}

// Some writers put plain big-endian frame sizes in 2.4 tags; a size byte
// with its top bit set can only mean that.
TEST(Id3V2, PlainFrameSizeIn24) {
    // The final C8 byte has its top bit set, so the size cannot be sync-safe and is read as plain
    // 455.
    const Bytes title = text(0, std::string(455, 'a'));  // 00 00 01 C8
    const Bytes file = tag(4, 0,
                           bytes("TIT2") + bigEndian(uint32_t(title.size()), 4) + Bytes{0, 0} + title +
                               frame24("TPE1", text(0, "Singer")));
    EXPECT_EQ(v2(file)[v2Title], std::string(455, 'a'));
    EXPECT_EQ(v2(file)[v2Artist], "Singer");
}

TEST(Id3V2, Hostile) {
    const Bytes title = frame23("TIT2", text(0, "Song"));
    const Bytes huge =
        bytes("ID3") + Bytes{3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F} + bytes("TIT2") + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    Bytes pastEnd = tag(3, 0, title + frame23("TPE1", text(0, "Singer")));
    // Byte 9 is the lowest of the tag's four size bytes, which follow "ID3", two version bytes and
    // one flag byte.
    pastEnd[6 + 3] += 40;  // the tag claims 40 bytes more than the file has
    // The trace shows a frame larger than the tag is read to the tag's end and never into the
    // bytes after it; zero-size frames are passed over; bad, cut or oversized extended headers
    // make the whole tag unreadable; a frame with no room for its data length indicator is skipped
    // while the next is read; and an indicator that is not sync-safe is ignored.
    check({
        {"tag size past the end: whole frames still read", pastEnd, "Song", "Singer"},
        {"frame size past the tag: read to the tag's end",
         tag(3, 0, title + bytes("TPE1") + bigEndian(50, 4) + Bytes{0, 0} + text(0, "S")), "Song", "S"},
        {"frame past the tag but inside the file: the file after the tag is not text",
         tag(3, 0, bytes("TIT2") + bigEndian(9, 4) + Bytes{0, 0} + text(0, "Song")) + bytes("more"), "Song", ""},
        {"zero-size frames", tag(3, 0, frame23("TPE1", {}) + frame23("TXXX", {}) + title), "Song", ""},
        {"2.2 zero-size frame", tag(2, 0, frame22("TP1", {}) + frame22("TT2", text(0, "Song"))), "Song", ""},
        {"huge tag and frame sizes", huge, "", ""},
        {"a size byte with its top bit set is no tag", bytes("ID3") + Bytes{3, 0, 0, 0, 0, 0x80, 0x10} + title, "", ""},
        {"2.3 extended header past the end", tag(3, 0x40, bigEndian(0xFFFFFFF0, 4) + title), "", ""},
        {"2.3 extended header cut", tag(3, 0x40, Bytes{0, 0}), "", ""},
        {"2.4 extended header smaller than itself", tag(4, 0x40, syncSafe(4) + frame24("TIT2", text(0, "S"))), "", ""},
        {"2.4 extended header size not sync-safe", tag(4, 0x40, Bytes{0, 0, 0, 0x86} + Bytes{1, 0}), "", ""},
        {"frame id that is none", tag(3, 0, bytes("T\x01T2") + bigEndian(5, 4) + Bytes{0, 0} + text(0, "Song")), "",
         ""},
        {"header only", bytes("ID3") + Bytes{3, 0}, "", ""},
        {"2.4 frame with a data length indicator and no room for it",
         tag(4, 0, frame24("TIT2", Bytes{0, 0}, 0x01) + frame24("TPE1", text(0, "S"))), "", "S"},
        {"2.4 data length indicator not sync-safe",
         tag(4, 0, frame24("TIT2", Bytes{0xFF, 0xFF, 0xFF, 0xFF} + text(0, "Song"), 0x01)), "Song", ""},
        {"group byte and nothing else", tag(3, 0, frame23("TIT2", Bytes{7}, 0x20) + title), "Song", ""},
        {"comment too short", tag(3, 0, frame23("COMM", bytes("en")) + title), "Song", ""},
    });
}

// Cutting a file anywhere never yields a title other than the whole one.
TEST(Id3, EveryTruncation) {
    const Bytes title = text(1, utf16Le(u"中文歌"));
    const Bytes file = tag(4, 0x80,
                           frame24("TIT2", syncSafe(uint32_t(title.size())) + unsynchronise(title), 0x03) +
                               frame24("TPE1", text(3, "Singer")) + Bytes(16, 0)) +
                       kAudio + v1Tag(bytes("Song"), bytes("Singer"), "", "", "", 1, 2);
    size_t titles = 0;
    // Each length n is tried both ways: the first n bytes as a v2 tag and the last n bytes as a v1
    // tag.
    for (size_t n = 0; n <= file.size(); ++n) {
        const Bytes head(file.begin(), file.begin() + n);
        const std::string title = v2(head)[v2Title];
        EXPECT_TRUE(title.empty() || title == kChinese) << n;
        // Counts the cut files that still give the title; the later check rules out passing only
        // because every read came back empty.
        titles += !title.empty();
        const Bytes tail(file.end() - n, file.end());
        const std::string v1Title_ = v1(tail)[v1Title];
        // A v1 title may appear only once the tail holds the whole 128-byte tag.
        EXPECT_TRUE(v1Title_.empty() || (v1Title_ == "Song" && n >= v1TagSize)) << n;
    }
    EXPECT_GT(titles, 0u);
}

TEST(Id3, TagLength) {
    // Ten header bytes plus a 20-byte body give 30.
    EXPECT_EQ(v2TagLength(tag(3, 0, Bytes(20, 0)).data(), 30), 30u);
    const Bytes withFooter = tag(4, 0x10, Bytes(20, 0));
    // The 0x10 footer flag adds ten more bytes, giving 40.
    EXPECT_EQ(v2TagLength(withFooter.data(), withFooter.size()), 40u);
    const Bytes huge = bytes("ID3") + Bytes{4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    // The claimed length is reported even though it exceeds the buffer; nine bytes are too few for
    // a header and give 0, as does data with no ID3 header.
    EXPECT_EQ(v2TagLength(huge.data(), huge.size()), 10u + 0x0FFFFFFF);
    EXPECT_EQ(v2TagLength(huge.data(), 9), 0u);
    EXPECT_EQ(v2TagLength(kAudio.data(), kAudio.size()), 0u);
}

TEST(Id3, ValidGbk) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},         {"ascii", true},     {"中文", true},      {"\x81\x40", true},
        {"\xFE\xFE", true}, {"\x81\x7F", false}, {"\x81\x3F", false}, {"\xD6", false},
        {"\x80", false},    {"\xFF\x40", false}, {"\xD6\xFF", false},
    };
    // The cases pin the edges: 81 40 and FE FE are valid pairs; trail bytes 7F and 3F are not; D6
    // without a trail byte is not; 80 and FF never start a character; and D6 FF has an invalid
    // trail byte.
    for (const Case& c : cases) {
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // PrintToString shows the bytes escaped in a failure message.
        EXPECT_EQ(isValidGbk(p, c.bytes.size()), c.valid) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
