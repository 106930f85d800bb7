#!/bin/bash
# Reduces the same 50 photo-like 640x480 frames to 256 colours with our quantizer (one palette
# for all frames) and with ImageMagick (convert +dither -colors 256), and prints the time and
# the mean squared error per channel of each, measured in this one run.
# Usage: bench/quantize_vs_imagemagick.sh [build dir, default build]
set -euo pipefail
BUILD=${1:-build}
BENCH="$BUILD/bench/animotra_bench"
[ -x "$BENCH" ] || { echo "no $BENCH: build the benchmarks first" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

ANIMOTRA_BENCH_FRAMES_DIR="$DIR" "$BENCH" --benchmark_filter=BM_QuantizeAnimation \
    --benchmark_counters_tabular=true

start=$(date +%s.%N)
/usr/bin/convert "$DIR"/src-*.ppm +dither -colors 256 "$DIR/im-%02d.ppm"
end=$(date +%s.%N)

/usr/bin/python3 - "$DIR" "$start" "$end" <<'PY'
import sys, glob, os
from PIL import Image
d, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
sq = [i * i for i in range(256)]
total = 0
count = 0
for src in sorted(glob.glob(os.path.join(d, "src-*.ppm"))):
    out = src.replace("src-", "im-")
    a = Image.open(src).convert("RGB").tobytes()
    b = Image.open(out).convert("RGB").tobytes()
    total += sum(sq[abs(x - y)] for x, y in zip(a, b))
    count += len(a)
print(f"ImageMagick +dither -colors 256: {1000 * (end - start):.0f} ms, mse {total / count:.3f}")
PY
