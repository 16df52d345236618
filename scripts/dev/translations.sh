#!/usr/bin/env bash
# The window's translations (translations/*.ts) against its sources.
#   translations.sh --update   brings every .ts file up to date with the texts
#                              in ui/ and app/ (new texts come in unfinished,
#                              texts gone from the sources are dropped)
#   translations.sh --check    fails when a .ts file is out of date or a text
#                              has no finished translation (CI)
# quillon_en.ts holds only the English forms of the texts that count
# something (%n): "1 video", "2 videos".
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

bins="$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || echo /usr/lib/qt6/bin)"
lupdate="$bins/lupdate"
if [ ! -x "$lupdate" ]; then
    echo "lupdate not found in $bins (Debian: qt6-l10n-tools; scripts/install-deps.sh)" >&2
    exit 1
fi

sources=(ui app window_model)
# No line numbers: moving code about must not make a translation out of date.
common=(-silent -locations none -no-obsolete -source-language en)

update() {
    local dir="$1"
    "$lupdate" "${common[@]}" "${sources[@]}" -target-language de -ts "$dir/quillon_de.ts"
    "$lupdate" "${common[@]}" -pluralonly "${sources[@]}" -target-language en \
        -ts "$dir/quillon_en.ts"
}

case "${1:-}" in
    --update)
        update translations
        echo "Updated translations/*.ts; translate what is marked unfinished."
        ;;
    --check)
        scratch="$(mktemp -d)"
        trap 'rm -rf "$scratch"' EXIT
        cp translations/*.ts "$scratch/"
        update "$scratch"
        failed=0
        for ts in translations/*.ts; do
            if ! diff -u "$ts" "$scratch/$(basename "$ts")"; then
                echo "$ts is out of date with the sources: run scripts/dev/translations.sh --update" >&2
                failed=1
            fi
            # An unfinished or empty translation leaves the English text showing.
            if grep -n -E 'type="(unfinished|vanished|obsolete)"|<translation></translation>|<numerusform></numerusform>' \
                "$scratch/$(basename "$ts")"; then
                echo "$ts has texts without a finished translation (above)" >&2
                failed=1
            fi
        done
        [ "$failed" -eq 0 ] && echo "Translations are complete and up to date."
        exit "$failed"
        ;;
    *)
        echo "usage: $0 --update|--check" >&2
        exit 2
        ;;
esac
