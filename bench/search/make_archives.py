#!/usr/bin/env python3
"""make_archives.py [--max-size BYTES] [--kinds zip,7z,rar] DIR [MEMBERS]: archives for
search_bench --archives and a peer side by side.

Writes DIR/zip/a.zip (stored), DIR/7z/solid.7z (one solid block) and
DIR/rar/stored.rar (RAR4, stored; there is no RAR writer on Debian, so the
archive is written here), each holding the same MEMBERS (default 2,000)
members of 1 byte to 32 KiB (--max-size: to BYTES) in 20 folders: about half are copies of another
member, a tenth share a size with a member of other content. The peer
extracts an archive ("7z x") and runs "jdupes -r" over what came out. The
same seed gives the same archives. --kinds writes only the kinds named.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib


def members(count, max_size=32768):
    rng = random.Random(11)
    contents, out = [], []
    for i in range(count):
        roll = rng.random()
        if contents and roll < 0.5:
            data = rng.choice(contents)
        elif contents and roll < 0.6:
            size = len(rng.choice(contents))
            data = rng.randbytes(size)
        else:
            data = rng.randbytes(rng.randint(1, max_size))
        contents.append(data)
        out.append(("f%02d/m%05d.bin" % (i % 20, i), data))
    return out


def rar4_header(kind, flags, body):
    head = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head


def rar4(items):
    out = [b"Rar!\x1a\x07\x00", rar4_header(0x73, 0, b"\0" * 6)]
    dos_time = (46 << 25) | (5 << 21) | (17 << 16) | (10 << 11) | (30 << 5)
    for name, data in items:
        raw = name.replace("/", "\\").encode()
        body = struct.pack("<IIBIIBBHI", len(data), len(data), 2, zlib.crc32(data), dos_time, 29, 0x30,
                           len(raw), 0x20) + raw
        out.append(rar4_header(0x74, 0x8000, body))
        out.append(data)
    out.append(rar4_header(0x7B, 0, b""))
    return b"".join(out)


def main():
    args, max_size, kinds = sys.argv[1:], 32768, {"zip", "7z", "rar"}
    while args and args[0].startswith("--"):
        if len(args) < 2 or args[0] not in ("--max-size", "--kinds"):
            sys.exit(__doc__)
        if args[0] == "--max-size":
            max_size = int(args[1])
        else:
            kinds = set(args[1].split(","))
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    # 7z runs in the members folder: a relative DIR would put the archives inside it.
    root = os.path.abspath(args[0])
    items = members(int(args[1]) if len(args) > 1 else 2000, max_size)
    src = os.path.join(root, "members")
    shutil.rmtree(src, ignore_errors=True)
    for name, data in items:
        path = os.path.join(src, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    names = [name for name, _ in items]
    for kind, options, archive in (("zip", ["-tzip", "-mx0"], "a.zip"), ("7z", ["-t7z", "-ms=on", "-mx1"], "solid.7z")):
        if kind not in kinds:
            continue
        folder = os.path.join(root, kind)
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, archive)
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["7z", "a", "-bd", "-bso0", *options, target, *names], cwd=src, check=True)
    if "rar" in kinds:
        os.makedirs(os.path.join(root, "rar"), exist_ok=True)
        with open(os.path.join(root, "rar", "stored.rar"), "wb") as f:
            f.write(rar4(items))
    shutil.rmtree(src)


if __name__ == "__main__":
    main()
