#!/usr/bin/python3
"""Prints the GIF comparison table of bench/gif_peers.sh.

Usage: gif_table.py WORK RESULTS

WORK holds one folder per fixture with its source frames (src_NNN.png), their delays in 1/100 s
(delays) and one GIF per tool (TOOL.gif), and unoptimised.gif, gifsicle's input. RESULTS has
one line per fixture and tool: "fixture tool bytes wall_ms peak_kb [export_ms]". Every GIF is
decoded by the same decoder (Pillow, with disposal replayed) and each source frame is compared
with the frame displayed at its start time, both laid over the same grey, so merged or split
frames are judged by what a viewer sees. Frames are decoded one at a time, so that the large
fixtures fit in memory.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageSequence, ImageStat

BACKGROUND = (128, 128, 128, 255)
# A frame shown exactly has no finite PSNR; this cap stands for "identical".
PSNR_CAP = 100.0
TOOLS = ["ours", "ours_nodither", "gifsicle", "imagemagick", "ffmpeg"]
# The peers the goals are set against; gifsicle only where its input was lossless.
GOAL_PEERS = ["imagemagick", "ffmpeg"]


def over_background(rgba):
    bg = Image.new("RGBA", rgba.size, BACKGROUND)
    return Image.alpha_composite(bg, rgba).convert("RGB")


def psnr(a, b):
    sq = ImageStat.Stat(ImageChops.difference(a, b)).sum2
    mse = sum(sq) / (3.0 * a.size[0] * a.size[1])
    return PSNR_CAP if mse == 0 else min(PSNR_CAP, 10 * math.log10(255.0 * 255.0 / mse))


def read_delays(folder):
    with open(os.path.join(folder, "delays")) as f:
        return [int(line) for line in f if line.strip()]


def source(folder, i):
    return over_background(Image.open(os.path.join(folder, "src_%03d.png" % i)).convert("RGBA"))


def mean_psnr(gif, folder, delays):
    """Mean PSNR over the source frames, the number of frames decoded and whether the total
    display time matches the source's."""
    im = Image.open(gif)
    first = source(folder, 0)
    if im.size != first.size:
        return 0.0, 0, False
    total, count, t, k = 0.0, 0, 0, 0
    src_start = 0  # start time of source frame k, in ms
    for frame in ImageSequence.Iterator(im):
        duration = int(frame.info.get("duration", 0))
        shown = None
        # Every source frame that starts while this one is displayed is compared with it.
        while k < len(delays) and src_start < t + duration:
            if shown is None:
                shown = over_background(frame.convert("RGBA"))
            total += psnr(first if k == 0 else source(folder, k), shown)
            src_start += 10 * delays[k]
            k += 1
        t += duration
        count += 1
    if count and k < len(delays):  # the GIF ends early: the rest compare with its last frame
        shown = over_background(im.convert("RGBA"))
        while k < len(delays):
            total += psnr(source(folder, k), shown)
            k += 1
    if not count:
        return 0.0, 0, False
    return total / len(delays), count, t == 10 * sum(delays)


def lossless(folder, delays):
    path = os.path.join(folder, "unoptimised.gif")
    return os.path.exists(path) and mean_psnr(path, folder, delays)[0] >= PSNR_CAP


def main(work, results):
    rows = {}
    with open(results) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5:
                rows[(parts[0], parts[1])] = parts[2:]
    fixtures = []
    for (fixture, _tool) in rows:
        if fixture not in fixtures:
            fixtures.append(fixture)

    head = ("fixture", "tool", "bytes", "x ours", "ms", "x ours", "MB", "x ours", "PSNR dB",
            "x ours", "frames")
    fmt = "%-22s %-14s %10s %6s %9s %6s %7s %6s %8s %6s %8s"
    print(fmt % head)
    summary = []
    for fixture in fixtures:
        folder = os.path.join(work, fixture)
        delays = read_delays(folder)
        measured = {}
        for tool in TOOLS:
            if (fixture, tool) not in rows:
                continue
            r = rows[(fixture, tool)]
            bytes_, wall, peak = int(r[0]), float(r[1]), int(r[2]) / 1024.0
            quality, count, timing_ok = mean_psnr(os.path.join(folder, tool + ".gif"), folder,
                                                  delays)
            measured[tool] = (bytes_, wall, peak, quality, count, timing_ok)
        if "ours" not in measured:
            continue
        ob, ow, om, oq, _, _ = measured["ours"]
        for tool, (b, w, m, q, count, timing_ok) in measured.items():
            frames_text = "%d/%d%s" % (count, len(delays), "" if timing_ok else "!")
            print(fmt % (fixture, tool, b, "%.2f" % (b / ob), "%.0f" % w, "%.2f" % (w / ow),
                         "%.0f" % m, "%.2f" % (m / om), "%.2f" % q,
                         "%.3f" % (q / oq if oq else 0), frames_text))
        peers = [t for t in GOAL_PEERS if t in measured]
        if "gifsicle" in measured and lossless(folder, delays):
            peers.append("gifsicle")
        # Bytes: fewer than each peer, at a PSNR at least the best of theirs.
        best_q = max([measured[t][3] for t in peers] or [0])
        misses = []
        for t in peers:
            if ob >= measured[t][0]:
                misses.append("%s(%s bytes)" % (t, "more" if ob > measured[t][0] else "same"))
        if oq < best_q:
            misses.append("PSNR %.2f below %.2f" % (oq, best_q))
        slower = [t for t in GOAL_PEERS if t in measured and ow >= measured[t][1]]
        heavier = "ffmpeg" in measured and om >= measured["ffmpeg"][2]
        export_ms = rows[(fixture, "ours")][3] if len(rows[(fixture, "ours")]) > 3 else "?"
        summary.append((fixture, misses, slower, heavier, export_ms))
    print()
    print("ms: median wall time of the whole process (ours: building or reading the animation and"
          " exporting; peers: reading the PNGs and writing). MB: peak resident memory.")
    print("frames: frames decoded / source frames; '!' marks a total display time that differs.")
    print("Goals per fixture: fewer bytes than ImageMagick and ffmpeg (and gifsicle where its"
          " input was lossless) at a PSNR at least the best of theirs; less time than ImageMagick"
          " and ffmpeg; less peak memory than ffmpeg.")
    for fixture, misses, slower, heavier, export_ms in summary:
        print("  %-22s bytes %-40s speed %-26s memory %-7s (our export alone: %s ms)" % (
            fixture, "met" if not misses else "missed: " + ",".join(misses),
            "met" if not slower else "slower than " + ",".join(slower),
            "missed" if heavier else "met", export_ms))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
