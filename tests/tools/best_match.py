"""Prints the highest PSNR (dB) between an expected picture and any of the screenshots.

best_match.py [--at X Y] <expected picture> <screenshot>...
The pictures are compared in RGB at the expected picture's size, each screenshot cut at (X, Y)
(0, 0 without --at); 99 stands for identical.
"""
import math
import sys

from PIL import Image


def psnr(a, b):
    se = sum((x - y) ** 2 for pa, pb in zip(a, b) for x, y in zip(pa, pb))
    if se == 0:
        return 99.0
    return 10 * math.log10(255 * 255 * 3 * len(a) / se)


def main(args):
    x = y = 0
    if args[0] == "--at":
        x, y = int(args[1]), int(args[2])
        args = args[3:]
    expected, shots = args[0], args[1:]
    want = Image.open(expected).convert("RGB")
    pixels = list(want.getdata())
    best = 0.0
    for shot in shots:
        got = Image.open(shot).convert("RGB")
        got = got.crop((x, y, x + want.size[0], y + want.size[1]))
        if got.size != want.size:
            continue
        best = max(best, psnr(pixels, list(got.getdata())))
    print(f"{best:.2f}")


if __name__ == "__main__":
    main(sys.argv[1:])
