#!/usr/bin/env bash
# Installs the Debian 12 packages Quillon needs to build, test and run,
# skipping the apt work when everything is already there.
#   install-deps.sh           what the program and its tests need
#   install-deps.sh windows   the Windows cross build and Wine (windows-stage.sh)
#   install-deps.sh checks    the formatting check and the sanitizer build
#   install-deps.sh fuzz      clang with libFuzzer and the sanitizer runtimes (fuzz.sh)
#   install-deps.sh package   the release build, the Debian package and its checks (package.sh)
#   install-deps.sh cluster   quillon-cli, a one-node Slurm cluster and parallel over ssh
#                             (cluster-stage.sh)
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth parallel
    dbus-daemon desktop-file-utils appstream
)
case "${1:-}" in
    "") ;;
    windows) packages=(cmake ninja-build python3 mingw-w64 wine wine64 googletest) ;;
    checks) packages+=(clang-format git) ;;
    # libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes (no
    # dependency of clang's brings it); llvm-14 the symbolizer for readable stacks.
    fuzz) packages=(cmake ninja-build clang libclang-rt-14-dev llvm-14) ;;
    # The programs without tests or benchmarks; dpkg-dev for dpkg-buildflags
    # and dpkg-shlibdeps (which CPack runs, with file); the checks of the
    # package: lintian, the validators, and FFmpeg for a real conversion.
    package)
        packages=(
            cmake g++ ninja-build pkg-config
            qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
            dpkg-dev fakeroot file lintian
            ffmpeg desktop-file-utils appstream
        )
        ;;
    # quillon-cli and the CTest files (GoogleTest); Slurm with munge; sshd
    # and the client for parallel's --sshlogin, rsync for its --transfer and
    # --return; FFmpeg for real clips.
    cluster)
        packages=(
            cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev
            slurm-wlm munge openssh-server openssh-client parallel rsync ffmpeg procps
        )
        ;;
    *)
        echo "usage: $0 [windows|checks|fuzz|package|cluster]" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
# Another apt may be running (a stage beside this one): wait for its lock.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y --no-install-recommends \
    "${missing[@]}"
