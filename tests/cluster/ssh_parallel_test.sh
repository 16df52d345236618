#!/usr/bin/env bash
# GNU parallel over ssh for real: an sshd of its own on a loopback port, with
# a throwaway host key and user key, and parallel sending each clip over,
# running quillon-cli there and bringing the output back (--trc):
#   ssh_parallel_test.sh QUILLON_CLI
# The clips' names hold spaces, quotes and shell words; one clip is broken,
# and parallel's exit status counts it. Needs root (sshd), openssh-server
# and parallel.
set -euo pipefail
cli="$(realpath "$1")"
fail() {
    echo "FAIL: $*" >&2
    [ -f "${work:-}/sshd.log" ] && tail -n 20 "$work/sshd.log" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "sshd needs root"
sshd_program=/usr/sbin/sshd
[ -x "$sshd_program" ] || fail "no $sshd_program (openssh-server)"

work=$(mktemp -d /tmp/quillon-ssh-test.XXXXXX)
sshd_pid=""
cleanup() {
    if [ -n "$sshd_pid" ]; then
        kill -TERM "$sshd_pid" 2>/dev/null || true
        wait "$sshd_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/local" "$work/remote" "$work/bin"

# The "remote" host's PATH finds quillon-cli here; FFmpeg is Debian's.
ln -s "$cli" "$work/bin/quillon-cli"
export PATH="$work/bin:$PATH"

ssh-keygen -q -t ed25519 -N '' -C quillon-test-host -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C quillon-test-user -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"

port=""
for _ in $(seq 100); do
    candidate=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port=$candidate
        break
    fi
done
[ -n "$port" ] || fail "no free port on 127.0.0.1"

cat >"$work/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
# The keys live in a temporary folder, not in a home with sshd's modes.
StrictModes no
X11Forwarding no
AllowTcpForwarding no
EOF
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" >"$work/known_hosts"
cat >"$work/ssh_config" <<EOF
Host quillon-loop
    HostName 127.0.0.1
    Port $port
    User root
    IdentityFile $work/user_key
    IdentitiesOnly yes
    UserKnownHostsFile $work/known_hosts
    StrictHostKeyChecking yes
    BatchMode yes
    LogLevel ERROR
EOF

mkdir -p /run/sshd  # sshd's privilege separation folder
chmod 0755 /run/sshd
"$sshd_program" -t -f "$work/sshd_config" || fail "sshd refuses its configuration"
"$sshd_program" -D -f "$work/sshd_config" -E "$work/sshd.log" &
sshd_pid=$!
ssh_command=(ssh -F "$work/ssh_config")
ready=0
for _ in $(seq 100); do
    kill -0 "$sshd_pid" 2>/dev/null || fail "sshd ended at start"
    if "${ssh_command[@]}" quillon-loop true 2>/dev/null; then
        ready=1
        break
    fi
    sleep 0.1
done
[ "$ready" -eq 1 ] || fail "no ssh login to 127.0.0.1:$port"

# Names that a careless quoting breaks, each a 2 s clip; one broken file.
cd "$work/local"
names=("it's a clip" 'say "hi"' 'two  spaces' '$HOME; echo x' 'back\slash')
for i in "${!names[@]}"; do
    ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=160x120:rate=25" \
        -f lavfi -i "sine=frequency=$((300 + i * 100))" -t 2 -c:v mpeg4 -c:a mp3 \
        "${names[i]}.avi"
done
head -c 50000 /dev/urandom >"broken 'clip'.avi"

# Two jobs at a time on the one host, working in remote/ (on the same
# machine, never in local/: --cleanup would take the sources). Debian 12's
# rsync (3.2.4 and later) protects the arguments itself, and parallel quotes
# the names it returns once more: without RSYNC_OLD_ARGS a name with a space
# or a quote does not come back.
status=0
RSYNC_OLD_ARGS=1 parallel --ssh "${ssh_command[*]}" --sshlogin 2/quillon-loop --env PATH \
    --workdir "$work/remote" --trc {.}.wmv quillon-cli -o . {} ::: *.avi \
    >"$work/parallel.out" 2>"$work/parallel.err" || status=$?
[ "$status" -eq 1 ] ||
    fail "parallel exited $status, not 1 (one failed job): $(cat "$work/parallel.err")"

for name in "${names[@]}"; do
    out="$name.wmv"
    [ -s "$out" ] || fail "'$out' did not come back: $(ls -A; cat "$work/parallel.err")"
    d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out") ||
        fail "ffprobe cannot read '$out'"
    awk -v d="$d" 'BEGIN { exit !(d > 1.8 && d < 2.2) }' || fail "'$out' lasts $d s, not 2"
done
[ ! -e "broken 'clip'.wmv" ] || fail "the broken clip came back with an output"
[ "$(ls -A | wc -l)" -eq $((2 * ${#names[@]} + 1)) ] || fail "local/ holds: $(ls -A)"
# --cleanup removes what it sent and what it brought back, and the folder.
if [ -d "$work/remote" ]; then
    left=$(find "$work/remote" -mindepth 1 -print)
    [ -z "$left" ] || fail "the remote side kept: $left"
fi
grep -q "broken 'clip'.avi" "$work/parallel.err" || fail "no reason for the broken clip"
[ -z "$(find "$work/local" -name '.quillon-*')" ] || fail "temporary files left"

# sshd goes, with every session it had.
kill -TERM "$sshd_pid"
wait "$sshd_pid" 2>/dev/null || true
sshd_pid=""
if pgrep -f -- "$work/sshd_config" >/dev/null; then fail "sshd processes left"; fi
echo "parallel over ssh: all checks passed"
