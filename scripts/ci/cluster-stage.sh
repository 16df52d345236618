#!/usr/bin/env bash
# CI: many machines for real. Installs Slurm, munge, sshd and GNU parallel
# and runs the tests labelled "cluster" in the test tree (scripts/test.sh's
# build-test/, or $QUILLON_TEST_DIR; after the tests stage nothing is left
# to build there, and on its own the stage builds quillon-cli alone): a
# Slurm job array on a one-node cluster they start, and parallel over ssh
# to an sshd they start, both with the sanitizers' quillon-cli. Needs root.
# Each test stops its daemons; this stage then checks that no process of
# theirs is left.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

"$root/scripts/install-deps.sh" cluster

status=0
# quillon-cli is all the tests need: on its own, nothing else is built.
QUILLON_CLUSTER_TESTS=1 QUILLON_TEST_TARGETS=quillon-cli "$root/scripts/test.sh" -L cluster ||
    status=$?

# The daemons and jobs of the tests live under these temporary folders.
left=$(pgrep -a -f '/tmp/quillon-(slurm|ssh-test)' || true)
if [ -n "$left" ]; then
    echo "cluster stage: processes left behind:" >&2
    echo "$left" >&2
    status=1
fi
exit "$status"
