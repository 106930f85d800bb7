#!/bin/bash
# Compares our GIF optimiser with other tools on the optimiser's fixture animations, in one run:
# the same source frames (PNG files written by animotra_gif_bench) are made into GIFs by
#   ours          animotra_gif_bench export (the optimiser and our GIF writer)
#   ours_nodither the same with the animation's dither amount 0 (a reference row, not a goal)
#   gifsicle      gifsicle -O3 --colors 256, from an unoptimised GIF that ImageMagick makes from
#                 the PNGs (only gifsicle's own step is timed)
#   imagemagick   convert ... -layers Optimize
#   ffmpeg        palettegen and paletteuse, frames and delays through the concat demuxer
# and a table gives for every fixture the bytes, the median wall time and peak resident memory
# of RUNS runs and the mean PSNR of the displayed frames against the source frames, each also
# as a ratio to ours. Every tool runs with its defaults, ours with the animation's (256
# colours, Floyd-Steinberg at 100, the old-browser flag as the fixture sets it).
# On the large fixture (500 frames of 1280x720) ours reads its PNG frames as an import of
# pictures would, so that its time and memory include what the peers' include.
# Reading the table:
# - The peers write the interlaced fixture without interlacing (the PNGs carry no such flag).
# - A file whose first frame leaves part of the canvas uncovered without a transparent index is
#   shown by Pillow (and by ffmpeg's decoder) with the background colour there, not transparent.
# - On a machine shared with others, run it under nice and compare ratios within one run.
# Usage: bench/gif_peers.sh [build dir, default build] [runs, default 3]
# ANIMOTRA_GIF_BENCH_KEEP=DIR keeps the frames and every GIF in DIR;
# ANIMOTRA_GIF_BENCH_LARGE=0 leaves the large fixture out.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD=${1:-build}
RUNS=${2:-3}
BENCH="$BUILD/bench/animotra_gif_bench"
[ -x "$BENCH" ] || { echo "no $BENCH: build the benchmarks first" >&2; exit 1; }
BENCH="$(cd "$(dirname "$BENCH")" && pwd)/$(basename "$BENCH")"
if [ -n "${ANIMOTRA_GIF_BENCH_KEEP:-}" ]; then
  WORK="$ANIMOTRA_GIF_BENCH_KEEP"
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi
RESULTS="$WORK/results"
: > "$RESULTS"

if [ "${ANIMOTRA_GIF_BENCH_LARGE:-1}" = 0 ]; then
  "$BENCH" frames "$WORK"
else
  "$BENCH" frames "$WORK" large
fi

# measure CMD...: runs the command $runs times; prints the median wall time in ms and the median
# peak resident memory in KB (a shared machine slows single runs down now and then).
measure() {
  local start end times=() peaks=()
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$WORK/rss" "$@" < /dev/null > /dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
    peaks+=("$(tail -1 "$WORK/rss")")
  done
  awk -v us="$(median "${times[@]}")" -v kb="$(median "${peaks[@]}")" \
    'BEGIN { printf "%.1f %d", us / 1000, kb }'
}

# median N...: the middle value (the lower middle of an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

while read -r -u 3 name width height count size; do
  runs=$RUNS
  dir="$WORK/$name"
  cd "$dir"
  mapfile -t delays < delays
  # ImageMagick's arguments: every frame with its own delay. Each source frame is the whole
  # picture, so each must replace the one before (without a disposal ImageMagick lays frames
  # with transparency over the previous ones).
  im_frames=(-dispose Background)
  for ((i = 0; i < count; i++)); do
    im_frames+=(-delay "${delays[$i]}" "$(printf 'src_%03d.png' "$i")")
  done
  # ffmpeg's: a concat list with the delays, read at 1/100 s so that they are kept exactly.
  : > frames.txt
  for ((i = 0; i < count; i++)); do
    printf "file 'src_%03d.png'\noption framerate 100\nduration %d.%02d\n" "$i" \
      $((delays[i] / 100)) $((delays[i] % 100)) >> frames.txt
  done
  if [ "$count" -eq 1 ]; then
    ffmpeg_input=(-i src_000.png)
  else
    ffmpeg_input=(-f concat -safe 0 -i frames.txt)
  fi

  # Ours: the fixture built in the program, or for the large one read from its PNG frames.
  if [ "$size" = large ]; then
    ours=("$BENCH" export-frames "$PWD")
  else
    ours=("$BENCH" export "$name")
  fi
  # Our export alone, timed inside the program: the median of the runs.
  ours_export_ms=$(median $(for ((r = 0; r < runs; r++)); do "${ours[@]}" ours.gif; done |
    awk '{ print $2 }'))
  ours_m=$(measure "${ours[@]}" ours.gif)

  # For reference, not a goal: ours with the animation's dither amount set to 0.
  ours_nodither_m=$(measure "${ours[@]}" ours_nodither.gif nodither)

  # ImageMagick holds every frame in its pixel cache; under Debian's resource policy it stops
  # with "cache resources exhausted" part way through the large fixture (after minutes), so
  # it and gifsicle, whose input it makes, are left out there.
  peers=(gifsicle imagemagick ffmpeg)
  if [ "$size" = large ]; then
    peers=(ffmpeg)
  else
    /usr/bin/convert "${im_frames[@]}" -loop 0 unoptimised.gif
    gifsicle_m=$(measure /usr/bin/gifsicle -O3 --colors 256 unoptimised.gif -o gifsicle.gif)
    imagemagick_m=$(measure /usr/bin/convert "${im_frames[@]}" -loop 0 -layers Optimize \
      imagemagick.gif)
  fi

  ffmpeg_m=$(measure /usr/bin/ffmpeg -nostdin -v error -y "${ffmpeg_input[@]}" \
    -filter_complex "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse" \
    -fps_mode passthrough ffmpeg.gif)

  for tool in ours ours_nodither "${peers[@]}"; do
    var="${tool}_m"
    extra=""
    [ "$tool" = ours ] && extra=" $ours_export_ms"
    echo "$name $tool $(stat -c %s "$tool.gif") ${!var}$extra" >> "$RESULTS"
  done
  echo "$name ${width}x${height}, $count frames: done" >&2
done 3< "$WORK/fixtures"

/usr/bin/python3 "$HERE/gif_table.py" "$WORK" "$RESULTS"
