#!/usr/bin/env python3
"""Fails when a production file includes a file of a higher layer.

The layers, lowest first, are those of DESIGN.md section 1. A file may include
files of its own layer and of any lower one. Tests (*_test.cpp), tests/ and
bench/ are exempt. Known violations that are being removed sit in
scripts/check-layers.allow, one "file -> included" pair a line.

Usage: check-layers.py [source root]   (default: the folder above this script)
"""

import os
import re
import sys

# Each layer is a list of path prefixes (folders end in "/", files are exact).
TREELIST_MODEL = [
    "ui/runtime/treelist/" + name
    for name in (
        "blockpool.h", "childsums.cpp", "childsums.h", "chunkedvector.h", "stringarena.cpp", "stringarena.h",
        "treelistcolumn.h", "treelistfont.h", "treelistlevel.h", "treeliststyle.h",
        "treelisttext.cpp", "treelisttext.h", "treelistmodel.cpp", "treelistmodel.h",
        "treelistrecords.cpp", "treelistrecords.h",
        "treelistcells.cpp", "treelistcolours.cpp", "treelistdisplay.cpp", "treelistfind.cpp",
        "treelistinvariants.cpp", "treelistselection.cpp", "treelistsort.cpp", "treeliststructure.cpp",
        "treelistvisibility.cpp",
    )
]

LAYERS = [
    ("platform", ["platform/"]),
    ("app/base", ["app/base/"]),
    ("records", ["records/"]),
    ("media", ["media/"]),
    ("compare", ["search/compare/", "search/checksumdb/"] + TREELIST_MODEL),
    ("archive", ["archive/"]),
    ("search run", ["search/run/", "search/archives/"]),
    ("ui/runtime", ["ui/runtime/"]),
    ("ui/toolkit", ["ui/toolkit/"]),
    ("controls", ["controls/"]),
    ("app/ui", ["app/ui/", "search/run/panel/"]),
    ("result/view", ["result/view/"]),
    ("result/marking", ["result/marking/"]),
    ("result/files", ["result/files/"]),
    ("result/window", ["result/window/"]),
    ("preview", ["preview/"]),
    ("filemanager", ["filemanager/"]),
    ("dialogs", ["dialogs/"]),
    ("main/setup", ["main/setup/"]),
    ("main/settings", ["main/settings/"]),
    ("main/window", ["main/window/"]),
    ("program", ["app/"]),
]

SOURCE_DIRS = ("platform", "app", "records", "media", "search", "archive", "ui",
               "controls", "result", "preview", "filemanager", "dialogs", "main")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer index of a repository path, or None outside the layers."""
    best = None
    best_len = -1
    for index, (_, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            # The longest prefix wins: search/run/panel/ lies above search/run/.
            matches = path == prefix or (prefix.endswith("/") and path.startswith(prefix))
            if matches and len(prefix) > best_len:
                best_len = len(prefix)
                best = index
    return best


def exempt(path):
    name = os.path.basename(path)
    return name.endswith("_test.cpp") or path.startswith(("tests/", "bench/"))


def read_allow(root):
    allowed = set()
    allow_file = os.path.join(root, "scripts", "check-layers.allow")
    if os.path.exists(allow_file):
        with open(allow_file, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    source, _, target = line.partition("->")
                    allowed.add((source.strip(), target.strip()))
    return allowed


def violations(root):
    found = []
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if exempt(path):
                    continue
                own = layer_of(path)
                if own is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    other = layer_of(included)
                    if other is not None and other > own:
                        found.append((path, included, LAYERS[own][0], LAYERS[other][0]))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    allowed = read_allow(root)
    found = violations(root)
    bad = [v for v in found if (v[0], v[1]) not in allowed]
    for path, included, own, other in bad:
        print(f"{path} ({own}) includes {included} ({other}), a higher layer")
    stale = allowed - {(v[0], v[1]) for v in found}
    for path, included in sorted(stale):
        print(f"check-layers.allow: {path} -> {included} no longer happens; remove the line")
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main())
