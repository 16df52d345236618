#!/usr/bin/env bash
# Fails when a C++ source in the repository is not formatted as .clang-format
# says (Debian's clang-format); lists the files and the first differences.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
status=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
        echo "not formatted: $file"
        clang-format "$file" | diff -u "$file" - | head -20 || true
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "formatting: ${#files[@]} files as .clang-format says"
exit "$status"
