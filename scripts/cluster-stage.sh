#!/usr/bin/env bash
# CI: many machines for real. Installs Slurm, munge, sshd and GNU parallel,
# builds quillon-cli alone (build-cluster/, or $QUILLON_CLUSTER_BUILD_DIR),
# and runs the tests labelled "cluster": a Slurm job array on a one-node
# cluster they start, and parallel over ssh to an sshd they start. Needs
# root. Each test stops its daemons; this stage then checks that no process
# of theirs is left.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_CLUSTER_BUILD_DIR:-$root/build-cluster}"

"$root/scripts/install-deps.sh" cluster
cmake -S "$root" -B "$build" -G Ninja -DQUILLON_WERROR=ON -DQUILLON_BUILD_UI=OFF \
    -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 2 --target quillon-cli

status=0
QUILLON_CLUSTER_TESTS=1 ctest --test-dir "$build" -L cluster --output-on-failure || status=$?

# The daemons and jobs of the tests live under these temporary folders.
left=$(pgrep -a -f '/tmp/quillon-(slurm|ssh-test)' || true)
if [ -n "$left" ]; then
    echo "cluster stage: processes left behind:" >&2
    echo "$left" >&2
    status=1
fi
exit "$status"
