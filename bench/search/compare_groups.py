#!/usr/bin/env python3
"""compare_groups.py GROUPS JDUPES: the groups of search_bench --groups and
those of jdupes -rHz (blank-line separated) as sets of paths; exits 1 and
prints the first differences when they differ."""
import sys


def bench_groups(path):
    groups = {}
    with open(path, "rb") as f:
        for line in f:
            number, _, name = line.rstrip(b"\n").partition(b"\t")
            groups.setdefault(number, set()).add(name)
    return {frozenset(g) for g in groups.values()}


def jdupes_groups(path):
    groups, current = set(), set()
    with open(path, "rb") as f:
        for line in f:
            line = line.rstrip(b"\n")
            if line:
                current.add(line)
            elif current:
                groups.add(frozenset(current))
                current = set()
    if current:
        groups.add(frozenset(current))
    return groups


def main():
    ours, theirs = bench_groups(sys.argv[1]), jdupes_groups(sys.argv[2])
    if ours == theirs:
        print("groups equal: %d" % len(ours))
        return 0
    print("only search_bench: %s" % sorted(ours - theirs)[:5])
    print("only jdupes: %s" % sorted(theirs - ours)[:5])
    return 1


if __name__ == "__main__":
    sys.exit(main())
