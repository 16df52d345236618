#!/usr/bin/env bash
# The Slurm job-array script under a real sbatch, on the one-node cluster of
# scripts/dev/slurm-cluster.sh (run this inside it):
#   slurm-cluster.sh slurm_cluster_test.sh SLURM_ARRAY_SCRIPT QUILLON_CLI
# 8 real clips and a broken one over 4 array tasks: whole outputs, each
# task's exit status, no temporary file; the same array again with
# --on-exists skip converts nothing twice; an array task past its time limit
# ends by Slurm's SIGTERM with 143, its finished outputs kept and nothing
# partial left. --summarize reads the tasks' JSON Lines logs.
set -euo pipefail
script="$(realpath "$1")"
cli="$(realpath "$2")"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -n "${SLURM_CONF:-}" ] || fail "no cluster: run this through scripts/dev/slurm-cluster.sh"

work=$(mktemp -d /tmp/quillon-slurm-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir videos logs

# Eight 2 s clips with sound, and one that is no video at all (line 5 of
# the list: the second task's).
for i in 1 2 3 4 5 6 7 8; do
    ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=160x120:rate=25" \
        -f lavfi -i "sine=frequency=$((200 + i * 50))" -t 2 \
        -c:v mpeg4 -c:a mp3 "videos/clip $i.avi"
done
head -c 50000 /dev/urandom >videos/broken.avi
{
    printf 'videos/clip %s.avi\n' 1 2 3 4
    echo videos/broken.avi
    printf 'videos/clip %s.avi\n' 5 6 7 8
} >list.txt

duration() {
    ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"
}
# The exit status of each task of array job $1, "TASK STATUS" a line, from
# slurmctld's record of the job (kept MinJobAge seconds after it ends).
task_statuses() {
    scontrol -o show job "$1" |
        sed -n 's/.*ArrayTaskId=\([0-9]*\) .*ExitCode=\([0-9]*\):\([0-9]*\).*/\1 \2:\3/p' | sort -n
}
job_id() {  # the job id in sbatch's "Submitted batch job N"
    sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' "$1"
}
no_temporary_files() {
    local left
    left=$(find "$1" -name '.quillon-*' -print)
    [ -z "$left" ] || fail "temporary files left in $1: $left"
}

submit() {  # submit NAME LIST OUT [SBATCH OPTION]... -- [VAR=value]...: prints sbatch's status
    local name="$1" list="$2" out="$3"
    shift 3
    local options=()
    while [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    shift
    local status=0
    env QUILLON_CLI="$cli" "$@" sbatch --wait "${options[@]}" \
        --output="logs/$name-%a.jsonl" --error="logs/$name-%a.err" \
        "$script" "$list" "$out" >"logs/$name.sbatch" 2>&1 || status=$?
    echo "$status"
}

# 1. 9 lines in chunks of 3 over tasks 0-3: task 1 holds the broken clip,
# task 3 is past the end.
status=$(submit first list.txt out --array=0-3 -- QUILLON_CHUNK=3 QUILLON_CLI_ARGS=--json)
first=$(job_id logs/first.sbatch)
[ -n "$first" ] || fail "sbatch: $(cat logs/first.sbatch)"
# sbatch --wait exits with the highest of the tasks' statuses.
[ "$status" -eq 1 ] || fail "sbatch --wait exited $status, not 1: $(cat logs/first.sbatch)"
statuses=$(task_statuses "$first")
[ "$statuses" = $'0 0:0\n1 1:0\n2 0:0\n3 0:0' ] || fail "task statuses: $statuses"
for i in 1 2 3 4 5 6 7 8; do
    out="out/clip $i.wmv"
    [ -s "$out" ] || fail "no output for clip $i: $(ls out)"
    d=$(duration "$out") || fail "ffprobe cannot read $out"
    awk -v d="$d" 'BEGIN { exit !(d > 1.8 && d < 2.2) }' || fail "$out lasts $d s, not 2"
done
[ "$(ls out | wc -l)" -eq 8 ] || fail "out/ holds more than the 8 outputs: $(ls out)"
no_temporary_files out
grep -q '"status":"failed"' logs/first-1.jsonl || fail "task 1's log: $(cat logs/first-1.jsonl)"

# The tasks' logs as one report: totals, the failed source with its reason,
# the list of failed sources alone, and exit status 1.
set +e
report=$("$cli" --summarize logs/first-*.jsonl 2>logs/summary.err)
summary_status=$?
failed_only=$("$cli" --summarize --failed-only logs/first-*.jsonl 2>/dev/null)
set -e
[ "$summary_status" -eq 1 ] || fail "--summarize exited $summary_status: $(cat logs/summary.err)"
echo "$report" | grep -q '^8 converted, 0 warned, 1 failed, 0 skipped, 0 stopped' ||
    fail "--summarize totals: $report"
echo "$report" | grep -q "^failed: $work/videos/broken.avi: ." || fail "--summarize reasons: $report"
[ "$failed_only" = "$work/videos/broken.avi" ] || fail "--failed-only: $failed_only"
[ ! -s logs/summary.err ] || fail "--summarize warned: $(cat logs/summary.err)"

# 2. The same array again, resuming: every output is there, so nothing is
# converted twice (no clip-1.wmv), and the broken clip fails again.
status=$(submit again list.txt out --array=0-3 -- QUILLON_CHUNK=3 \
    QUILLON_CLI_ARGS="--on-exists skip --json")
[ "$status" -eq 1 ] || fail "the second sbatch --wait exited $status: $(cat logs/again.sbatch)"
if ls out | grep -q -- '-1\.wmv$'; then fail "converted twice: $(ls out)"; fi
[ "$(ls out | wc -l)" -eq 8 ] || fail "the second array changed out/: $(ls out)"
if grep -h '"event":"done"' logs/again-*.jsonl | grep -q '"status":"converted"'; then
    fail "the second array converted: $(cat logs/again-*.jsonl)"
fi
# Both arrays' logs: the second one's skips do not hide the first one's outputs.
report=$("$cli" --summarize logs/first-*.jsonl logs/again-*.jsonl 2>&1) || true
echo "$report" | grep -q '^8 converted, 0 warned, 1 failed, 0 skipped, 0 stopped' ||
    fail "--summarize over both arrays: $report"

# 3. A task past its time limit. Slurm counts limits in whole minutes, so
# --time=00:00:05 is one minute; slurmctld looks for jobs over their limit
# every 30 s or so, then sends SIGTERM (and SIGKILL KillWait s later);
# sbatch --wait notices at its next look (2, 10, 42, 74 ... s in). The
# long clip (100 min of a still 720p picture: small, but an hour's work for
# the encoder) is still converting then; the short clips beside it, in the
# same task, are done by then.
ffmpeg -v error -nostdin -y -f lavfi \
    -i "testsrc2=size=1280x720:rate=25,trim=end_frame=1,loop=loop=749:size=1:start=0,setpts=N/25/TB" \
    -c:v libx264 -preset veryfast -g 750 -pix_fmt yuv420p still.avi
ffmpeg -v error -nostdin -y -stream_loop 199 -i still.avi -c copy videos/long.avi
{
    echo videos/long.avi
    printf 'videos/clip %s.avi\n' 1 2 3
} >timed.txt
status=$(submit timed timed.txt timed --array=0 --time=00:00:05 -- QUILLON_CHUNK=4 \
    QUILLON_CLI_ARGS=--json)
timed=$(job_id logs/timed.sbatch)
[ "$status" -eq 143 ] || fail "the time-limited sbatch --wait exited $status, not 143"
scontrol -o show job "$timed" | grep -q 'JobState=TIMEOUT' ||
    fail "not ended by its time limit: $(scontrol -o show job "$timed")"
scontrol -o show job "$timed" | grep -q 'TimeLimit=00:01:00' ||
    fail "the time limit is not one minute: $(scontrol -o show job "$timed")"
statuses=$(task_statuses "$timed")
[ "$statuses" = "0 143:0" ] || fail "time-limited task status: $statuses"
for i in 1 2 3; do
    [ -s "timed/clip $i.wmv" ] || fail "clip $i not kept: $(ls -A timed)"
done
[ ! -e timed/long.wmv ] || fail "the cut-short long clip got an output"
no_temporary_files timed
# Its log ends with the long clip stopped, and the run's summary.
report=$("$cli" --summarize logs/timed-0.jsonl 2>&1) || fail "--summarize: $report"
echo "$report" | grep -q '^3 converted, 0 warned, 0 failed, 0 skipped, 1 stopped' ||
    fail "--summarize of the time-limited task: $report"
echo "slurm cluster: all checks passed"
