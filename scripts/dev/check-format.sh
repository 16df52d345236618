#!/usr/bin/env bash
# Fails when a C++ source in the repository is not formatted as .clang-format
# says (Debian's clang-format); lists the files and the first differences.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
# One run over everything; only when it finds something, file by file for
# the report.
if clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
    echo "formatting: ${#files[@]} files as .clang-format says"
    exit 0
fi
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
        echo "not formatted: $file"
        clang-format "$file" | diff -u "$file" - | head -20 || true
    fi
done
exit 1
