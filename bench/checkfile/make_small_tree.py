#!/usr/bin/env python3
"""make_small_tree.py DIR [FILES]: many small files for checkfile_bench's memory and speed figures.

FILES files (default 1,000,000) in 1,000 folders; 40 % are copies of an earlier file, 10 % share a
size with one but not its content, the rest are new. Sizes run from 1 byte to 4 KiB. The same seed
gives the same tree.
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    rng = random.Random(5)
    contents = []
    for i in range(count):
        folder = os.path.join(root, "d%03d" % (i % 1000))
        if i < 1000:
            os.makedirs(folder, exist_ok=True)
        roll = rng.random()
        if contents and roll < 0.4:
            data = rng.choice(contents)
        elif contents and roll < 0.5:
            data = rng.randbytes(len(rng.choice(contents)))
        else:
            data = rng.randbytes(rng.randint(1, 4096))
            if len(contents) < 200000:
                contents.append(data)
        fd = os.open(os.path.join(folder, "f%07d" % i), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.write(fd, data)
        os.close(fd)


if __name__ == "__main__":
    main()
