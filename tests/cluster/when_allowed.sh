#!/usr/bin/env bash
# Runs its arguments only where the tests may start daemons (Slurm's, munge,
# sshd) as root: QUILLON_CLUSTER_TESTS=1, as scripts/ci/cluster-stage.sh sets.
# Elsewhere exits 77, which CTest shows as skipped.
if [ "${QUILLON_CLUSTER_TESTS:-}" != 1 ]; then
    echo "skipped: set QUILLON_CLUSTER_TESTS=1 to start daemons (scripts/ci/cluster-stage.sh)"
    exit 77
fi
exec "$@"
