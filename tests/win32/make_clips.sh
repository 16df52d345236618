#!/usr/bin/env bash
# The sources of the Windows end-to-end tests, made by Debian's FFmpeg (the
# FFmpeg for Windows has no test sources of its own to make them): two
# seconds of test pattern and tone in each kind of file a user may bring,
# one container and codec pair per file, in FOLDER. Made once: a folder
# whose stamp matches this script is reused.
#   make_clips.sh FOLDER
set -euo pipefail
folder="${1:?usage: make_clips.sh FOLDER}"
command -v ffmpeg >/dev/null ||
    { echo "make_clips.sh: Debian's ffmpeg is needed (scripts/install-deps.sh windows)" >&2; exit 1; }
stamp="$(sha256sum <"$0" | cut -d' ' -f1) $(ffmpeg -version | head -n 1)"
[ "$(cat "$folder/stamp" 2>/dev/null)" = "$stamp" ] && exit 0
rm -rf "$folder"
mkdir -p "$folder"

picture=(-f lavfi -i testsrc=duration=2:size=160x120:rate=25)
tone=(-f lavfi -i sine=frequency=440:duration=2:sample_rate=48000)
# NAME OUTPUT-OPTIONS...: one clip with picture and sound.
clip() {
    local name="$1"
    shift
    ffmpeg -v error -nostdin -y "${picture[@]}" "${tone[@]}" -shortest "$@" "$folder/$name" ||
        { echo "make_clips.sh: Debian's FFmpeg could not make $name" >&2; exit 1; }
}
# NAME OUTPUT-OPTIONS...: a raw video stream.
stream() {
    local name="$1"
    shift
    ffmpeg -v error -nostdin -y "${picture[@]}" "$@" "$folder/$name" ||
        { echo "make_clips.sh: Debian's FFmpeg could not make $name" >&2; exit 1; }
}

# The AVI of Debian's defaults (MPEG-4 and MP3), and the AVIs of other tools.
clip avi-mpeg4-mp3.avi
clip avi-msmpeg4v2-pcm.avi -c:v msmpeg4v2 -c:a pcm_s16le
clip avi-mjpeg-adpcm.avi -c:v mjpeg -c:a adpcm_ms
clip avi-h264-ac3.avi -c:v libx264 -c:a ac3
clip avi-zmbv-pcm.avi -c:v zmbv -c:a pcm_u8
clip wmv-wmv2-wmav1.wmv -c:v wmv2 -c:a wmav1
# Phones, cameras, the web, discs, broadcast, editing.
clip mp4-h264-aac.mp4 -c:v libx264 -c:a aac
clip mov-mjpeg-pcm.mov -c:v mjpeg -c:a pcm_s16be
clip mkv-hevc-flac.mkv -c:v libx265 -x265-params log-level=error -c:a flac
clip webm-vp9-opus.webm -c:v libvpx-vp9 -c:a libopus
clip webm-vp8-vorbis.webm -c:v libvpx -c:a libvorbis
clip mpg-mpeg1-mp2.mpg -c:v mpeg1video -c:a mp2
clip ts-mpeg2-aac.ts -c:v mpeg2video -c:a aac
clip flv-flv1-mp3.flv -c:v flv -c:a libmp3lame
clip ogv-theora-vorbis.ogv -c:v libtheora -c:a libvorbis
clip nut-mpeg4-pcm.nut -c:v mpeg4 -c:a pcm_s16le
clip rm-rv20-ac3.rm -c:v rv20 -c:a ac3
clip mxf-mpeg2-pcm.mxf -c:v mpeg2video -c:a pcm_s16le
clip dv-pal.dv -vf scale=720:576 -target pal-dv
stream raw-h264.h264 -c:v libx264
stream raw-hevc.hevc -c:v libx265 -x265-params log-level=error
stream raw-mpeg2.m2v -c:v mpeg2video
stream raw-mpeg4.m4v -c:v mpeg4

echo "$stamp" >"$folder/stamp"
