#!/usr/bin/env bash
# FFmpeg for Windows, cross-built with Debian's mingw-w64 from Debian's own
# source package (with Debian's patches applied), LGPL only, holding only
# what Quillon's commands need. Shipped beside quillon.exe in the downloads
# and the installers, and used by the Windows tests.
#
#   windows-ffmpeg.sh fetch        fetch the sources (apt-get source) into
#                                  $QUILLON_WIN_DIR/ffmpeg-source
#   windows-ffmpeg.sh ARCH         build ffmpeg.exe for x86_64 or i686 (when the
#                                  sources or the configure line changed) into
#                                  $QUILLON_WIN_DIR/ffmpeg-ARCH
#
# Each build folder holds ffmpeg.exe, configure.txt (the configure line, as
# the downloads' note gives it), license.txt (what configure said the licence
# is) and key (the sources and the configure line it was built from: a build
# whose key matches is reused).
#
# A finished build is also kept outside the clone, in a cache keyed by the
# same key ($QUILLON_FFMPEG_CACHE, else $XDG_CACHE_HOME/quillon/ffmpeg, else
# ~/.cache/quillon/ffmpeg): a fresh clone on the same machine takes it from
# there in seconds instead of building it again for a quarter of an hour.
#
# MP3 in AVI: FFmpeg's avi muxer takes MP3 (through LAME) when FFmpeg has
# LAME, otherwise AC-3. Quillon passes no codec options, so LAME is built
# from Debian's source (its library is LGPL too): an AVI made on Windows then
# holds what one made on Linux with Debian's FFmpeg holds, MP3, which every
# Windows player has decoded since Windows 98 (AC-3 needs a decoder that
# recent Windows installs lack).
# zlib comes from Debian's libz-mingw-w64-dev (built from Debian's zlib
# source): without it MKV tracks and MOV headers that are zlib-compressed,
# and PNG, ZMBV (DOSBox) and LCL screen captures in AVI do not open.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${QUILLON_WIN_DIR:-$root/build-win}"
cache="${QUILLON_FFMPEG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon/ffmpeg}"
sources="$work/ffmpeg-source"
jobs="${QUILLON_JOBS:-2}"

fail() {
    echo "windows-ffmpeg: $*" >&2
    exit 1
}

# The newest .dsc of a source package in the sources folder.
dsc_of() {
    local found
    found="$(find "$sources" -maxdepth 1 -name "$1_*.dsc" -printf '%f\n' | sort -V | tail -n 1)"
    [ -n "$found" ] || fail "no $1 source in $sources (run: $0 fetch)"
    echo "$sources/$found"
}

fetch() {
    mkdir -p "$sources"
    local package
    for package in ffmpeg lame; do
        # apt-get checks what is already there and fetches only what is not.
        if ! (cd "$sources" && apt-get source --download-only "$package" >"$sources/$package.log" 2>&1); then
            if find "$sources" -maxdepth 1 -name "${package}_*.dsc" | grep -q .; then
                echo "windows-ffmpeg: apt-get source $package failed (see $sources/$package.log);" \
                    "using the source fetched before" >&2
            else
                cat "$sources/$package.log" >&2
                fail "apt-get source $package failed: is there a deb-src entry?" \
                    "(scripts/install-deps.sh windows adds one)"
            fi
        fi
    done
    local version
    version="$(sed -n 's/^Version: //p' "$(dsc_of ffmpeg)")"
    case "$version" in
        *:5.1.*) ;;
        *) fail "Debian's FFmpeg source is $version; this build is made for 5.1.x" ;;
    esac
}

