#!/usr/bin/env bash
# Installs the Debian 12 packages Quillon needs to build, test and run,
# skipping the apt work when everything is already there.
#   install-deps.sh [GROUP]...
# with no group, what the program and its tests need (at-spi2-core,
# python3-pyatspi and dbus-x11: the screen-reader test); several groups go
# in one apt transaction:
#   default   what the program and its tests need (as with no group)
#   windows   the Windows cross build, Wine (64- and 32-bit), NSIS and
#             FFmpeg's Debian source (scripts/ci/windows-stage.sh)
#   cluster   quillon-cli, a one-node Slurm cluster and parallel over ssh
#             (scripts/ci/cluster-stage.sh)
#   checks    the formatting and wording checks
#   fuzz      clang with libFuzzer and the sanitizer runtimes (scripts/dev/fuzz.sh)
#   package   the release build, the Debian package and its checks
#             (scripts/ci/package.sh)
#   all       every group above (CI, once before its stages)
set -euo pipefail

# python3 makes the Win32 window's catalogue of words from the translations
# (cmake/ts_catalogue.py) in every build.
default=(
    cmake g++ ninja-build pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth openbox x11-utils parallel
    dbus-daemon desktop-file-utils appstream
    at-spi2-core python3-pyatspi dbus-x11
)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(default)
if [ "${groups[*]}" = all ]; then
    groups=(default windows cluster checks fuzz package)
fi
packages=()
windows=0
for group in "${groups[@]}"; do
    case "$group" in
        default) packages+=("${default[@]}") ;;
        # wine32:i386 runs the i686 tests; nsis makes the installers; nasm,
        # make and zlib for mingw build FFmpeg for Windows, xz-utils packs its
        # source, dpkg-dev unpacks it; Debian's ffmpeg makes the tests' clips.
        windows)
            windows=1
            packages+=(cmake ninja-build python3 mingw-w64 wine wine64 wine32:i386 googletest
                nsis nasm make xz-utils dpkg-dev libz-mingw-w64-dev ffmpeg)
            ;;
        checks) packages+=(clang-format git) ;;
        # libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes (no
        # dependency of clang's brings it); llvm-14 the symbolizer for readable stacks.
        fuzz) packages+=(cmake ninja-build python3 clang libclang-rt-14-dev llvm-14) ;;
        # The programs without tests or benchmarks; dpkg-dev for dpkg-buildflags
        # and dpkg-shlibdeps (which CPack runs, with file); the checks of the
        # package: lintian, the validators, and FFmpeg for a real conversion.
        package)
            packages+=(
                cmake g++ ninja-build pkg-config python3
                qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
                qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
                dpkg-dev fakeroot file lintian
                ffmpeg desktop-file-utils appstream
            )
            ;;
        # quillon-cli and the CTest files (GoogleTest); Slurm with munge; sshd
        # and the client for parallel's --sshlogin, rsync for its --transfer and
        # --return; FFmpeg for real clips.
        cluster)
            packages+=(
                cmake g++ ninja-build pkg-config python3 libgtest-dev libgmock-dev
                slurm-wlm munge openssh-server openssh-client parallel rsync ffmpeg procps
            )
            ;;
        *)
            echo "usage: $0 [default|windows|checks|fuzz|package|cluster|all]..." >&2
            exit 2
            ;;
    esac
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# Another apt (another script, unattended upgrades) may hold dpkg's lock for
# a while: wait for it rather than fail.
apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}
updated=0

if [ "$windows" -eq 1 ]; then
    # wine32 is an i386 package: dpkg must know that architecture first.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Adding the i386 architecture (for wine32)"
        $sudo dpkg --add-architecture i386
        apt_get update
        updated=1
    fi
    # FFmpeg for Windows is built from Debian's own source package, fetched
    # with apt-get source: that needs a deb-src entry for the release's
    # archive and its security updates (where FFmpeg's fixes land).
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        codename="$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")"
        echo "Adding deb-src entries for $codename (FFmpeg's source for Windows)"
        $sudo tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        apt_get update
        updated=1
    fi
fi

missing=()
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
[ "$updated" -eq 1 ] || apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
