// Writes the fuzzer's hand-made seeds: what no tagger at hand writes
// (version 2.2, unsynchronisation, extended headers, group bytes, data
// length indicators), beside the taggers' own tags and the variants of the
// corpus test (tests/native/id3/corpus.py).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/native/id3/tags.h"

using namespace vel::id3::test;

// Takes exactly one argument, the folder to write into; any other count prints the usage and
// returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds DIR\n");
        return 2;
    }
    // Every seed carries these bytes beside its tag: after a version 2 tag, or before a version 1
    // tag.
    const Bytes audio = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
    const Bytes gbk = {0xD6, 0xD0, 0xCE, 0xC4};  // 中文
    // Shared by three seeds: the unsynchronised version 2.2 and 2.3 tags, and the version 2.4
    // frame whose data length indicator is taken from this size.
    const Bytes utf16Title = text(1, utf16Le(u"中文歌"));
    // The position in this list names the file, so inserting a seed renames every seed after it.
    const std::vector<Bytes> seeds = {
        tag(2, 0,
            frame22("TT2", text(0, "Song")) + frame22("TP1", text(1, utf16Le(u"Singer"))) +
                frame22("COM", Bytes{0} + bytes("eng") + Bytes{0} + bytes("c"))) +
            audio,
        tag(2, 0x80, unsynchronise(frame22("TT2", utf16Title))) + audio,
        tag(3, 0x80, unsynchronise(frame23("TIT2", utf16Title) + frame23("TPE1", text(0, gbk)))) + audio,
        tag(3, 0xC0,
            unsynchronise(bigEndian(10, 4) + Bytes{0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} +
                          frame23("TIT2", text(0, "Song")))) +
            audio,
        tag(3, 0,
            frame23("TIT2", Bytes{7} + text(0, "Song"), 0x20) + frame23("TPE1", text(0, "Zip"), 0x80) + Bytes(32, 0)) +
            audio,
        tag(4, 0x80, frame24("TIT2", syncSafe(uint32_t(utf16Title.size())) + unsynchronise(utf16Title), 0x03)) + audio,
        tag(4, 0x50,
            syncSafe(6) + Bytes{1, 0} +
                frame24("TIT2", Bytes{7, 3} + bytes(u8"中文歌") + Bytes{0} + bytes("x"), 0x40)) +
            bytes("3DI") + Bytes{4, 0, 0x10, 0, 0, 0, 20} + audio,
        tag(4, 0,
            frame24("TIT2", text(2, utf16(u"Song", true))) + frame24("TPE1", syncSafe(2) + text(0, "Sing"), 0x0D)) +
            audio,
        audio + v1Tag(gbk, bytes("Singer"), "Album", "2001", "comment", 3, 17),
        tag(3, 0, frame23("TIT2", text(0, "Song"))) + audio + v1Tag(bytes("Caf\xE9"), bytes(""), "", "", "", 0, 255),
    };
    for (size_t i = 0; i < seeds.size(); ++i) {
        // With DIR "out", the ten seeds become "out/made-0" through "out/made-9".
        const std::string path = std::string(argv[1]) + "/made-" + std::to_string(i);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A file that cannot be opened ends the run with 1, and the seeds already written stay on
        // disk.
        if (!f) return 1;
        std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
        std::fclose(f);
    }
    return 0;
}
