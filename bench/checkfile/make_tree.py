#!/usr/bin/env python3
"""make_tree.py DIR [FILES] [--small]: a tree for checkfile_bench and jdupes side by side.

FILES files (default 100,000) in 1,000 folders; about half of them are copies
of another file, a tenth share a size with a file of other content, the rest
are unique. Sizes run from 1 to 32 KiB. The same seed gives the same tree.

--small: FILES (default 1,000,000) files of 1 byte to 4 KiB in 1,000 folders,
40 % copies and 10 % same-size traps, for the memory figure at a million files.
"""
import os
import random
import sys


def write(path, data):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.write(fd, data)
    os.close(fd)


def main():
    args = [a for a in sys.argv[1:] if a != "--small"]
    small = "--small" in sys.argv[1:]
    root = args[0]
    count = int(args[1]) if len(args) > 1 else (1000000 if small else 100000)
    rng = random.Random(5 if small else 7)
    copies, traps = (0.4, 0.5) if small else (0.5, 0.6)
    contents = []
    for i in range(count):
        if small:
            folder = os.path.join(root, "d%03d" % (i % 1000))
        else:
            folder = os.path.join(root, "d%02d" % (i % 50), "e%02d" % (i // 50 % 20))
        os.makedirs(folder, exist_ok=True)
        roll = rng.random()
        if contents and roll < copies:
            data = rng.choice(contents)
        elif contents and roll < traps:
            size = len(rng.choice(contents))
            data = rng.randbytes(size)
        else:
            data = rng.randbytes(rng.randint(1, 4096) if small else rng.randint(1024, 32768))
            if not small or len(contents) < 200000:
                contents.append(data)
        name = ("f%07d" if small else "f%06d.bin") % i
        write(os.path.join(folder, name), data)


if __name__ == "__main__":
    main()
