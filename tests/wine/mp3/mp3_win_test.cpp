// corelib.lbr's MP3 library under Wine over real files the test writes: the
// two tag reads through the contract, with code page 936 converting, and the
// player, which must never keep the caller waiting.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/win/gbk_win.h"
#include "runtime/win/mp3_win.h"
#include "runtime/win/runtime.h"
#include "runtime/win/win32_files.h"
#include "tests/native/id3/tags.h"
#include "tests/wine/remove_tree.h"

namespace {

using namespace vel::id3::test;
using vel::win::PlayOutcome;
using vel::win::widen;
using Fields = std::vector<std::string>;

// Silent MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz: enough for the
// audio system to take the file for music.
Bytes silence(int frames) {
    Bytes out;
    for (int i = 0; i < frames; ++i) out = out + Bytes{0xFF, 0xFB, 0x90, 0x44} + Bytes(413, 0);
    return out;
}

class Scratch {
public:
    Scratch() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"vel-mp3-" + std::to_wstring(GetCurrentProcessId());
        vel::wintest::removeTree(root_);
        CreateDirectoryW(root_.c_str(), nullptr);
    }
    ~Scratch() { vel::wintest::removeTree(root_); }
    // Writes `data` as `name` (GBK) and gives its path.
    std::string file(const std::string& name, const Bytes& data) {
        std::string path = vel::win::narrow(root_) + "\\" + name;
        EXPECT_TRUE(files_.write(path, std::string(data.begin(), data.end()))) << name;
        return path;
    }

private:
    std::wstring root_;
    vel::win::Win32Files files_;
};

// The command as the program calls it: every field a text of the runtime's
// allocator, released here.
Fields read(vel::Mp3Command command, const std::string& path, bool* found = nullptr) {
    std::vector<char*> record(command == vel::kMp3ReadV1 ? vel::kTagV1Fields : vel::kTagV2Fields, nullptr);
    vel::Value args[2] = {{reinterpret_cast<uintptr_t>(path.c_str()), 0, vel::kText},
                          {reinterpret_cast<uintptr_t>(record.data()), 0, vel::kInteger}};
    vel::Value result = vel::win::mp3Command(command, vel::Args(2, args));
    if (found) *found = result.low != 0;
    Fields out;
    for (char* field : record) {
        EXPECT_TRUE(field && vel::win::ownsBlock(field));
        out.push_back(field ? field : "<null>");
        vel::win::release(field);
    }
    return out;
}

