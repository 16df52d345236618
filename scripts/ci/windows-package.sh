#!/usr/bin/env bash
# The Windows downloads, from what windows-stage.sh built in $QUILLON_WIN_DIR
# (build-win/): per architecture a zip and an installer, and FFmpeg's exact
# source beside them.
#   windows-package.sh VERSION
# makes, in $QUILLON_WIN_DIR:
#   quillon-VERSION-win64.zip, quillon-VERSION-win32.zip
#       quillon.exe, quillon-cli.exe, ffmpeg.exe (the same architecture),
#       README.txt, LICENSE.txt (Quillon's), FFmpeg-LICENSE.txt (LGPL 2.1),
#       LAME-LICENSE.txt (LAME's LGPL), FFmpeg-README.txt (which FFmpeg, how
#       it was configured, where its source is)
#   quillon-VERSION-win64-setup.exe, quillon-VERSION-win32-setup.exe
#       the same files, installed for the user (packaging/windows/quillon.nsi)
#   quillon-VERSION-ffmpeg-source.tar.xz
#       Debian's source packages of FFmpeg and LAME as fetched (orig
#       tarballs, Debian tarballs, .dsc), both configure lines and the build
#       script: what the LGPL asks to be offered with the programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${QUILLON_WIN_DIR:-$root/build-win}"
version="${1:?usage: windows-package.sh VERSION}"
sources="$work/ffmpeg-source"

fail() {
    echo "windows-package: $*" >&2
    exit 1
}
newest() { find "$sources" -maxdepth 1 -name "$1" -printf '%f\n' | sort -V | tail -n 1; }

