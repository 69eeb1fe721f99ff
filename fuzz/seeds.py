#!/usr/bin/env python3
"""Writes fuzzer seeds tagged by mutagen: versions 2.3 and 2.4 with each
text encoding, GBK written as Latin-1, comments, padding and a version 1
tag."""
import os
import sys

from mutagen.id3 import ID3, COMM, TALB, TCON, TDRC, TIT2, TPE1, TRCK

out = sys.argv[1]
audio = b"\xff\xfb\x90\x64" + b"\x00" * 60
gbk_as_latin1 = "中文歌".encode("gbk").decode("latin-1")
n = 0
for version in (3, 4):
    for encoding in (0, 1, 2, 3):
        if version == 3 and encoding > 1:
            continue  # 2.3 knows only Latin-1 and UTF-16
        title = gbk_as_latin1 if encoding == 0 else "中文歌 Café"
        for v1 in (0, 2):
            path = os.path.join(out, "mutagen-%d" % n)
            n += 1
            with open(path, "wb") as f:
                f.write(audio)
            tags = ID3()
            tags.add(TIT2(encoding=encoding, text=[title, "second"] if version == 4 else [title]))
            tags.add(TPE1(encoding=encoding, text=["Singer"]))
            tags.add(TALB(encoding=encoding, text=["Album"]))
            tags.add(TRCK(encoding=encoding, text=["3/12"]))
            tags.add(TCON(encoding=encoding, text=["(17)"]))
            tags.add(TDRC(encoding=encoding, text=["2004"]))
            tags.add(COMM(encoding=encoding, lang="eng", desc="", text=["nice"]))
            tags.add(COMM(encoding=encoding, lang="eng", desc="iTunNORM", text=[" 0000"]))
            tags.save(path, v2_version=version, v1=v1, padding=lambda info: 64)
