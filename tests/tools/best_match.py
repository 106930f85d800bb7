"""Prints the highest PSNR (dB) between an expected picture and any of the screenshots.

best_match.py <expected picture> <screenshot>...
The pictures are compared in RGB at the expected picture's size; 99 stands for identical.
"""
import math
import sys

from PIL import Image


def psnr(a, b):
    se = sum((x - y) ** 2 for pa, pb in zip(a, b) for x, y in zip(pa, pb))
    if se == 0:
        return 99.0
    return 10 * math.log10(255 * 255 * 3 * len(a) / se)


def main(expected, shots):
    want = Image.open(expected).convert("RGB")
    pixels = list(want.getdata())
    best = 0.0
    for shot in shots:
        got = Image.open(shot).convert("RGB")
        if got.size != want.size:
            continue
        best = max(best, psnr(pixels, list(got.getdata())))
    print(f"{best:.2f}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
