#!/usr/bin/python3
"""ID3 version 2 tags as real taggers write them and as files in the wild
hold them, read by our reader (the probe, probe.cpp) and by a reference
reader (mutagen). Title and artist must agree; a disagreement that stays is
listed in DISAGREEMENTS with its reason.

  corpus.py check PROBE   writes the corpus into a scratch folder, compares
                          the two readers file by file and prints a table;
                          fails on a disagreement not listed, on a listed one
                          that is gone, and on a tagger that is missing
  corpus.py make DIR      writes the corpus into DIR (the fuzzer's seeds);
                          a missing tagger only leaves its files out

The taggers are Debian's packages that scripts/setup installs. Mutagen loads
version 2 only; where a frame holds several values the first stands, and
trailing spaces are trimmed on both sides.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

# ---- texts ----

TITLE = "Café 中文歌"
ARTIST = "歌手 Sänger"
TITLE_LATIN = "Café"  # for writers of Latin-1 only; E9 at the end is no GBK
ARTIST_LATIN = "Sänger"  # E4 6E is a GBK character: see the same-bytes rule
GBK_AS_LATIN1 = "中文歌".encode("gbk").decode("latin-1")  # as Chinese taggers write
BEYOND_BMP = "Song \U0001F3B5"

# ---- bytes, as a tag is laid out ----


def sync_safe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def tag(major, flags, body, size=None):
    return b"ID3" + bytes([major, 0, flags]) + sync_safe(len(body) if size is None else size) + body


def frame22(fid, data):
    return fid + struct.pack(">I", len(data))[1:] + data


def frame23(fid, data, flags=0):
    return fid + struct.pack(">I", len(data)) + bytes([0, flags]) + data


def frame24(fid, data, flags=0):
    return fid + sync_safe(len(data)) + bytes([0, flags]) + data


def frame24_plain(fid, data, flags=0):
    return frame23(fid, data, flags)


def latin1(s):
    return b"\x00" + s.encode("latin-1")


def utf16(s):
    return b"\x01\xff\xfe" + s.encode("utf-16-le")


def utf16be(s):
    return b"\x02" + s.encode("utf-16-be")


def utf8(s):
    return b"\x03" + s.encode("utf-8")


def unsynchronise(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


def v1_tag(title, artist):
    def field(s, width):
        return s.encode("latin-1")[:width].ljust(width, b"\x00")

    return b"TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field("", 4) + field("", 30) + b"\xff"


def ape_tag(items, header):
    """An APEv2 tag: items, footer, and a header in front when asked."""
    body = b"".join(struct.pack("<II", len(v), 0) + k.encode() + b"\x00" + v.encode() for k, v in items)
    size = len(body) + 32

    def block(is_header):
        flags = (1 << 31 if header else 0) | (1 << 29 if is_header else 0)
        return b"APETAGEX" + struct.pack("<IIII", 2000, size, len(items), flags) + b"\x00" * 8

    return (block(True) if header else b"") + body + block(False)


# Silent MPEG-1 layer III frames: the audio of the hand-made files.
SILENCE = (b"\xff\xfb\x90\x44" + b"\x00" * 413) * 3

# ---- the corpus ----
# Each case: a name, what it needs, whether the file holds a title (so that
# the reference reader must find one, or the case shows nothing), and how it
# is made: `make(path, base)` writes the file at `path`; `base` is a real
# MP3 without tags, for taggers that want one.

CASES = []


def add(name, make, tool=None, titled=True):
    CASES.append((name, tool, titled, make))


def handmade(name, data, titled=True):
    add("made-" + name, lambda path, base: write(path, data), titled=titled)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class ToolFailed(Exception):
    pass


# The taggers run in one locale, with HOME in the scratch folder (kid3-cli
# keeps its settings there).
ENV = dict(os.environ, LC_ALL="C.UTF-8")


def run(args):
    done = subprocess.run(args, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise ToolFailed("%s: exit %d\n%s" % (" ".join(args), done.returncode, done.stdout.decode(errors="replace")))


def tagger(name, tool, args_for):
    """A copy of the base audio, tagged by the commands `args_for(path)`."""

    def make(path, base):
        shutil.copyfile(base, path)
        for args in args_for(path):
            run(args)

    add(name, make, tool)


def tagger_makes(name, tool, args_for):
    """A file the tagger writes itself, from the base audio or from the WAV
    it was encoded from: the commands `args_for(path, base)`."""

    def make(path, base):
        for args in args_for(path, base):
            run(args)

    add(name, make, tool)

# eyeD3: 2.3 and 2.4, each encoding it offers; a version 1 tag beside.
for version, encoding, title, artist in [
    ("2.3", "utf16", TITLE, ARTIST),
    ("2.3", "latin1", TITLE_LATIN, ARTIST_LATIN),
    ("2.4", "utf8", TITLE, ARTIST),
    ("2.4", "utf16", TITLE, ARTIST),
    ("2.4", "utf16-be", TITLE, ARTIST),
    ("2.4", "latin1", TITLE_LATIN, ARTIST_LATIN),
]:
    tagger("eyeD3-%s-%s" % (version, encoding), "eyeD3",
           lambda p, v=version, e=encoding, t=title, a=artist: [
               ["eyeD3", "--to-v" + v, "--encoding", e, "-t", t, "-a", a, p]])
tagger("eyeD3-2.4-with-v1", "eyeD3", lambda p: [
    ["eyeD3", "--to-v2.4", "-t", TITLE, "-a", ARTIST, p],
    ["eyeD3", "--v1", "-t", "V1 title", "-a", "V1 artist", p]])
tagger("eyeD3-2.4-beyond-bmp", "eyeD3", lambda p: [["eyeD3", "--to-v2.4", "-t", BEYOND_BMP, "-a", ARTIST, p]])

# mid3v2 as it comes; then mutagen's own API for what its command does not
# offer: 2.3, every encoding, several values, padding, comments, version 1.
tagger("mid3v2", "mid3v2", lambda p: [["mid3v2", "-t", TITLE, "-a", ARTIST, p]])


def mutagen_writes(version, encoding, title, artist, padding=64, v1=0):
    def make(path, base):
        from mutagen.id3 import ID3, COMM, TIT2, TPE1

        shutil.copyfile(base, path)
        tags = ID3()
        tags.add(TIT2(encoding=encoding, text=title))
        tags.add(TPE1(encoding=encoding, text=artist))
        tags.add(COMM(encoding=encoding, lang="eng", desc="iTunNORM", text=[" 0000"]))
        tags.add(COMM(encoding=encoding, lang="eng", desc="", text=["nice"]))
        tags.save(path, v2_version=version, v1=v1, padding=lambda info: padding)

    return make


for version, encoding in [(3, 0), (3, 1), (4, 0), (4, 1), (4, 2), (4, 3)]:
    latin = encoding == 0
    add("mutagen-2.%d-encoding-%d" % (version, encoding),
        mutagen_writes(version, encoding, [TITLE_LATIN if latin else TITLE], [ARTIST_LATIN if latin else ARTIST]),
        "mutagen")
add("mutagen-2.3-gbk-as-latin1", mutagen_writes(3, 0, [GBK_AS_LATIN1], ["Singer"], v1=2), "mutagen")
add("mutagen-2.4-two-values-utf16", mutagen_writes(4, 1, ["One", "Two"], ["A", "B"]), "mutagen")
add("mutagen-2.4-two-values-utf8", mutagen_writes(4, 3, [TITLE, "Two"], [ARTIST, "B"]), "mutagen")
add("mutagen-2.3-slash-artists", mutagen_writes(3, 1, [TITLE], ["A/B"]), "mutagen")
add("mutagen-2.4-no-padding", mutagen_writes(4, 3, [TITLE], [ARTIST], padding=0), "mutagen")
add("mutagen-2.4-big-padding-v1", mutagen_writes(4, 3, [TITLE], [ARTIST], padding=5000, v1=2), "mutagen")
add("mutagen-2.4-trailing-spaces", mutagen_writes(4, 3, ["Song  "], ["Singer "]), "mutagen")

# id3v2 (id3lib): 2.3 in Latin-1 with a version 1 tag, or version 2 alone.
tagger("id3v2-default", "id3v2", lambda p: [["id3v2", "-t", TITLE_LATIN, "-a", ARTIST_LATIN, p]])
tagger("id3v2-v2-only-comment", "id3v2", lambda p: [
    ["id3v2", "-2", "-t", "Song", "-a", "Singer", "-c", "desc:text:eng", "-A", "Album", p]])

# kid3-cli (TagLib): 2.3 and 2.4 in each encoding it offers.
for version, encoding, title, artist in [
    ("ID3v2_3_0", "TE_ISO8859_1", TITLE_LATIN, ARTIST_LATIN),
    ("ID3v2_3_0", "TE_UTF16", TITLE, ARTIST),
    ("ID3v2_4_0", "TE_ISO8859_1", TITLE_LATIN, ARTIST_LATIN),
    ("ID3v2_4_0", "TE_UTF16", TITLE, ARTIST),
    ("ID3v2_4_0", "TE_UTF8", TITLE, ARTIST),
]:
    tagger("kid3-%s-%s" % (version, encoding), "kid3-cli",
           lambda p, v=version, e=encoding, t=title, a=artist: [[
               "kid3-cli", "-c", "config Tag.id3v2Version " + v, "-c", "config Tag.textEncoding " + e,
               "-c", "set title '%s'" % t, "-c", "set artist '%s'" % a, "-c", "save", p]])

# ffmpeg's ID3 writer: 2.3 (UTF-16 where needed) with version 1, and 2.4.
for version, v1 in [("3", "1"), ("4", "0")]:
    tagger_makes("ffmpeg-2.%s" % version, "ffmpeg", lambda p, base, v=version, w=v1: [[
        "ffmpeg", "-v", "error", "-y", "-i", base, "-c", "copy", "-metadata", "title=" + TITLE,
        "-metadata", "artist=" + ARTIST, "-id3v2_version", v, "-write_id3v1", w, p]])

# lame's own tags, written while it encodes.
for name, options, title, artist in [
    ("default", [], TITLE, ARTIST),
    ("latin1", ["--id3v2-latin1"], TITLE_LATIN, ARTIST_LATIN),
    ("utf16-padded", ["--id3v2-utf16", "--pad-id3v2-size", "300"], TITLE, ARTIST),
    ("v2-only", ["--id3v2-only"], "Song", "Singer"),
]:
    tagger_makes("lame-" + name, "lame", lambda p, base, o=options, t=title, a=artist: [
        ["lame", "--quiet", "-b", "32", "--add-id3v2"] + o + ["--tt", t, "--ta", a, WAV, p]])

# mp3gain: its own 2.4 writer (-s i, unsynchronised), and an APE tag between
# the audio and the version 1 tag (-s a).
tagger("mp3gain-id3v2", "mp3gain", lambda p: [
    ["id3v2", "-t", TITLE_LATIN, "-a", "Singer", p], ["mp3gain", "-q", "-s", "i", "-r", "-c", p]])
tagger("mp3gain-ape-behind", "mp3gain", lambda p: [
    ["eyeD3", "--to-v2.4", "-t", TITLE, "-a", ARTIST, p], ["eyeD3", "--v1", "-t", "V1", "-a", "V1", p],
    ["mp3gain", "-q", "-s", "a", "-r", "-c", p]])


# mp3splt (libid3tag): 2.4 in UTF-16 big-endian, with and without version 1.
def mp3splt(tags):
    def args(path, base):
        out = os.path.dirname(path)
        name = os.path.basename(path)
        return [["mp3splt", "-q", "-T", tags, "-g", "[@t=%s,@a=%s]" % (TITLE, ARTIST), "-d", out, "-o", name,
                 base, "0.0", "0.0.15"],
                ["mv", os.path.join(out, name + ".mp3"), path]]

    return args


tagger_makes("mp3splt-2", "mp3splt", mp3splt("2"))
tagger_makes("mp3splt-12", "mp3splt", mp3splt("12"))

# ---- made by hand: what no tagger here writes, but files in the wild hold ----

SONG = frame23(b"TIT2", latin1("Song")) + frame23(b"TPE1", latin1("Singer"))
SONG24 = frame24(b"TIT2", utf8(TITLE)) + frame24(b"TPE1", utf8(ARTIST))
handmade("2.2-latin1", tag(2, 0, frame22(b"TT2", latin1("Song")) + frame22(b"TP1", latin1("Singer"))) + SILENCE)
handmade("2.2-utf16-unsync", tag(2, 0x80, unsynchronise(frame22(b"TT2", utf16(TITLE)) + frame22(b"TP1", utf16(ARTIST)))) + SILENCE)
handmade("2.3-unsync-utf16", tag(3, 0x80, unsynchronise(frame23(b"TIT2", utf16(TITLE)) + frame23(b"TPE1", utf16(ARTIST)) + b"\x00" * 20)) + SILENCE)
handmade("2.3-extended-header", tag(3, 0x40, struct.pack(">I", 6) + b"\x00" * 6 + SONG + b"\x00" * 16) + SILENCE)
handmade("2.3-extended-header-crc-unsync",
         tag(3, 0xC0, unsynchronise(struct.pack(">I", 10) + b"\x80\x00\x00\x00\x00\x00\xff\xff\xff\xff" + SONG)) + SILENCE)
handmade("2.4-extended-header", tag(4, 0x40, sync_safe(6) + b"\x01\x00" + SONG24) + SILENCE)
handmade("2.4-extended-header-crc", tag(4, 0x40, sync_safe(12) + b"\x01\x20\x05" + b"\x01\x02\x03\x04\x05" + SONG24) + SILENCE)
handmade("2.4-tag-unsync", tag(4, 0x80, frame24(b"TIT2", unsynchronise(utf16(TITLE))) + frame24(b"TPE1", utf16(ARTIST))) + SILENCE)
handmade("2.4-frame-unsync-dli",
         tag(4, 0, frame24(b"TIT2", sync_safe(len(utf16(TITLE))) + unsynchronise(utf16(TITLE)), 0x03) + frame24(b"TPE1", utf8(ARTIST))) + SILENCE)
handmade("2.4-footer", tag(4, 0x10, SONG24) + b"3DI\x04\x00\x10" + sync_safe(len(SONG24)) + SILENCE)
handmade("2.4-two-values-utf16", tag(4, 0, frame24(b"TIT2", utf16("One") + b"\x00\x00" + "Two".encode("utf-16-le")) + frame24(b"TPE1", utf8("A\x00B"))) + SILENCE)
handmade("2.4-empty-first-value", tag(4, 0, frame24(b"TIT2", utf8("\x00Two")) + frame24(b"TPE1", utf8(ARTIST))) + SILENCE, titled=False)
handmade("2.3-twice-first-empty", tag(3, 0, frame23(b"TIT2", latin1("")) + SONG) + SILENCE)
handmade("2.4-beyond-bmp-utf16", tag(4, 0, frame24(b"TIT2", utf16(BEYOND_BMP)) + frame24(b"TPE1", utf16be(ARTIST))) + SILENCE)

# Flags that lie.
handmade("lie-2.4-extended-header-flag", tag(4, 0x40, SONG24 + b"\x00" * 32) + SILENCE)
handmade("lie-2.3-extended-header-flag", tag(3, 0x40, SONG + b"\x00" * 32) + SILENCE)
handmade("lie-2.3-unsync-flag", tag(3, 0x80, frame23(b"TIT2", utf16(TITLE)) + frame23(b"TXXX", latin1("x" * 254)) + frame23(b"TPE1", latin1("Singer"))) + SILENCE)
handmade("lie-2.4-frame-unsync-flag", tag(4, 0, frame24(b"TIT2", utf16("Sing\u00ff"), 0x02) + frame24(b"TPE1", utf16(ARTIST), 0x02)) + SILENCE)
handmade("lie-2.4-tag-unsync-flag", tag(4, 0x80, frame24(b"TIT2", utf16(TITLE)) + frame24(b"TPE1", utf16("\u00ff\u00ff"))) + SILENCE)
handmade("lie-2.4-dli-short", tag(4, 0, frame24(b"TIT2", sync_safe(3) + latin1("Songs"), 0x01) + frame24(b"TPE1", latin1("Singer"))) + SILENCE)
# 2.4 frame sizes written as plain integers (iTunes did): a frame of 300
# bytes reads as sync-safe 172, one of 200 has a byte with its top bit set.
PRIV300 = frame24_plain(b"PRIV", b"owner\x00" + b"\x55" * 294)
handmade("plain-sizes-2.4-look-sync-safe", tag(4, 0, PRIV300 + frame24_plain(b"TIT2", utf16(TITLE)) + frame24_plain(b"TPE1", utf16(ARTIST)) + b"\x00" * 64) + SILENCE)
handmade("plain-sizes-2.4-top-bit", tag(4, 0, frame24_plain(b"TIT2", latin1("T" * 199)) + frame24_plain(b"TPE1", latin1("Singer"))) + SILENCE)
handmade("plain-sizes-2.4-small-only", tag(4, 0, frame24_plain(b"TIT2", utf8(TITLE)) + frame24_plain(b"TPE1", utf8(ARTIST))) + SILENCE)
handmade("plain-sizes-2.4-no-padding-after-picture", tag(4, 0, frame24_plain(b"TIT2", utf8(TITLE)) + frame24_plain(b"APIC", b"\x00image/png\x00\x03\x00" + b"\x89PNG" * 100)) + SILENCE)
handmade("sync-safe-2.4-big-picture", tag(4, 0, frame24(b"APIC", b"\x00image/png\x00\x03\x00" + b"\x11" * 5000) + SONG24) + SILENCE)

# Damage and company.
handmade("trailing-garbage", tag(3, 0, SONG) + SILENCE + v1_tag("V1", "V1") + b"garbage after the tag\r\n")
handmade("junk-in-padding", tag(3, 0, SONG + b"\xff" * 40) + SILENCE)
handmade("spaces-as-padding", tag(4, 0, SONG24 + b" " * 40) + SILENCE)
handmade("text-as-padding", tag(3, 0, SONG + b"PADDING PADDING PADDING") + SILENCE)
handmade("frame-past-the-tag", tag(3, 0, frame23(b"TPE1", latin1("Singer")) + b"TIT2" + struct.pack(">I", 40) + b"\x00\x00" + latin1("Song")) + SILENCE)
handmade("frame-past-the-tag-2.4", tag(4, 0, frame24(b"TIT2", utf8(TITLE)) + b"TPE1" + sync_safe(500) + b"\x00\x00" + utf8(ARTIST)) + SILENCE)
handmade("unknown-ids-before", tag(3, 0, frame23(b"tit2", latin1("x")) + frame23(b"XY\x01Z", latin1("y")) + SONG) + SILENCE)
handmade("2.2-ids-in-2.3", tag(3, 0, frame23(b"TT2\x00", latin1("Song")) + frame23(b"TP1\x00", latin1("Singer"))) + SILENCE)
handmade("gbk-as-latin1", tag(3, 0, frame23(b"TIT2", b"\x00" + "中文歌".encode("gbk")) + frame23(b"TPE1", b"\x00" + "歌手".encode("gbk"))) + SILENCE)
handmade("ape-behind", tag(3, 0, SONG) + SILENCE + ape_tag([("Title", "APE")], header=True) + v1_tag("V1", "V1"))
handmade("ape-in-front", ape_tag([("Title", "APE")], header=True) + tag(3, 0, SONG) + SILENCE, titled=False)
handmade("appended-2.4-tag", SILENCE + tag(4, 0x10, SONG24) + b"3DI\x04\x00\x10" + sync_safe(len(SONG24)), titled=False)
handmade("tag-size-not-sync-safe", b"ID3\x03\x00\x00\x00\x00\x00\x8f" + SONG + SILENCE, titled=False)
handmade("version-1-only", SILENCE + v1_tag("V1 title", "V1 artist"), titled=False)
# A download cut inside the tag.
handmade("truncated-tag", tag(3, 0, SONG + frame23(b"APIC", b"\x00image/jpeg\x00\x03\x00" + b"\x22" * 3000))[:400])
handmade("truncated-in-title", tag(3, 0, SONG)[:20], titled=False)
# Frame formats that readers differ on.
handmade("2.3-group-byte", tag(3, 0, frame23(b"TIT2", b"\x07" + latin1("Song"), 0x20) + frame23(b"TPE1", latin1("Singer"))) + SILENCE)
handmade("2.4-group-byte", tag(4, 0, frame24(b"TIT2", b"\x07" + utf8(TITLE), 0x40) + frame24(b"TPE1", utf8(ARTIST))) + SILENCE)
handmade("2.3-compressed-title", tag(3, 0, frame23(b"TIT2", struct.pack(">I", 5) + zlib.compress(latin1("Song")), 0x80) + frame23(b"TPE1", latin1("Singer"))) + SILENCE)
handmade("bad-utf8", tag(4, 0, frame24(b"TIT2", b"\x03Caf\xe9 " + "中文".encode("gbk")) + frame24(b"TPE1", utf8(ARTIST))) + SILENCE)

# ---- where the readers differ, and why that stands ----

DISAGREEMENTS = {
    "made-2.3-extended-header-crc-unsync":
        "in 2.3 unsynchronisation covers the extended header too; mutagen reads the extended header "
        "before undoing it, so the FF bytes of its CRC move mutagen's walk off the frames",
    "made-truncated-tag":
        "the file ends inside the tag, as a cut download does: mutagen refuses the whole tag, "
        "we read the frames that are there whole",
    "made-2.3-group-byte":
        "the grouping flag puts a group byte before the frame's data; mutagen ignores the flag, "
        "takes the group byte for the text encoding and drops the frame",
    "made-2.4-group-byte": "as made-2.3-group-byte",
    "made-2.3-compressed-title":
        "a zlib-compressed frame: mutagen inflates it; our reader carries no inflate (standard library "
        "and Win32 only) and no tagger here compresses text frames",
    "made-bad-utf8":
        "text marked UTF-8 that is not: mutagen drops the frame, we keep it with ? for each bad byte",
}

# ---- reading and comparing ----


def reference(path):
    """Title and artist as mutagen reads them: first values, or ""."""
    from mutagen.id3 import ID3

    try:
        tags = ID3(path, load_v1=False)
    except Exception:
        return "", ""

    def first(fid):
        frame = tags.get(fid)
        return str(frame.text[0]) if frame is not None and frame.text else ""

    return first("TIT2"), first("TPE1")


def ours_field(hex_text):
    """The probe's field: (text, raw bytes or None where it converted)."""
    data = bytes.fromhex(hex_text)
    if data.startswith(b"\x01"):
        return data[1:].decode("utf-8"), None
    return data.decode("gbk", errors="replace"), data


