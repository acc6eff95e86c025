#!/usr/bin/env python3
"""make_tree.py DIR [FILES]: a tree for checkfile_bench and jdupes side by side.

FILES files (default 100,000) in 1,000 folders; about half of them are copies
of another file, a tenth share a size with a file of other content, the rest
are unique. Sizes run from 1 to 32 KiB. The same seed gives the same tree.
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rng = random.Random(7)
    contents = []
    for i in range(count):
        folder = os.path.join(root, "d%02d" % (i % 50), "e%02d" % (i // 50 % 20))
        os.makedirs(folder, exist_ok=True)
        roll = rng.random()
        if contents and roll < 0.5:
            data = rng.choice(contents)
        elif contents and roll < 0.6:
            size = len(rng.choice(contents))
            data = rng.randbytes(size)
        else:
            data = rng.randbytes(rng.randint(1024, 32768))
            contents.append(data)
        with open(os.path.join(folder, "f%06d.bin" % i), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
