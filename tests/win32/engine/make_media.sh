#!/usr/bin/env bash
# Makes the Windows tests' media with ffmpeg into the folder $1 (made afresh). Every picture
# shows its own frame number: the left half's grey level gives the sixteens, the right
# half's the units.
set -euo pipefail
out="$1"
rm -rf "$out"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
cd "$out"

pictures() {  # size rate seconds
  echo "color=c=black:s=$1:r=$2:d=$3,format=yuv420p,geq=lum='16+14*if(lt(X,W/2),trunc(N/16),mod(N,16))':cb=128:cr=128"
}
sound() { echo "sine=frequency=440:sample_rate=44100:duration=$1"; }
ff() { ffmpeg -nostdin -v error -y "$@"; }
# Scene cuts would make every picture a key picture.
nocuts=(-sc_threshold 1000000000)

ff -f lavfi -i "$(pictures 160x120 25 2)" -f lavfi -i "$(sound 2)" \
  -c:v mpeg4 -q:v 3 -g 12 "${nocuts[@]}" -c:a libmp3lame -f avi avi.avi
ff -f lavfi -i "$(pictures 160x120 30000/1001 2)" -f lavfi -i "$(sound 2)" \
  -c:v mpeg4 -q:v 3 -g 12 "${nocuts[@]}" -c:a libmp3lame -f avi ntsc.avi
ff -f lavfi -i "$(pictures 160x120 25 2)" -f lavfi -i "$(sound 2)" \
  -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a pcm_s16le -f avi mjpeg.avi
ff -f lavfi -i "$(pictures 160x120 25 2)" -f lavfi -i "$(sound 2)" \
  -c:v mpeg1video -q:v 3 -g 12 "${nocuts[@]}" -c:a mp2 -f mpeg mpeg.mpg
ff -f lavfi -i "$(pictures 160x120 25 2)" -f lavfi -i "$(sound 2)" \
  -c:v wmv2 -q:v 3 -g 12 "${nocuts[@]}" -c:a wmav2 -f asf wmv.wmv
ff -f lavfi -i "$(sound 2)" -c:a libmp3lame -f mp3 mp3.mp3
ff -f lavfi -i "$(sound 2)" -c:a pcm_s16le -f wav wav.wav
# Not a whole number of frames at the nominal 25: 50.25 and 50.75 of them.
ff -f lavfi -i "$(sound 2.01)" -c:a pcm_s16le -f wav quarter.wav
ff -f lavfi -i "$(sound 2.03)" -c:a pcm_s16le -f wav three-quarters.wav
# Seeks while playing: 12 s, long enough to go on from a second well inside.
ff -f lavfi -i "$(pictures 160x120 25 12)" -f lavfi -i "$(sound 12)" \
  -c:v mpeg4 -q:v 3 -g 12 "${nocuts[@]}" -c:a libmp3lame -f avi seek-mpeg4.avi
ff -f lavfi -i "$(pictures 160x120 25 12)" -f lavfi -i "$(sound 12)" \
  -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a pcm_s16le -f avi seek-mjpeg.avi
ff -f lavfi -i "$(sound 12)" -c:a pcm_s16le -f wav seek-pcm.wav
# The program's own window test: a clip of 320 x 240.
ff -f lavfi -i "$(pictures 320x240 25 8)" -f lavfi -i "$(sound 8)" \
  -c:v mpeg4 -q:v 3 -g 12 "${nocuts[@]}" -c:a libmp3lame -f avi clip320.avi

# Large pictures: 1920 x 1080 at 60 frames a second plays; a 2-frame 16384 x 16000 clip, a
# 3840 x 2160 one (in Matroska and in AVI) and a 20000 x 20000 picture are more than the
# 32-bit process holds.
large() {  # size rate frames codec options... output
  local size="$1" rate="$2" frames="$3"
  shift 3
  ff -f lavfi -i "color=c=gray:s=$size:r=$rate" -frames:v "$frames" "$@"
}
large 1920x1080 60 120 -c:v libx264 -preset ultrafast -pix_fmt yuv420p hd60.mp4
large 16384x16000 25 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p huge.mp4
large 3840x2160 60 30 -c:v libx264 -preset ultrafast -pix_fmt yuv420p uhd.mkv
large 3840x2160 30 30 -c:v mpeg4 -q:v 5 -f avi uhd.avi
/usr/bin/python3 "$here/huge_png.py" 20000 20000 huge.png

# Matroska that holds nothing to play: tracks without frames, and subtitles alone.
ff -f lavfi -i "$(pictures 160x120 25 2)" -f lavfi -i "$(sound 2)" -c:v libx264 -c:a aac \
  -frames:v 0 header-only.mkv
printf '1\n00:00:00,000 --> 00:00:02,000\nA line\n' >subtitles.srt
ff -i subtitles.srt -c:s srt subtitles.mkv

# Things that are not playable files.
head -c 65536 /dev/urandom >random.avi
for _ in $(seq 200); do echo "This is a shopping list, not a film."; done >list.mpg
head -c 200 avi.avi >cut-header.avi
: >empty.avi
mkfifo pipe.avi
mkdir folder.avi
