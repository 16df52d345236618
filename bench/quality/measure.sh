#!/bin/bash
# Output size against quality of Debian's FFmpeg for AVI->WMV and WMV->AVI at
# several video quantizers, with Quillon's own encoder options, on clips made
# here from FFmpeg's test sources. Writes results.csv and the tables (the
# README's "Output quality") into $QUILLON_QUALITY_DIR (default
# ${TMPDIR:-/tmp}/quillon-quality), with the clips and outputs (about 400 MB).
# Usage: bash measure.sh [QLIST]     (default QLIST="1 2 3 4 5 6 8 10 12 15")
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="${QUILLON_QUALITY_DIR:-${TMPDIR:-/tmp}/quillon-quality}"
mkdir -p "$work"
cd "$work"
QLIST=${1:-"1 2 3 4 5 6 8 10 12 15"}
DUR=8
FF="nice -n 10 ffmpeg -hide_banner -loglevel error -y -nostdin"
WL=(-protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm)
mkdir -p clips out

# Audio: tone + quiet noise, stereo 44.1 kHz (like a camera/phone soundtrack)
AUD=(-f lavfi -i "sine=f=440:sample_rate=44100:d=$DUR" -f lavfi -i "anoisesrc=a=0.05:c=pink:sample_rate=44100:d=$DUR")
AMIX='[1:a][2:a]amix=inputs=2,aformat=channel_layouts=stereo[a]'

# Source AVI = Xvid-style MPEG-4 q2 + PCM audio. (MP3 in the source AVI makes FFmpeg leave an
# empty frame slot at 0.04 s, which the converter turns into a duplicated frame and breaks
# frame-by-frame comparison; PCM avoids that. Frames are compared by index.)
make_src() { # name lavfi-video-graph
  local n=$1 g=$2
  [ -s clips/$n.avi ] || $FF -f lavfi -i "$g" "${AUD[@]}" -filter_complex "[0:v]format=yuv420p[v];$AMIX" \
      -map '[v]' -map '[a]' -t $DUR -c:v mpeg4 -vtag XVID -q:v 2 -c:a pcm_s16le clips/$n.avi
  # WMV source for the other direction: a high-quality WMV made from the AVI
  [ -s clips/$n.wmv ] || $FF -i clips/$n.avi -q:v 2 -b:a 192k clips/$n.wmv
}
# camera-like: moving test pattern + temporal grain (softened like a sensor), 720p
make_src cam720  "testsrc2=size=1280x720:rate=25,noise=alls=10:allf=t,boxblur=1:1"
# camera-like, small: 360p, same grain
make_src cam360  "testsrc2=size=640x360:rate=25,noise=alls=10:allf=t,boxblur=1:1"
# screen/cartoon-like: flat colours, sharp edges, motion, 720p, no grain
make_src flat720 "testsrc2=size=1280x720:rate=25"

metrics() { # out src -> "ssim psnr" (frames paired by index)
  local log; log=$(nice -n 10 ffmpeg -hide_banner -nostdin -i "$1" -i "$2" \
      -lavfi "[0:v]settb=AVTB,setpts=N/25/TB[a];[1:v]settb=AVTB,setpts=N/25/TB[b];[a]split[a1][a2];[b]split[b1][b2];[a1][b1]ssim;[a2][b2]psnr" \
      -f null - 2>&1)
  local s p
  s=$(grep -o 'All:[0-9.]*' <<<"$log" | head -1 | cut -d: -f2)
  p=$(grep -o 'average:[0-9.inf]*' <<<"$log" | head -1 | cut -d: -f2)
  echo "$s $p"
}
dur() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
nfr() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }

echo "dir,clip,level,bytes,duration,frames,secs,ssim,psnr,abytes" > results.csv
for clip in cam720 cam360 flat720; do
  for dir in avi2wmv wmv2avi; do
    if [ $dir = avi2wmv ]; then src=clips/$clip.avi; ext=wmv; else src=clips/$clip.wmv; ext=avi; fi
    d=$(dur "$src")
    echo "$dir,$clip,source,$(stat -c %s "$src"),$d,$(nfr "$src"),0,1,inf,0" >> results.csv
    for lv in qscale0 $(for q in $QLIST; do echo q$q; done) default; do
      case $lv in
        qscale0) args=(-qscale 0) ;;          # today's command (= Highest)
        default) args=() ;;                   # no quality option at all
        q*)      args=(-q:v ${lv#q}) ;;
      esac
      o=out/$clip.$dir.$lv.$ext
      t0=$(date +%s.%N)
      $FF "${WL[@]}" -i "$src" "${args[@]}" "$o" 2>/dev/null
      t1=$(date +%s.%N)
      secs=$(echo "$t1 - $t0" | bc)
      ab=$(ffmpeg -v error -i "$o" -map 0:a -c copy -f nut - | wc -c)
      read -r s p < <(metrics "$o" "$src")
      echo "$dir,$clip,$lv,$(stat -c %s "$o"),$(dur "$o"),$(nfr "$o"),$secs,$s,$p,$ab" | tee -a results.csv
    done
  done
done

# Markdown tables (report.md) from results.csv
python3 "$here/tables.py" results.csv > tables.md

# Visual check: same 300x170 crop (frame 120) at several levels, 2x enlarged, stacked in a grid
mkdir -p look
for clip in cam720 flat720; do
  in=()
  for lv in qscale0 q3 q4 q5 q6 q8 q10 q15; do
    ffmpeg -v error -y -nostdin -i out/$clip.avi2wmv.$lv.wmv -vf "select=eq(n\,120),crop=300:170:800:440,scale=iw*2:ih*2:flags=neighbor,drawtext=text=$lv:fontcolor=white:box=1:boxcolor=black:fontsize=24:x=4:y=4" -frames:v 1 look/$clip.$lv.png
    in+=(-i look/$clip.$lv.png)
  done
  ffmpeg -v error -y "${in[@]}" -filter_complex "xstack=inputs=8:layout=0_0|w0_0|0_h0|w0_h0|0_h0+h0|w0_h0+h0|0_h0+h0+h0|w0_h0+h0+h0" look/$clip.grid.png
done
