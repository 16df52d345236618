#!/usr/bin/env bash
# Converts a long list of videos on a Slurm cluster as a job array: each task
# converts its own chunk of the list with quillon-cli.
#
#   sbatch --array=0-99 /usr/share/quillon/slurm-array.sh LIST OUTDIR
#
# LIST holds one path a line (relative paths count from the folder sbatch was
# run in); task i converts lines i*K+1 to (i+1)*K, K being QUILLON_CHUNK
# (10 by default): with 1,000 lines and K = 10, --array=0-99. OUTDIR is made
# when missing. Each task runs as many conversions at once as it has cores
# (--cpus-per-task). quillon-cli comes from PATH (or QUILLON_CLI), FFmpeg
# from beside it or PATH; QUILLON_CLI_ARGS adds options ("--to avi",
# "--on-exists skip" to resume an array that was cut short, "--json").
#
# Without Slurm, to see what a task would do:
#   SLURM_ARRAY_TASK_ID=0 QUILLON_CLI_ARGS=--dry-run /usr/share/quillon/slurm-array.sh LIST OUTDIR
#
# The task's exit status is quillon-cli's: 0 all converted, 1 some failed,
# 2 a usage error, 3 no encoder, 143 stopped at the time limit (its
# temporary files removed, finished outputs kept).
#
#SBATCH --job-name=quillon
#SBATCH --cpus-per-task=2
#SBATCH --mem-per-cpu=1G
#SBATCH --time=02:00:00
#SBATCH --output=quillon-%A_%a.out
set -euo pipefail

die() {
    echo "slurm-array.sh: $*" >&2
    exit 2
}

[ "$#" -eq 2 ] || die "usage: slurm-array.sh LIST OUTDIR (as a Slurm array task)"
list="$1"
outdir="$2"
task="${SLURM_ARRAY_TASK_ID:-}"
chunk="${QUILLON_CHUNK:-10}"
cli="${QUILLON_CLI:-quillon-cli}"

[[ "$task" =~ ^[0-9]+$ ]] || die "SLURM_ARRAY_TASK_ID is not set: submit with sbatch --array"
[[ "$chunk" =~ ^[1-9][0-9]*$ ]] || die "QUILLON_CHUNK must be a positive number, not '$chunk'"
[ -r "$list" ] || die "cannot read the list '$list'"
command -v "$cli" >/dev/null || die "quillon-cli not found (put it on PATH or set QUILLON_CLI)"

first=$((task * chunk + 1))
last=$((first + chunk - 1))
mkdir -p "$outdir"
# Word-split on purpose: several options in one variable.
read -r -a extra <<<"${QUILLON_CLI_ARGS:-}"

echo "slurm-array.sh: task $task: lines $first to $last of $list" >&2
# exec, so that Slurm's SIGTERM at the time limit reaches quillon-cli, which
# stops the orderly way; a task past the list's end converts nothing.
exec "$cli" -j "${SLURM_CPUS_PER_TASK:-1}" "${extra[@]}" -o "$outdir" --files-from - \
    < <(sed -n "${first},${last}p" "$list")
