#!/usr/bin/env bash
# Builds the program for release without tests, packs it as a Debian package and
# checks the package: its files, its dependencies, the desktop entry, icons and
# metadata through their validators, and the program installed into a temporary
# prefix, run in a fresh home with --help and a small command-line search.
# usage: scripts/package-check.sh [BUILD_FOLDER]   (default: build-package; VELMOR_JOBS caps the build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-package}")
jobs=${VELMOR_JOBS:-$(nproc)}

./scripts/install-deps.sh

mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_SANITIZE=OFF -DVELMOR_TESTS=OFF \
  -DVELMOR_WERROR=ON > "$build/configure.log" || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs"
rm -f "$build"/velmor_*.deb
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log"; exit 1; }

failures=0
check() { # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}

debs=("$build"/velmor_*_*.deb)
deb=${debs[0]}
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
files=$(dpkg-deb -c "$deb")
echo "$files" > "$build/package-files.txt"
lists() { grep -qE "$1" <<< "$files"; }
for f in usr/lib/velmor/velmor usr/lib/velmor/installed usr/lib/velmor/velmor-searchENG.desktop \
  usr/lib/velmor/dep/libkrFrame.so usr/lib/velmor/dep/libkrScrollContainer.so usr/lib/velmor/dep/libkrSplitter2.so \
  usr/lib/velmor/dep/libkrZIP.so usr/lib/velmor/libvelmor_web.so usr/lib/velmor/libvelmor_qtplayer.so \
  usr/lib/velmor/libvelmor_internet.so usr/lib/velmor/libvelmor_exif.so usr/lib/velmor/lang/lang_eng.txt \
  usr/lib/velmor/mediainfo/de.csv \
  usr/lib/velmor/VelmorManual/index.htm usr/lib/velmor/compare_documents.py \
  usr/share/applications/velmor.desktop usr/share/metainfo/org.velmor.Velmor.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/velmor.svg usr/share/icons/hicolor/48x48/apps/velmor.png \
  usr/share/icons/hicolor/256x256/apps/velmor.png; do
  check "the package holds /$f" lists " \./$f( |$)"
done
# The files the default settings name in the program's folder: the end-of-search
# sound (main/settings/settingsfile.cpp) and the result window's fallback sound
# (search/run/finishstage.cpp), made by the build as MP3.
default_files=(sound/4.mp3 1.mp3)
for f in "${default_files[@]}" sound/CREDITS.txt; do
  check "the package holds the default file /usr/lib/velmor/$f" lists " \./usr/lib/velmor/$f( |\$)"
done
check "/usr/bin/velmor starts the program" lists ' \./usr/bin/velmor -> \.\./lib/velmor/velmor$'
check "nothing outside /usr" bash -c '! grep -vE " \./(usr(/.*)?)?( |$)" <<< "$1"' _ "$files"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check "the linked libraries are dependencies (dpkg-shlibdeps)" grep -q 'libqt6widgets6' <<< "$depends"
check "the opened libraries and tools are dependencies" grep -q 'p7zip-full.*libarchive13' <<< "$depends"

tmp=$(mktemp -d)
trap 'cd / && rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
check "desktop-file-validate accepts the desktop entry" \
  desktop-file-validate "$prefix/share/applications/velmor.desktop"
check "appstreamcli accepts the metadata" \
  appstreamcli validate --no-net "$prefix/share/metainfo/org.velmor.Velmor.metainfo.xml"
check "desktop-file-validate accepts the folder menu template" \
  desktop-file-validate "$prefix/lib/velmor/velmor-searchENG.desktop"
check "the folder menu template names the installed program" \
  grep -q "^Exec=\"$prefix/lib/velmor/velmor\" %f$" "$prefix/lib/velmor/velmor-searchENG.desktop"
icon_ok() { # icon_ok FILE SIZE: a PNG of SIZE by SIZE pixels
  python3 - "$1" "$2" << 'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (size, size) else 1)
PY
}
for size in 16 22 24 32 48 64 128 256; do
  check "the ${size}x${size} icon is a PNG of that size" icon_ok "$prefix/share/icons/hicolor/${size}x${size}/apps/velmor.png" "$size"
done
check "the scalable icon is an SVG" grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/velmor.svg"

# The installed program in a fresh home; it must write nothing under its prefix.
home=$tmp/home
mkdir -p "$home" "$tmp/run" "$tmp/tree/a" "$tmp/tree/b"
chmod 700 "$tmp/run"
head -c 5000 /dev/urandom > "$tmp/tree/a/same.bin"
cp "$tmp/tree/a/same.bin" "$tmp/tree/b/copy.bin"
head -c 5000 /dev/urandom > "$tmp/tree/b/other.bin"
touch "$tmp/installed-stamp"
sleep 1
cd "$tmp"
run() {
  exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus "$@"
}
help=$(run "$prefix/bin/velmor" --help)
check "--help prints the switches" grep -q -- '-s9' <<< "$help"
check "--help writes no data folder" test ! -e "$home/.local/share/Velmor"

data=$home/.local/share/Velmor
(run "$prefix/bin/velmor" -s34 "$tmp/tree" > "$tmp/velmor.log" 2>&1) &
app=$!
found=""
for _ in $(seq 1 240); do
  for log in "$data"/temp/*.txt; do
    [ -f "$log" ] || continue
    if iconv -f UTF-16 -t UTF-8 "$log" 2> /dev/null | grep -q "Duplicates: 2 "; then
      found=$log
    fi
  done
  [ -n "$found" ] && break
  kill -0 "$app" 2> /dev/null || break
  sleep 0.5
done
kill "$app" 2> /dev/null || true
wait "$app" 2> /dev/null || true
check "a command-line search in a fresh home finds the two equal files" grep -q "Groups: 1" < <(iconv -f UTF-16 -t UTF-8 "${found:-/dev/null}")
if [ -z "$found" ]; then cat "$tmp/velmor.log"; fi
check "the data lives in the per-user data folder" test -f "$data/config4.ini"
for f in "${default_files[@]}"; do
  check "the installed /lib/velmor/$f is an MP3" test "$(sox --i -t "$prefix/lib/velmor/$f" 2> /dev/null)" = mp3
done
# Every file of the program's folder that the written settings name is in the package.
named=$(iconv -f UTF-16 -t UTF-8 "$data/config4.ini" 2> /dev/null | tr -d '\r' || true)
while IFS= read -r f; do
  [ -n "$f" ] || continue
  check "the package holds /usr/lib/velmor/$f, named by the settings" lists " \./usr/lib/velmor/$f( |\$)"
done < <(grep -oE "=\"?$prefix/lib/velmor/[^\"]+[^/\"]\"?$" <<< "$named" | sed -E "s|^=\"?$prefix/lib/velmor/||; s|\"$||" | sort -u)
written=$(find "$prefix" -newer "$tmp/installed-stamp")
check "the installed program wrote nothing beside itself" test -z "$written"
[ -z "$written" ] || echo "$written"

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "all package checks passed"