# FFmpeg's configure options, apart from the tools and where LAME is; the
# shipped note and the cache key are made from these.
ffmpeg_options() {
    local demuxers decoders parsers filters
    # The source formats Quillon's command allows (kSourceFormats in
    # engine/run/encoder_command.h: "mpeg" is the mpegps demuxer); nothing else,
    # so a playlist or list that names other files cannot be opened at all.
    demuxers=avi,asf,mov,matroska,mpegps,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm
    # What such files commonly hold.
    decoders=(
        # MPEG-4 Part 2 (DivX, Xvid), the Microsoft and Windows Media ones
        mpeg4 msmpeg4v1 msmpeg4v2 msmpeg4v3 wmv1 wmv2 wmv3 vc1
        # phones, cameras, the web, DVD, broadcast
        h264 hevc h263 h263p mpeg1video mpeg2video mjpeg mjpegb dvvideo
        flv vp6 vp6f vp8 vp9 theora svq1 svq3 rv10 rv20 rv30 rv40
        # editing and capture codecs, old AVI codecs, raw
        dnxhd prores huffyuv ffvhuff rawvideo cinepak msvideo1 indeo3 indeo4 indeo5
        zmbv png mszh zlib
        # audio
        mp1float mp2float mp3float aac aac_latm ac3 eac3 dca
        wmav1 wmav2 wmapro wmavoice wmalossless vorbis opus flac alac
        amrnb amrwb qdm2 cook sipr ra_144 ra_288 atrac3 gsm_ms
        adpcm_ms adpcm_ima_wav adpcm_ima_qt
        pcm_u8 pcm_s16le pcm_s16be pcm_s24le pcm_s24be pcm_s32le pcm_f32le
        pcm_alaw pcm_mulaw pcm_dvd pcm_bluray
    )
    # Raw streams and timestamps in MPEG-PS/TS, Matroska and the raw readers.
    parsers=(h264 hevc mpeg4video mpegvideo mpegaudio aac aac_latm ac3 dca vc1 vp8 vp9
        flac opus vorbis mjpeg h263 dnxhd png dvd_nav)
    # What FFmpeg inserts between a source and the encoders: pixel formats
    # and sizes, sample rates and layouts; turning a phone's rotated video
    # upright (ffmpeg selects transpose, hflip and vflip itself).
    filters=(scale aresample format aformat null anull setdar setsar rotate)
    printf '%s\n' \
        --disable-everything --disable-autodetect --disable-network --disable-debug \
        --disable-doc --disable-ffplay --disable-ffprobe --disable-avdevice \
        --enable-small --enable-w32threads \
        --enable-protocol=file \
        --enable-demuxer="$demuxers" \
        --enable-decoder="$(IFS=,; echo "${decoders[*]}")" \
        --enable-parser="$(IFS=,; echo "${parsers[*]}")" \
        --enable-muxer=asf,avi \
        --enable-encoder=msmpeg4v3,wmav2,mpeg4,libmp3lame \
        --enable-filter="$(IFS=,; echo "${filters[*]}")" \
        --enable-zlib --enable-libmp3lame
}

