#!/usr/bin/python3
"""Prints the GIF comparison table of bench/gif_peers.sh.

Usage: gif_table.py WORK RESULTS

WORK holds one folder per fixture with its source frames (src_NNN.png), their delays in 1/100 s
(delays) and one GIF per tool (TOOL.gif). RESULTS has one line per fixture and tool:
"fixture tool bytes wall_ms [export_ms]". Every GIF is decoded by the same decoder (Pillow, with
disposal replayed) and each source frame is compared with the frame displayed at its start time,
both laid over the same grey, so merged or split frames are judged by what a viewer sees.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
from gif_frames import displayed_frames  # noqa: E402

BACKGROUND = (128, 128, 128, 255)
# A frame shown exactly has no finite PSNR; this cap stands for "identical".
PSNR_CAP = 100.0
TOOLS = ["ours", "ours_nodither", "gifsicle", "imagemagick", "ffmpeg"]


def over_background(rgba):
    bg = Image.new("RGBA", rgba.size, BACKGROUND)
    return Image.alpha_composite(bg, rgba).convert("RGB")


def psnr(a, b):
    sq = ImageStat.Stat(ImageChops.difference(a, b)).sum2
    mse = sum(sq) / (3.0 * a.size[0] * a.size[1])
    return PSNR_CAP if mse == 0 else min(PSNR_CAP, 10 * math.log10(255.0 * 255.0 / mse))


def sources(folder):
    with open(os.path.join(folder, "delays")) as f:
        delays = [int(line) for line in f if line.strip()]
    frames = [over_background(Image.open(os.path.join(folder, "src_%03d.png" % i)).convert("RGBA"))
              for i in range(len(delays))]
    return delays, frames


def mean_psnr(gif, delays, frames):
    """Mean PSNR over the source frames, the number of frames decoded and whether the total
    display time matches the source's."""
    size, shown = displayed_frames(gif)
    if size != frames[0].size or not shown:
        return 0.0, len(shown), False
    starts, t = [], 0
    for duration, _ in shown:
        starts.append(t)
        t += duration
    timing_ok = t == 10 * sum(delays)
    total, at, j = 0.0, 0, 0
    for delay, src in zip(delays, frames):
        while j + 1 < len(starts) and starts[j + 1] <= at:
            j += 1
        img = over_background(Image.frombytes("RGBA", size, shown[j][1]))
        total += psnr(src, img)
        at += 10 * delay
    return total / len(frames), len(shown), timing_ok


def main(work, results):
    rows = {}
    with open(results) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 4:
                rows[(parts[0], parts[1])] = parts[2:]
    fixtures = []
    for (fixture, _tool) in rows:
        if fixture not in fixtures:
            fixtures.append(fixture)

    head = ("fixture", "tool", "bytes", "x ours", "ms", "x ours", "PSNR dB", "x ours", "frames")
    fmt = "%-22s %-14s %9s %7s %9s %7s %8s %7s %7s"
    print(fmt % head)
    summary = []
    for fixture in fixtures:
        folder = os.path.join(work, fixture)
        delays, frames = sources(folder)
        measured = {}
        for tool in TOOLS:
            if (fixture, tool) not in rows:
                continue
            bytes_, wall = int(rows[(fixture, tool)][0]), float(rows[(fixture, tool)][1])
            quality, count, timing_ok = mean_psnr(os.path.join(folder, tool + ".gif"), delays,
                                                  frames)
            measured[tool] = (bytes_, wall, quality, count, timing_ok)
        if "ours" not in measured:
            continue
        ob, ow, oq, _, _ = measured["ours"]
        for tool, (b, w, q, count, timing_ok) in measured.items():
            frames_text = "%d/%d%s" % (count, len(delays), "" if timing_ok else "!")
            print(fmt % (fixture, tool, b, "%.2f" % (b / ob), "%.0f" % w, "%.2f" % (w / ow),
                         "%.2f" % q, "%.3f" % (q / oq if oq else 0), frames_text))
        peers = [t for t in measured if not t.startswith("ours")]
        # Why the goal is missed against a peer: more bytes, the same bytes, or fewer bytes but a
        # lower PSNR.
        lost_bytes = []
        for t in peers:
            pb, pq = measured[t][0], measured[t][2]
            if ob > pb:
                lost_bytes.append(t + "(more bytes)")
            elif ob == pb:
                lost_bytes.append(t + "(same bytes)")
            elif oq < pq:
                lost_bytes.append(t + "(lower PSNR)")
        slower = [t for t in ("imagemagick", "ffmpeg") if t in measured and ow >= measured[t][1]]
        export_ms = rows[(fixture, "ours")][2] if len(rows[(fixture, "ours")]) > 2 else "?"
        summary.append((fixture, lost_bytes, slower, export_ms))
    print()
    print("ms: best wall time of the whole process (ours: building the animation and exporting;"
          " peers: reading the PNGs and writing).")
    print("frames: frames decoded / source frames; '!' marks a total display time that differs.")
    print("Goals, per fixture (bytes: fewer bytes than the peer at equal or higher PSNR):")
    for fixture, lost_bytes, slower, export_ms in summary:
        print("  %-22s bytes %-44s speed %-32s (our export alone: %s ms)" % (
            fixture,
            "met" if not lost_bytes else "missed vs " + ",".join(lost_bytes),
            "met" if not slower else "slower than " + ",".join(slower), export_ms))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
