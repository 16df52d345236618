#!/usr/bin/env bash
# Fails when a tracked file outside docs/ points at a requirements document
# instead of saying why: the short word for one or its long form, as whole
# words (so "special", "respect", "inspect" and "specific" pass), or a
# numbered "Part" of one ("MPEG-4 Part 2" is a codec's own name and passes).
# Lists every line found.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

# The brackets keep this file from finding itself.
words='\b[s]pec(ification)?s?\b'
sections='(?<!MPEG-4 )\b[P]art [0-9]+'
found="$(mktemp)"
trap 'rm -f "$found"' EXIT
git ls-files -z -- . ':!:docs/' | xargs -0 grep -nIiP "$words" -- >>"$found" || true
git ls-files -z -- . ':!:docs/' | xargs -0 grep -nIP "$sections" -- >>"$found" || true
if [ -s "$found" ]; then
    echo "words that name a requirements document instead of the reason:" >&2
    cat "$found" >&2
    exit 1
fi
echo "words: $(git ls-files -- . ':!:docs/' | wc -l) files outside docs/, none found"
