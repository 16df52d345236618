#!/usr/bin/env bash
# The Slurm job-array script without Slurm: its syntax, its #SBATCH lines
# where Slurm reads them, a dry run and a real run of one task's chunk (with
# the fake encoder as ffmpeg), and its refusal outside an array.
#   slurm_array_test.sh SCRIPT QUILLON_CLI FAKE_ENCODER
set -euo pipefail
script="$(realpath "$1")"
cli="$(realpath "$2")"
fake="$(realpath "$3")"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

bash -n "$script" || fail "bash -n"
# Slurm reads #SBATCH lines only before the first command.
first_command=$(grep -n -v -E '^(#|[[:space:]]*$)' "$script" | head -n 1 | cut -d: -f1)
last_sbatch=$(grep -n '^#SBATCH' "$script" | tail -n 1 | cut -d: -f1)
[ -n "$last_sbatch" ] || fail "no #SBATCH lines"
[ "$last_sbatch" -lt "$first_command" ] || fail "#SBATCH after the first command"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/videos"
ln -s "$fake" "$work/bin/ffmpeg"
for i in 1 2 3 4 5; do
    printf 'output 10\n' >"$work/videos/v$i.avi"
done
printf 'videos/v%s.avi\n' 1 2 3 4 5 >"$work/list.txt"

task() {  # task ID [VAR=value...]: runs the script as that array task in $work
    local id="$1"
    shift
    (cd "$work" && env PATH="$work/bin:$PATH" QUILLON_CLI="$cli" QUILLON_CHUNK=2 \
        SLURM_ARRAY_TASK_ID="$id" "$@" "$script" list.txt out)
}

# Task 1 with chunks of 2: lines 3 and 4, planned, nothing made.
plan=$(task 1 QUILLON_CLI_ARGS=--dry-run 2>"$work/err") || fail "dry run: $(cat "$work/err")"
echo "$plan" | grep -q "videos/v3.avi -> $work/out/v3.wmv" || fail "v3 not planned: $plan"
echo "$plan" | grep -q "videos/v4.avi -> $work/out/v4.wmv" || fail "v4 not planned: $plan"
if echo "$plan" | grep -q -E 'v[125]\.avi'; then fail "another task's lines: $plan"; fi
[ -z "$(ls -A "$work/out")" ] || fail "the dry run made files: $(ls -A "$work/out")"

# Task 2: line 5 alone, converted for real.
made=$(task 2 2>"$work/err") || fail "task 2: $(cat "$work/err")"
[ "$made" = "$work/out/v5.wmv" ] || fail "task 2 printed: $made"
[ "$(ls -A "$work/out")" = "v5.wmv" ] || fail "task 2 left: $(ls -A "$work/out")"

# A task past the end converts nothing and succeeds.
task 7 >/dev/null 2>&1 || fail "a task past the list's end failed"

# Outside an array it says why and does nothing.
if (cd "$work" && env -u SLURM_ARRAY_TASK_ID QUILLON_CLI="$cli" "$script" list.txt out \
        2>"$work/err"); then
    fail "ran without SLURM_ARRAY_TASK_ID"
fi
grep -q SLURM_ARRAY_TASK_ID "$work/err" || fail "no reason given: $(cat "$work/err")"
echo "slurm-array.sh: all checks passed"
