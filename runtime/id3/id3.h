// ID3 tag parsing over bytes already read from a file: version 1 from the
// file's last 128 bytes, version 2.2, 2.3 and 2.4 from its first bytes. Every
// text comes out as GBK. Nothing here reads past the bytes it is given, and
// nothing allocates more than their size, whatever the tag declares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vel::id3 {

// Unicode (UTF-16 code units) to GBK. A character GBK cannot spell becomes
// "?", never a look-alike: a name built from it must not pass for another.
// The Windows build injects code page 936 without best fit (runtime/win/gbk_win.h).
using ToGbk = std::string (*)(const char16_t* text, size_t length);

enum V1Field { v1Title, v1Artist, v1Album, v1Year, v1Comment, v1Track, v1Genre, v1FieldCount };
using V1Record = std::array<std::string, v1FieldCount>;

enum V2Field {
    v2Title,        // TIT2 / TT2
    v2Artist,       // TPE1 / TP1
    v2Album,        // TALB / TAL
    v2Year,         // TYER / TYE, or TDRC in 2.4
    v2Comment,      // COMM / COM, the text of the first one
    v2Track,        // TRCK / TRK
    v2Genre,        // TCON / TCO, as written ("(17)" stays "(17)")
    v2AlbumArtist,  // TPE2 / TP2
    v2Composer,     // TCOM / TCM
    v2Disc,         // TPOS / TPA
    v2EncodedBy,    // TENC / TEN
    v2Copyright,    // TCOP / TCR
    v2FieldCount
};
using V2Record = std::array<std::string, v2FieldCount>;

constexpr size_t v1TagSize = 128;
constexpr size_t v2HeaderSize = 10;

// `tail` holds the last `size` bytes of the file; the tag is its last 128.
// Fields are cut at their first NUL and lose trailing spaces; the track is
// the decimal v1.1 track byte (empty in plain v1), the genre the decimal
// genre byte (empty for 255). All fields empty when there is no tag.
V1Record readV1(const uint8_t* tail, size_t size, ToGbk toGbk);

// `head` holds the first `size` bytes of the file. The walk passes over
// frames it does not read, whatever their ids, and ends at padding (an id of
// zeros) or at a frame that runs past the end: past the end of the tag it is
// read as far as the tag goes, past the end of a file cut short it is not
// read. A frame seen twice keeps its first non-empty text. Flags that lie
// are seen through: an extended header announced where a frame starts, 2.4
// frame sizes that are plain integers (decided once for the whole tag), and
// unsynchronisation announced but not applied.
V2Record readV2(const uint8_t* head, size_t size, ToGbk toGbk);

// The bytes at the start of the file the version 2 tag spans, header and
// footer included, judged from its first 10 bytes; 0 when they are no
// version 2 header. A hostile header can claim up to 256 MiB: the caller
// caps what it reads.
size_t v2TagLength(const uint8_t* head, size_t size);

// The first string of a text in an ID3 text encoding (0 "Latin-1", 1 UTF-16
// with byte-order mark, 2 UTF-16BE, 3 UTF-8) as GBK. Encoding 0 is taken as
// GBK when it is valid GBK, as Chinese taggers write it, else as Latin-1.
// Unknown encodings give "".
std::string textToGbk(uint8_t encoding, const uint8_t* data, size_t size, ToGbk toGbk);

// Whether the bytes are whole GBK characters: single bytes below 0x80, or a
// lead 0x81-0xFE followed by a trail 0x40-0xFE other than 0x7F.
bool isValidGbk(const uint8_t* data, size_t size);

}  // namespace vel::id3