ffmpeg_dsc="$(newest 'ffmpeg_*.dsc')"
lame_dsc="$(newest 'lame_*.dsc')"
[ -n "$ffmpeg_dsc" ] && [ -n "$lame_dsc" ] || fail "no FFmpeg or LAME source in $sources"
ffmpeg_version="$(sed -n 's/^Version: //p' "$sources/$ffmpeg_dsc")"
lame_version="$(sed -n 's/^Version: //p' "$sources/$lame_dsc")"
zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
# The files each source package is made of, as its .dsc lists them.
files_of() { sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* //p' "$sources/$1"; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The licence texts, from the sources themselves.
ffmpeg_orig="$(files_of "$ffmpeg_dsc" | grep '\.orig\.tar\.[a-z0-9]*$')"
lame_orig="$(files_of "$lame_dsc" | grep '\.orig\.tar\.[a-z0-9]*$')"
tar -xf "$sources/$ffmpeg_orig" -C "$scratch" --wildcards '*/COPYING.LGPLv2.1'
tar -xf "$sources/$lame_orig" -C "$scratch" --wildcards '*/COPYING'
ffmpeg_copying="$(find "$scratch" -name COPYING.LGPLv2.1 | head -n 1)"
lame_copying="$(find "$scratch" -path '*lame*/COPYING' | head -n 1)"
[ -f "$ffmpeg_copying" ] || fail "no COPYING.LGPLv2.1 in $ffmpeg_orig"
[ -f "$lame_copying" ] || fail "no COPYING in $lame_orig"

source_tarball="quillon-$version-ffmpeg-source.tar.xz"

# ---- the source tarball
rm -f "$work/$source_tarball"
bundle="$scratch/quillon-$version-ffmpeg-source"
mkdir -p "$bundle"
for dsc in "$ffmpeg_dsc" "$lame_dsc"; do
    cp "$sources/$dsc" "$bundle/"
    for file in $(files_of "$dsc"); do
        [ -f "$sources/$file" ] || fail "$dsc lists $file, which is not in $sources"
        cp "$sources/$file" "$bundle/"
    done
done
cp "$root/scripts/ci/windows-ffmpeg.sh" "$bundle/"
for arch in x86_64 i686; do
    [ -f "$work/ffmpeg-$arch/ffmpeg.exe" ] || fail "no FFmpeg built for $arch"
    cp "$work/ffmpeg-$arch/configure.txt" "$bundle/configure-$arch.txt"
done
cat >"$bundle/README.txt" <<EOF
The source of the ffmpeg.exe in Quillon $version for Windows
============================================================

ffmpeg.exe is FFmpeg from Debian's source package ffmpeg $ffmpeg_version,
with LAME's MP3 encoder library from Debian's source package lame
$lame_version, cross-built with Debian's mingw-w64; zlib is Debian's
libz-mingw-w64-dev $zlib_version. FFmpeg is built under the GNU Lesser
General Public License 2.1 or later, LAME's library under the GNU Library
General Public License 2 or later.

Here:
  $(files_of "$ffmpeg_dsc" | tr '\n' ' ')$ffmpeg_dsc
  $(files_of "$lame_dsc" | tr '\n' ' ')$lame_dsc
      Debian's source packages as fetched with apt-get source.
  configure-x86_64.txt, configure-i686.txt
      FFmpeg's configure line for each (<LAME> is where LAME was installed).
  windows-ffmpeg.sh
      the script that built both, from Quillon's source.

To unpack a source package as Debian builds it (Debian's patches applied):
  dpkg-source -x $ffmpeg_dsc
  dpkg-source -x $lame_dsc
EOF
tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -C "$scratch" \
    -cJf "$work/$source_tarball" "$(basename "$bundle")"
echo "$source_tarball: $(stat -c %s "$work/$source_tarball") bytes"

# ---- per architecture: the folder, the zip, the installer
package_for() {
    local arch="$1" label="$2" triple="$1-w64-mingw32"
    local folder="$work/package-$label" zip="$work/quillon-$version-$label.zip"
    local setup="$work/quillon-$version-$label-setup.exe"
    rm -rf "$folder" "$zip" "$setup"
    mkdir -p "$folder"
    for program in win32/quillon.exe cli/quillon-cli.exe; do
        "$triple-strip" -o "$folder/$(basename "$program")" "$work/$arch/$program"
    done
    cp "$work/ffmpeg-$arch/ffmpeg.exe" "$folder/ffmpeg.exe"
    cp "$work/$arch/win32/quillon-guide.html" "$folder/quillon-guide.html"
    cat >"$scratch/ffmpeg-note.txt" <<EOF
FFmpeg in Quillon $version for Windows
======================================

ffmpeg.exe beside quillon.exe is FFmpeg $ffmpeg_version (Debian's source
package ffmpeg, with Debian's patches), cross-built for $arch Windows with
Debian's mingw-w64, with:
  - LAME $lame_version (Debian's source package lame), its MP3 encoder
    library, so that AVI files get MP3 sound;
  - zlib $zlib_version (Debian's libz-mingw-w64-dev).
It holds only what Quillon needs: the file protocol, the readers and
decoders of the videos Quillon converts, the AVI and ASF (WMV) writers and
their encoders. Its licence: $(cat "$work/ffmpeg-$arch/license.txt") (see
FFmpeg-LICENSE.txt); LAME's library: GNU Library General Public License 2 or
later (see LAME-LICENSE.txt).

Its exact source (Debian's source packages as fetched, and the build
script) is offered beside this download as $source_tarball.

FFmpeg was configured with:
$(cat "$work/ffmpeg-$arch/configure.txt")
EOF
    python3 - "$root" "$folder" "$zip" "$version" "$label" "$ffmpeg_copying" "$lame_copying" \
        "$scratch/ffmpeg-note.txt" <<'PY'
import os, re, sys, zipfile
root, folder, zip_path, version, label, ffmpeg_copying, lame_copying, note = sys.argv[1:]
bits = "64" if label == "win64" else "32"
title = f"Quillon {version} for Windows ({bits}-bit)"
readme = open(os.path.join(root, "win32", "README.txt"), encoding="utf-8").read()
readme = readme.replace("Quillon @VERSION@ for Windows (@ARCH@)", title)
readme = readme.replace("@UNDERLINE@", "=" * len(title))
readme = readme.replace("@VERSION@", version).replace("@LABEL@", label)

# Quillon's licence: the text of packaging/copyright's "License: MIT" paragraph.
copyright = open(os.path.join(root, "packaging", "copyright"), encoding="utf-8").read()
match = re.search(r"^License: MIT\n((?: .*\n?)+)", copyright, re.M)
if not match:
    sys.exit("packaging/copyright has no 'License: MIT' paragraph")
body = "\n".join("" if line.strip() == "." else line[1:]
                 for line in match.group(1).rstrip("\n").split("\n"))
year = re.search(r"^Copyright: (.*)$", copyright, re.M).group(1)
license_text = f"Quillon\n\nCopyright {year}\n\n{body}\n"

texts = {
    "README.txt": readme,
    "LICENSE.txt": license_text,
    "FFmpeg-LICENSE.txt": open(ffmpeg_copying, encoding="utf-8").read(),
    "LAME-LICENSE.txt": open(lame_copying, encoding="latin-1").read(),
    "FFmpeg-README.txt": open(note, encoding="utf-8").read(),
}
# Notepad of older Windows versions wants CR LF.
for name, text in texts.items():
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\r\n") as out:
        out.write(text.replace("\r\n", "\n"))
names = ["quillon.exe", "quillon-cli.exe", "ffmpeg.exe", "quillon-guide.html"] + list(texts)
with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in names:
        archive.write(os.path.join(folder, name), f"quillon-{version}-{label}/{name}")
PY
    makensis -V2 -DVERSION="$version" -DARCH="$label" -DFILES="$folder" \
        -DICON="$root/win32/icons/quillon.ico" -DOUTFILE="$setup" \
        "$root/packaging/windows/quillon.nsi" || fail "makensis failed for $label"
    echo "$(basename "$zip"): $(stat -c %s "$zip") bytes" \
        "(quillon.exe $(stat -c %s "$folder/quillon.exe")," \
        "quillon-cli.exe $(stat -c %s "$folder/quillon-cli.exe")," \
        "ffmpeg.exe $(stat -c %s "$folder/ffmpeg.exe"))"
    echo "$(basename "$setup"): $(stat -c %s "$setup") bytes"
}
package_for x86_64 win64
package_for i686 win32
