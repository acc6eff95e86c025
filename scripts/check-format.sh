#!/usr/bin/env bash
# Checks that the lines changed since the base commit follow .clang-format.
# The tree as a whole is not required to be formatted: only what a change
# touches. Base: the first argument, else the merge base with origin/main,
# else the commit before HEAD (for a merge: the branch it was merged into).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout, skipped"
  exit 0
fi
if ! command -v git-clang-format >/dev/null 2>&1; then
  echo "check-format: git-clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi

base=${1:-}
if [ -z "$base" ] && git rev-parse --verify -q origin/main >/dev/null; then
  base=$(git merge-base HEAD origin/main 2>/dev/null || true)
  # On main itself the merge base is HEAD: check the last commit instead.
  if [ "$base" = "$(git rev-parse HEAD)" ]; then base=""; fi
fi
if [ -z "$base" ]; then
  base=$(git rev-parse --verify -q 'HEAD~1' || true)
fi
# A full commit id: "main" alone is also a folder here.
if [ -n "${1:-}" ] && ! git rev-parse --verify -q "${1}^{commit}" >/dev/null; then
  echo "check-format: no commit $1" >&2
  exit 1
fi
[ -n "$base" ] && base=$(git rev-parse --verify -q "${base}^{commit}" || true)
if [ -z "$base" ]; then
  echo "check-format: no base commit in this history (a shallow clone?), skipped"
  exit 0
fi

echo "check-format: lines changed since $(git rev-parse --short "$base")"
# git-clang-format exits 0 whether or not it finds lines to change: the
# check is whether it prints a diff.
out=$(GIT_PAGER=cat git clang-format --quiet --diff "$base")
if [ -n "$out" ]; then
  echo "$out"
  echo "check-format: the changed lines above need formatting; run: git clang-format $base" >&2
  exit 1
fi
echo "check-format: ok"
