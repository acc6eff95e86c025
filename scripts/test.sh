#!/usr/bin/env bash
# Installs the dependencies, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DVELMOR_SANITIZE=ON -DVELMOR_TESTS=ON
cmake --build build -j "$jobs"
cd build
ctest --output-on-failure -j "$jobs" --timeout 300