build() {
    local arch="$1" ffarch
    case "$arch" in
        x86_64) ffarch=x86_64 ;;
        i686) ffarch=x86 ;;
        *) fail "unknown architecture '$arch' (x86_64 or i686)" ;;
    esac
    local triple="$arch-w64-mingw32" out="$work/ffmpeg-$arch"
    # The win32-threads compilers: FFmpeg's own w32threads, no winpthread DLL.
    local cc="$triple-gcc-win32"
    command -v "$cc" >/dev/null || fail "$cc not found (scripts/install-deps.sh windows)"
    local ffmpeg_dsc lame_dsc
    ffmpeg_dsc="$(dsc_of ffmpeg)"
    lame_dsc="$(dsc_of lame)"
    mapfile -t options < <(ffmpeg_options)
    local key
    key="$(
        printf '%s\n' "$(basename "$ffmpeg_dsc") $(sha256sum <"$ffmpeg_dsc" | cut -d' ' -f1)" \
            "$(basename "$lame_dsc") $(sha256sum <"$lame_dsc" | cut -d' ' -f1)" \
            "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)" \
            "$("$cc" --version | head -n 1)" "${options[@]}"
    )"
    if [ -f "$out/ffmpeg.exe" ] && [ -f "$out/key" ] && [ "$(cat "$out/key")" = "$key" ]; then
        echo "windows-ffmpeg: $arch: reusing $out/ffmpeg.exe (same sources and configure line)" >&2
        return
    fi
    local cached
    cached="$cache/$arch-$(printf '%s' "$key" | sha256sum | cut -c1-16)"
    if [ -f "$cached/ffmpeg.exe" ] && [ -f "$cached/key" ] && [ "$(cat "$cached/key")" = "$key" ]; then
        rm -rf "$out" "$out.partial"
        cp -a "$cached" "$out.partial"
        mv "$out.partial" "$out"
        echo "windows-ffmpeg: $arch: taken from the cache $cached (same sources and configure line)" >&2
        return
    fi

    local started=$SECONDS scratch="$work/ffmpeg-build-$arch"
    rm -rf "$scratch" "$out"
    mkdir -p "$scratch"
    # dpkg-source unpacks as Debian's build does: the orig tarball with
    # Debian's patches applied. --no-check: apt-get source has already checked
    # the files against the archive's signed index (the uploaders' keyring
    # is not installed here).
    dpkg-source --no-check -x "$lame_dsc" "$scratch/lame" >/dev/null
    dpkg-source --no-check -x "$ffmpeg_dsc" "$scratch/ffmpeg" >/dev/null

    echo "windows-ffmpeg: $arch: LAME" >&2
    (
        cd "$scratch/lame"
        ./configure --host="$triple" CC="$cc" CFLAGS="-O2" --prefix="$scratch/prefix" \
            --disable-shared --enable-static --disable-frontend --disable-decoder \
            --disable-gtktest --disable-dependency-tracking >configure.log 2>&1 ||
            { tail -n 30 configure.log >&2; exit 1; }
        make -j"$jobs" -C libmp3lame >make.log 2>&1 || { tail -n 30 make.log >&2; exit 1; }
        { make -C libmp3lame install && make -C include install; } >install.log 2>&1 ||
            { tail -n 30 install.log >&2; exit 1; }
    ) || fail "$arch: LAME did not build"

    echo "windows-ffmpeg: $arch: FFmpeg" >&2
    (
        cd "$scratch/ffmpeg"
        # -static: zlib's static library rather than its DLL's import library,
        # and no libgcc DLL; the program then needs only Windows' own DLLs.
        ./configure --arch="$ffarch" --target-os=mingw32 --enable-cross-compile \
            --cross-prefix="$triple-" --cc="$cc" --pkg-config=false \
            --extra-cflags="-I$scratch/prefix/include" \
            --extra-ldflags="-L$scratch/prefix/lib -static" \
            "${options[@]}" >configure.log 2>&1 || { tail -n 30 configure.log >&2; exit 1; }
        make -j"$jobs" ffmpeg.exe >make.log 2>&1 || { tail -n 30 make.log >&2; exit 1; }
    ) || fail "$arch: FFmpeg did not build"

    # LGPL only: configure says which licence the build falls under.
    local license
    license="$(sed -n 's/^License: //p' "$scratch/ffmpeg/configure.log")"
    case "$license" in
        "LGPL version 2.1 or later") ;;
        *) fail "$arch: configure says 'License: $license', not LGPL 2.1 or later" ;;
    esac
    # Only Windows' own DLLs.
    local dlls
    dlls="$("$triple-objdump" -p "$scratch/ffmpeg/ffmpeg.exe" | sed -n 's/.*DLL Name: //p' | sort -u)"
    if echo "$dlls" | grep -viqE '^(kernel32|msvcrt|user32|advapi32|shell32|ole32|psapi|bcrypt|ws2_32|gdi32|shlwapi)\.dll$'; then
        fail "$arch: ffmpeg.exe needs DLLs Windows does not have:" $dlls
    fi

    mkdir -p "$out.partial"
    "$triple-strip" -o "$out.partial/ffmpeg.exe" "$scratch/ffmpeg/ffmpeg.exe"
    echo "$license" >"$out.partial/license.txt"
    {
        echo "./configure --arch=$ffarch --target-os=mingw32 --enable-cross-compile" \
            "--cross-prefix=$triple- --cc=$cc --pkg-config=false" \
            "--extra-cflags=-I<LAME> --extra-ldflags='-L<LAME> -static'" "${options[@]}"
    } >"$out.partial/configure.txt"
    echo "$key" >"$out.partial/key"
    mv "$out.partial" "$out"
    rm -rf "$scratch"
    # Into the cache whole or not at all: a half-copied entry is never taken.
    if mkdir -p "$cache" 2>/dev/null; then
        rm -rf "$cached.partial"
        if cp -a "$out" "$cached.partial"; then
            rm -rf "$cached"
            mv "$cached.partial" "$cached"
        else
            echo "windows-ffmpeg: $arch: could not keep the build in $cache" >&2
        fi
    fi
    echo "windows-ffmpeg: $arch: built in $((SECONDS - started)) s," \
        "ffmpeg.exe $(stat -c %s "$out/ffmpeg.exe") bytes, $license" >&2
}

case "${1:-}" in
    fetch) fetch ;;
    x86_64 | i686) build "$1" ;;
    *)
        echo "usage: $0 fetch|x86_64|i686" >&2
        exit 2
        ;;
esac
