#!/usr/bin/env bash
# Installs the dependencies, builds Velmor and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
exec ./build/bin/velmor "$@"
