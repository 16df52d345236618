#!/usr/bin/env bash
# The whole batch's time under Slurm against xargs -P 2, over the same 40
# clips on this machine: what the scheduler itself costs. Needs root, Slurm
# and munge (scripts/install-deps.sh cluster) and a built quillon-cli.
#   bench/cluster/sbatch_vs_xargs.sh [QUILLON_CLI]
# Prints one line a way of running, with the load average before and after;
# for Slurm also the span slurmctld recorded (sbatch --wait polls, and so
# returns up to 32 s after the last task ended).
# The one-node cluster has the machine's cores; each array task takes one,
# so Slurm runs as many at once as xargs does here (2 on a 2-core machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="$(realpath "${1:-$root/build/cli/quillon-cli}")"
[ -x "$cli" ] || { echo "no quillon-cli at $cli: build it first" >&2; exit 2; }

if [ -z "${SLURM_CONF:-}" ]; then
    # Again, inside a cluster of its own.
    exec "$root/scripts/dev/slurm-cluster.sh" bash "$0" "$cli"
fi

work=$(mktemp -d /tmp/quillon-slurm-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir clips
count=40
for i in $(seq -w 1 "$count"); do
    ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=320x240:rate=25" \
        -f lavfi -i "sine=frequency=$((200 + 10#$i * 20))" -t 4 -c:v mpeg4 -c:a mp3 \
        "clips/clip$i.avi"
done
ls "$PWD"/clips/*.avi >list.txt
cpus=$(nproc)

load() { cut -d' ' -f1-3 /proc/loadavg; }
# From an array's submission to its last task's end, as slurmctld recorded
# them (whole seconds): the batch itself, without sbatch --wait's polling,
# which looks at 2, 10, 42, 74 ... s after the submission.
span() {
    local id
    id=$(squeue -h -t all -o '%F' 2>/dev/null | sort -n | tail -n 1)
    scontrol -o show job "$id" | awk '
        { for (i = 1; i <= NF; i++) {
              split($i, kv, "=")
              if (kv[1] == "SubmitTime") submit = kv[2]
              if (kv[1] == "EndTime" && kv[2] > last) last = kv[2]
          } }
        END { print submit, last }' | {
        read -r submit last
        echo "$(($(date -d "$last" +%s) - $(date -d "$submit" +%s))) s"
    }
}
row() {  # row NAME COMMAND...: runs it into a fresh out/, prints its time and the load
    local name="$1" before started ended status=0 inside="-"
    shift
    rm -rf out && mkdir out
    before=$(load)
    started=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || status=$?
    ended=$(date +%s.%N)
    [ "$1" != env ] || inside=$(span)
    local made
    made=$(find out -name '*.wmv' | wc -l)
    printf '| %s | %.1f s | %s | %s of %s | %s | %s | %s |\n' "$name" \
        "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" "$inside" \
        "$made" "$count" "$status" "$before" "$(load)"
}

echo "| way | whole batch | submit to last end | outputs | exit | load before | load after |"
echo "|---|---|---|---|---|---|---|"
row "xargs -P $cpus, one quillon-cli a clip" \
    bash -c "xargs -d '\n' -P $cpus -n 1 '$cli' -o out <list.txt"
row "quillon-cli -j $cpus, one run" "$cli" -j "$cpus" -o out --files-from list.txt
row "sbatch --wait --array=0-$((count - 1)), one clip a task" \
    env QUILLON_CLI="$cli" QUILLON_CHUNK=1 sbatch --wait --cpus-per-task=1 \
    --array=0-$((count - 1)) --output=/dev/null "$root/tools/slurm-array.sh" list.txt out
row "sbatch --wait --array=0-$((cpus - 1)), $((count / cpus)) clips a task" \
    env QUILLON_CLI="$cli" QUILLON_CHUNK=$((count / cpus)) sbatch --wait --cpus-per-task=1 \
    --array=0-$((cpus - 1)) --output=/dev/null "$root/tools/slurm-array.sh" list.txt out
