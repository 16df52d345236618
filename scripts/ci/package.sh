#!/usr/bin/env bash
# Builds Quillon's Debian package, quillon_<version>_<arch>.deb, into the
# repository's root folder: a release tree of the window and quillon-cli in
# build-package/ (or $QUILLON_PACKAGE_DIR), compiled with Debian's flags
# (dpkg-buildflags, every hardening feature on) and packed by CPack's DEB
# generator as cmake/packaging.cmake says.
#   package.sh           installs what is missing, builds the package
#   package.sh --check   then checks it: lintian (no error, no warning), an
#                        install with apt-get, both installed programs run,
#                        a clip converted by the installed quillon-cli and
#                        by the installed Slurm array script, the
#                        installed desktop entry and metainfo validated, a
#                        purge that must leave none of the package's files.
# --check installs and purges the package, so it needs root or sudo; it
# leaves quillon not installed, even when a check fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QUILLON_PACKAGE_DIR:-$root/build-package}"

check=0
case "${1:-}" in
    "") ;;
    --check) check=1 ;;
    *)
        echo "usage: $0 [--check]" >&2
        exit 2
        ;;
esac

fail() {
    echo "package.sh: $*" >&2
    exit 1
}

"$root/scripts/install-deps.sh" package

# Debian's flags, as debhelper would pass them. CMake reads no CPPFLAGS, so
# they join the compiler flags (-D_FORTIFY_SOURCE=2 among them). Given on the
# command line, not through the environment, so that a tree configured
# before gets them too. Debian's -O2 is the optimisation: the Release
# configuration adds only -DNDEBUG. dpkg-buildflags maps the folder it runs
# in to "." in debug paths, hence the cd.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
echo "package.sh: CXXFLAGS: $cxxflags"
echo "package.sh: LDFLAGS: $ldflags"

started=$SECONDS
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILLON_BUILD_UI=ON -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF \
    -DQUILLON_FUZZ=OFF -DQUILLON_SANITIZE=OFF -DQUILLON_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "package.sh: release build in $((SECONDS - started)) s"

rm -f "$build"/quillon_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)
shopt -s nullglob
made=("$build"/quillon_*.deb)
shopt -u nullglob
[ ${#made[@]} -eq 1 ] || fail "cpack made ${#made[@]} packages in $build, not one"
deb="$root/$(basename "${made[0]}")"
cp "${made[0]}" "$deb"

echo "package.sh: $deb: $(stat -c %s "$deb") bytes ($(du -h "$deb" | cut -f1)," \
    "installed $(dpkg-deb -f "$deb" Installed-Size) KiB)"
echo "package.sh: Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$check" -eq 1 ] || exit 0

# ---- the checks ----
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# Another apt (another script, unattended upgrades) may hold dpkg's lock for
# a while: wait for it rather than fail.
apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

echo "--- lintian"
# -I shows the info tags as well; only errors and warnings fail.
lintian -I --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

work="$(mktemp -d)"
installed=0
finish() {
    local status=$?
    if [ "$installed" -eq 1 ]; then
        echo "package.sh: purging quillon after a failed check" >&2
        apt_get purge -y quillon >/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

echo "--- install"
# --reinstall: a package of the same version left by an earlier run is
# replaced by this one.
installed=1
apt_get install -y --reinstall "$deb"
mapfile -t listed < <(dpkg -L quillon)

expected=(
    /usr/bin/quillon /usr/bin/quillon-cli
    /usr/share/man/man1/quillon.1.gz /usr/share/man/man1/quillon-cli.1.gz
    /usr/share/doc/quillon/copyright /usr/share/doc/quillon/changelog.gz
    /usr/share/applications/quillon.desktop
    /usr/share/metainfo/com.example.quillon.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/quillon.svg
    /usr/share/quillon/slurm-array.sh
)
for path in "${expected[@]}"; do
    printf '%s\n' "${listed[@]}" | grep -qxF "$path" || fail "not in the package: $path"
    [ -f "$path" ] || fail "not installed: $path"
done

echo "--- the installed programs"
# A runtime folder of the program's own keeps Qt quiet when the session has none.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen /usr/bin/quillon --version
/usr/bin/quillon-cli --version

echo "--- a conversion with the installed quillon-cli"
(cd "$work" && ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=d=1:s=160x120 \
    -f lavfi -i sine -t 1 clip.avi)
mkdir "$work/out"
/usr/bin/quillon-cli -o "$work/out" "$work/clip.avi" || fail "quillon-cli failed"
[ -s "$work/out/clip.wmv" ] || fail "no non-empty $work/out/clip.wmv"
echo "package.sh: clip.wmv, $(stat -c %s "$work/out/clip.wmv") bytes"

echo "--- the installed Slurm array script, as task 0 of an array"
[ -x /usr/share/quillon/slurm-array.sh ] || fail "/usr/share/quillon/slurm-array.sh is not executable"
printf '%s\n' "$work/clip.avi" >"$work/list.txt"
(cd "$work" && SLURM_ARRAY_TASK_ID=0 PATH=/usr/bin:/bin /usr/share/quillon/slurm-array.sh \
    list.txt array-out) || fail "/usr/share/quillon/slurm-array.sh failed"
[ -s "$work/array-out/clip.wmv" ] || fail "no non-empty $work/array-out/clip.wmv from the array script"

echo "--- the user guide, where the installed program looks for it"
grep -q '<h2 id="command-line">Command line</h2>' /usr/share/quillon/quillon-guide.html ||
    fail "/usr/share/quillon/quillon-guide.html is missing or holds no guide"

echo "--- desktop entry and metainfo"
desktop-file-validate /usr/share/applications/quillon.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.example.quillon.metainfo.xml

echo "--- purge"
# What must go: every listed path that is not a folder, and the folders no
# other package shares (/usr/share/doc/quillon; not /usr/bin and the like).
files=()
folders=()
for path in "${listed[@]}"; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        folders+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        files+=("$path")
    fi
done
own_folders=()
while IFS= read -r line; do
    [ "${line%%: *}" = quillon ] && own_folders+=("${line#*: }")
done < <(dpkg -S "${folders[@]}" 2>/dev/null || true)

apt_get purge -y quillon
installed=0
status="$(dpkg-query -W -f='${Status}' quillon 2>/dev/null || true)"
case "$status" in
    "" | *" not-installed") ;;
    *) fail "quillon is still known to dpkg after the purge: $status" ;;
esac
left=()
for path in "${files[@]}" "${own_folders[@]}"; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "package.sh: purge removed ${#files[@]} files and ${#own_folders[@]} folders of quillon's own"
echo "package.sh: $(basename "$deb") passed every check"
