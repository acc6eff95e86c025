#!/usr/bin/env bash
# Checks that every C++ file of the tree follows .clang-format, and that
# string literals take one form: u"text"_s, with QStringLiteral kept for a
# macro's text (QStringLiteral(SOME_PATH)).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout, skipped"
  exit 0
fi
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi

status=0
report=$(mktemp)
# The tracked files as they are in the work tree.
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
echo "check-format: ${#files[@]} files"
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>"$report"; then
  grep -o "^[^:]*:[0-9]*" "$report" | sort -u | head -50 >&2
  echo "check-format: the files above need formatting; run: clang-format -i FILE" >&2
  status=1
fi
rm -f "$report"
# QStringLiteral around a literal, also when the literal starts on the next line.
literals=$(printf '%s\0' "${files[@]}" | xargs -0 perl -0777 -ne \
  'while (/QStringLiteral\(\s*u?"/g) { my $line = 1 + (substr($_, 0, pos($_)) =~ tr/\n//); print "$ARGV:$line\n"; }')
if [ -n "$literals" ]; then
  echo "$literals" | head -50 >&2
  echo "check-format: write u\"text\"_s for these literals (QStringLiteral only around a macro)" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-format: ok"
exit "$status"