def compare(ours, theirs):
    """'same', 'same bytes' (encoding 0 holding GBK, read as GBK by us, as
    Latin-1 by mutagen: the bytes are one, only the code page differs), or
    'differ'."""
    text, raw = ours
    if text.rstrip(" ") == theirs.rstrip(" "):
        return "same"
    if raw is not None:
        try:
            if raw.rstrip(b" ") == theirs.rstrip(" ").encode("latin-1"):
                return "same bytes"
        except UnicodeEncodeError:
            pass
    return "differ"


def make_base(folder):
    """A short real MP3 from lame, or the hand-made silence without it."""
    global WAV
    WAV = os.path.join(folder, "tone.wav")
    with wave.open(WAV, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.1))) for i in range(22050 // 5)))
    base = os.path.join(folder, "base.mp3")
    if shutil.which("lame"):
        run(["lame", "--quiet", "-b", "32", "-t", WAV, base])
    else:
        write(base, SILENCE)
    return base


def make_corpus(out, work, strict):
    """Writes every case it can into `out`; gives [(name, path, titled)] and
    the tools that were missing."""
    ENV["HOME"] = work
    base = make_base(work)
    made, missing = [], set()
    for name, tool, titled, make in CASES:
        if tool == "mutagen":
            try:
                import mutagen  # noqa: F401
            except ImportError:
                missing.add("python3-mutagen")
                continue
        elif tool and not shutil.which(tool):
            missing.add(tool)
            continue
        path = os.path.join(out, name + ".mp3")
        try:
            make(path, base)
        except ToolFailed as e:
            if strict:
                raise
            print("left out %s: %s" % (name, e), file=sys.stderr)
            continue
        made.append((name, path, titled))
    return made, missing


def check(probe):
    with tempfile.TemporaryDirectory(prefix="vel-id3-corpus-") as work:
        out = os.path.join(work, "corpus")
        os.mkdir(out)
        made, missing = make_corpus(out, work, strict=True)
        problems = ["missing tagger %s (scripts/setup installs it)" % t for t in sorted(missing)]
        lines = subprocess.run([probe] + [p for _, p, _ in made], check=True, stdout=subprocess.PIPE).stdout
        rows = lines.decode().splitlines()
        if len(rows) != len(made):
            problems.append("the probe printed %d lines for %d files" % (len(rows), len(made)))
            rows = []
        counts = {"same": 0, "listed": 0}
        for (name, path, titled), row in zip(made, rows):
            title_hex, artist_hex = row.split("\t")
            ours = ours_field(title_hex), ours_field(artist_hex)
            theirs = reference(path)
            verdicts = [compare(o, t) for o, t in zip(ours, theirs)]
            shown = "ours %r / %r, mutagen %r / %r" % (ours[0][0], ours[1][0], theirs[0], theirs[1])
            if titled and not theirs[0] and name not in DISAGREEMENTS:
                problems.append("%s: mutagen finds no title, so the case shows nothing (%s)" % (name, shown))
            if "differ" in verdicts:
                if name in DISAGREEMENTS:
                    counts["listed"] += 1
                    print("listed  %-44s %s\n        because %s" % (name, shown, DISAGREEMENTS[name]))
                else:
                    problems.append("%s: readers differ: %s" % (name, shown))
            else:
                if name in DISAGREEMENTS:
                    problems.append("%s: listed as a disagreement, but the readers agree (%s)" % (name, shown))
                counts["same"] += 1
                note = " (same bytes, read as GBK)" if "same bytes" in verdicts else ""
                print("same    %-44s %r / %r%s" % (name, ours[0][0], ours[1][0], note))
        for name in DISAGREEMENTS:
            if name not in [n for n, _, _ in made]:
                problems.append("%s: listed, but no such file was made" % name)
        print("%d files: %d agree, %d differ as listed" % (len(made), counts["same"], counts["listed"]))
        for p in problems:
            print("FAIL " + p)
        return 1 if problems else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        return check(os.path.abspath(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        out = os.path.abspath(sys.argv[2])
        os.makedirs(out, exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="vel-id3-corpus-") as work:
            made, missing = make_corpus(out, work, strict=False)
        if missing:
            print("corpus: taggers missing, their files left out: %s" % ", ".join(sorted(missing)), file=sys.stderr)
        print("corpus: %d files" % len(made))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


WAV = None
if __name__ == "__main__":
    sys.exit(main())
