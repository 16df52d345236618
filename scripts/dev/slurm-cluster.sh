#!/usr/bin/env bash
# Runs a command inside a one-node Slurm cluster made for it on this machine,
# then takes the cluster down again, whatever happened:
#
#   scripts/dev/slurm-cluster.sh COMMAND [ARG]...
#
# It starts munged with a key of its own, then slurmctld and slurmd on
# 127.0.0.1, all with their configuration, sockets, state and logs in one
# temporary folder (QUILLON_CLUSTER_DIR, when set, is used and kept, for a
# look at the logs afterwards). No cgroups are needed (proctrack/linuxproc,
# task/none). Accounting is off; jobcomp/filetxt records each finished job
# and array task with its exit status in $QUILLON_CLUSTER_DIR/jobcomp.txt
# (sacct would need slurmdbd and a database: far more than a test needs).
#
# COMMAND runs once the node is idle, with SLURM_CONF pointing at the
# configuration (so sbatch, squeue, scontrol and sinfo reach this cluster)
# and QUILLON_CLUSTER_DIR at the folder. The exit status is COMMAND's; 4
# when the cluster could not start (the logs are printed).
#
# Needs Debian's slurm-wlm and munge, and root (slurmd runs the jobs as
# their owners). Daemons of another cluster on this machine are left alone:
# only the processes this script started are stopped.
set -euo pipefail

die() {
    echo "slurm-cluster.sh: $*" >&2
    exit 4
}

[ "$#" -ge 1 ] || {
    echo "usage: slurm-cluster.sh COMMAND [ARG]..." >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || die "slurmd must run as root to start jobs"
for program in munged slurmctld slurmd sinfo; do
    command -v "$program" >/dev/null || die "$program not found (install slurm-wlm and munge)"
done

keep=0
if [ -n "${QUILLON_CLUSTER_DIR:-}" ]; then
    dir="$QUILLON_CLUSTER_DIR"
    mkdir -p "$dir"
    keep=1
else
    dir=$(mktemp -d /tmp/quillon-slurm.XXXXXX)
fi
dir=$(cd "$dir" && pwd)
chmod 0755 "$dir"  # the job's owner reads the configuration
mkdir -p "$dir/state" "$dir/spool" "$dir/munge"

pids=()
# Every process of this cluster: its daemons inherit SLURM_CONF from this
# script, and slurmstepd and the jobs from them. A job step outlives its
# slurmd (it is not slurmd's child for long), so it is found this way.
cluster_processes() {
    local entry pid
    for entry in /proc/[0-9]*/environ; do
        pid="${entry#/proc/}"
        pid="${pid%/environ}"
        [ "$pid" != "$$" ] || continue
        if { tr '\0' '\n' <"$entry"; } 2>/dev/null | grep -qxF "SLURM_CONF=$dir/slurm.conf"; then
            echo "$pid"
        fi
    done
}
command_pid=""
stop_all() {
    local status=$?
    trap - EXIT INT TERM HUP
    # A command still running (this script was stopped) is asked to end first,
    # so that it can clean up after itself.
    if [ -n "$command_pid" ] && kill -0 "$command_pid" 2>/dev/null; then
        kill -TERM "$command_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$command_pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    # Jobs first, the orderly way, while the daemons can still end them.
    if [ ${#pids[@]} -ge 3 ]; then
        scancel --full --quiet --partition=quillon 2>/dev/null || true
        for _ in $(seq 50); do
            [ -z "$(squeue -h 2>/dev/null)" ] && break
            sleep 0.2
        done
    fi
    # Newest first: slurmd, slurmctld, munged.
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid="${pids[i]}"
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    local stray
    stray=$(cluster_processes)
    if [ -n "$stray" ]; then
        echo "slurm-cluster.sh: ending what the cluster left: $(echo $stray)" >&2
        kill -KILL $stray 2>/dev/null || true
    fi
    if [ "$keep" -eq 0 ]; then
        rm -rf "$dir"
    fi
    exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

show_logs() {
    local log
    for log in "$dir"/*.log "$dir"/*.out; do
        [ -f "$log" ] || continue
        echo "--- $log" >&2
        tail -n 30 "$log" >&2
    done
}

# Free TCP ports on loopback for slurmctld and slurmd, picked at random so
# that two clusters (or a stale one) do not meet.
free_port() {
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 20000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    die "no free port on 127.0.0.1"
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done

# munge: a fresh key; munged refuses a key others can read.
dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
chmod 0400 "$dir/munge/munge.key"
munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
    --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" \
    --log-file="$dir/munged.log" --foreground 2>>"$dir/munged.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$dir/munge/munge.socket" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || { show_logs; die "munged did not start"; }
    sleep 0.1
done
[ -S "$dir/munge/munge.socket" ] || { show_logs; die "munged made no socket"; }

cpus=$(nproc)
# What slurmd finds, less a margin, so that the node is not drained for
# having less memory than configured.
memory=$(awk '/^MemTotal:/ { print int($2 / 1024 * 0.9) }' /proc/meminfo)
cat >"$dir/slurm.conf" <<EOF
ClusterName=quillon
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
# No cgroups: processes are tracked by their parents, tasks are not bound.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/jobcomp.txt
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
# At the time limit: SIGTERM, then SIGKILL KillWait seconds later if the
# task is still there; no grace past the limit.
KillWait=10
OverTimeLimit=0
InactiveLimit=0
MinJobAge=600
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=quillon Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$dir/slurm.conf"
export QUILLON_CLUSTER_DIR="$dir"

# In the foreground (-D) they log to standard error as well: that copy goes
# to .out files, where a daemon's words before its log file opens stay.
slurmctld -D -i -f "$SLURM_CONF" >"$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N localhost -f "$SLURM_CONF" >"$dir/slurmd.out" 2>&1 &
pids+=($!)

# Idle: registered and ready for jobs.
state=""
for _ in $(seq 300); do
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null || { show_logs; die "a daemon ended at start (pid $pid)"; }
    done
    state=$(sinfo -h -N -n localhost -o '%T' 2>/dev/null || true)
    [ "$state" = "idle" ] && break
    sleep 0.2
done
[ "$state" = "idle" ] || { show_logs; die "the node is not idle after 60 s (state: '${state:-none}')"; }
echo "slurm-cluster.sh: one node idle in $dir (slurmctld :$ctld_port, slurmd :$slurmd_port)" >&2

# In the background, so that a signal to this script is handled at once
# (bash runs a trap only after the foreground command ends); the command
# has SLURM_CONF too, and goes with the cluster if this script is stopped.
"$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
exit "$status"