TEST(Mp3Tags, ReadFromRealFilesInCodePage936) {
    Scratch s;
    // UTF-16 and UTF-8 (歌手 and a musical note outside the BMP, which GBK
    // cannot spell) texts, and GBK bytes in the "Latin-1" encoding. Narrow
    // literals here are GBK, so UTF-8 is spelt out in bytes.
    Bytes v24 = tag(4, 0,
                    frame24("TIT2", text(1, utf16Le(u"中文歌"))) +
                        frame24("TPE1", text(3, "\xE6\xAD\x8C\xE6\x89\x8B \xF0\x9F\x8E\xB5")) +
                        frame24("TALB", text(0, "\xD6\xD0\xCE\xC4")) + Bytes(100, 0));
    Bytes v1 = v1Tag(bytes("\xD6\xD0\xCE\xC4"), bytes("Singer  "), "Album", "2006", "note", 5, 12);
    std::string both = s.file("中文.mp3", v24 + silence(4) + v1);
    bool found = false;
    EXPECT_EQ(read(vel::kMp3ReadV1, both, &found), (Fields{"中文", "Singer", "Album", "2006", "note", "5", "12"}));
    EXPECT_TRUE(found);
    Fields v2 = read(vel::kMp3ReadV2, both, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(v2[0], "中文歌");
    // One "?" per UTF-16 unit under Wine; either way the name check refuses it.
    EXPECT_EQ(v2[1].substr(0, 5), "歌手 ");
    EXPECT_EQ(v2[1].find_first_not_of('?', 5), std::string::npos);
    EXPECT_GT(v2[1].size(), 5u);
    EXPECT_EQ(v2[2], "中文");

    // Nothing to read gives empty fields: no tag, a file shorter than a v1
    // tag, a file that is not there.
    for (const std::string& path :
         {s.file("plain.mp3", silence(2)), s.file("tiny.mp3", bytes("TAG")), std::string(both + ".missing")}) {
        EXPECT_EQ(read(vel::kMp3ReadV1, path, &found), Fields(vel::kTagV1Fields)) << path;
        EXPECT_FALSE(found) << path;
        EXPECT_EQ(read(vel::kMp3ReadV2, path, &found), Fields(vel::kTagV2Fields)) << path;
        EXPECT_FALSE(found) << path;
    }
}

// A header may claim 256 MiB: the read stops at the end of the file, and the
// frames the file does hold still count.
TEST(Mp3Tags, AHugeDeclaredSizeReadsOnlyTheFile) {
    Scratch s;
    Bytes claim = bytes("ID3") + Bytes{3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    std::string cut = s.file("cut.mp3", claim + frame23("TIT2", text(0, "Cut")) + frame23("TPE1", text(0, "Gone")));
    Fields v2 = read(vel::kMp3ReadV2, cut);
    EXPECT_EQ(v2[0], "Cut");
    EXPECT_EQ(v2[1], "Gone");
    // The title frame runs past the end of the file: nothing.
    std::string truncated =
        s.file("truncated.mp3", claim + bytes("TIT2") + bigEndian(5000, 4) + Bytes{0, 0, 0} + bytes("Trunc"));
    EXPECT_EQ(read(vel::kMp3ReadV2, truncated), Fields(vel::kTagV2Fields));
}

// A file without a version 1 title is asked for version 2 next: that answer
// comes from the same open as version 1, and never for another file or a
// later question. A tag longer than the first read is read whole.
TEST(Mp3Tags, VersionTwoAfterAnEmptyVersionOneIsTheFilesOwn) {
    Scratch s;
    Bytes picture = frame23("APIC", Bytes(6000, 0x11));
    std::string a = s.file("a.mp3", tag(3, 0, picture + frame23("TIT2", text(0, "Long")) + Bytes(20, 0)) + silence(2));
    std::string b = s.file("b.mp3", tag(3, 0, frame23("TIT2", text(0, "Bee"))) + silence(2));
    EXPECT_EQ(read(vel::kMp3ReadV1, a)[0], "");
    EXPECT_EQ(read(vel::kMp3ReadV2, a)[0], "Long");

    EXPECT_EQ(read(vel::kMp3ReadV1, a)[0], "");
    EXPECT_EQ(read(vel::kMp3ReadV2, b)[0], "Bee") << "a's tag given for b";
    EXPECT_EQ(read(vel::kMp3ReadV1, a)[0], "");
    s.file("a.mp3", tag(3, 0, frame23("TIT2", text(0, "New"))) + silence(2));
    EXPECT_EQ(read(vel::kMp3ReadV1, b)[0], "");
    EXPECT_EQ(read(vel::kMp3ReadV2, a)[0], "New") << "an old read given later";
}

// The player answers at once and plays in the background. The test runs
// with a null sound device (HOME/.asoundrc): a real MP3 then plays.
TEST(Mp3Play, PlaysInTheBackgroundAndFailsQuietly) {
    Scratch s;
    std::string song = s.file("歌.mp3", silence(400));
    std::string other = s.file("other.dat", silence(400));  // the extension does not matter
    std::string notAudio = s.file("notes.mp3", bytes("just some words, no audio at all\r\n"));

    EXPECT_FALSE(vel::win::playFile(song + ".missing"));
    EXPECT_FALSE(vel::win::playFile(""));

    EXPECT_TRUE(vel::win::playFile(notAudio));
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Failed);

    EXPECT_TRUE(vel::win::playFile(song));
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Playing);
    // A second file closes the first; only the newest request matters.
    EXPECT_TRUE(vel::win::playFile(notAudio));
    EXPECT_TRUE(vel::win::playFile(other));
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Playing);

    vel::win::stopPlaying();
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Stopped);
}

// Another program holding the file alone for a moment (a virus scanner, an
// indexer, a window test looking whether the file is open) does not keep it
// from playing: the player tries again once the file is let go.
TEST(Mp3Play, AFileHeldForAMomentPlaysOnceLetGo) {
    Scratch s;
    std::string song = s.file("held.mp3", silence(400));
    HANDLE held = CreateFileW(widen(song).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(vel::win::playFile(song));
    Sleep(500);  // the player's first open comes while the file is held
    CloseHandle(held);
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Playing);
    vel::win::stopPlaying();
    EXPECT_EQ(vel::win::waitForPlayer(60000), PlayOutcome::Stopped);
}

}  // namespace
