#!/usr/bin/env bash
# Installs the dependencies, builds with the sanitizers and runs every test;
# then packs a Release build and checks the package (scripts/package-check.sh).
# Warnings are errors here (VELMOR_WERROR); under CI (CI=true) the lines the
# change touched must also follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
if [ "${CI:-}" = "true" ]; then
  ./scripts/check-format.sh
fi
jobs=$(nproc)
cmake -S . -B build -G Ninja -DVELMOR_SANITIZE=ON -DVELMOR_TESTS=ON -DVELMOR_WERROR=ON
cmake --build build -j "$jobs"
cd build
# Where no session bus runs (CI), libdbus would fork the programs under test
# to autolaunch one; a child forked under ASan can hang its parent for ever.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/dev/null/no-session-bus}"
# Each test case in a process of its own, and each test program once more as a
# whole in a shuffled order (the tests labelled whole).
ctest --output-on-failure -j "$jobs" --timeout 300
cd ..
# The Release build packed as a Debian package, installed into a temporary
# prefix and run from there.
./scripts/package-check.sh build-package
