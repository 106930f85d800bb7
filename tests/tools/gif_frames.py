#!/usr/bin/python3
"""Decodes a GIF with Pillow and writes every displayed frame (disposal applied) as raw RGBA.

Output file: three little-endian uint32 (frame count, width, height), then per frame a uint32
delay in milliseconds and width * height * 4 bytes R, G, B, A, rows from the top.
"""
import struct
import sys

from PIL import Image, ImageSequence


def displayed_frames(src):
    """The canvas size and, per displayed frame, its delay in ms and its RGBA bytes."""
    im = Image.open(src)
    frames = []
    for frame in ImageSequence.Iterator(im):
        frames.append((int(frame.info.get("duration", 0)), frame.convert("RGBA").tobytes()))
    return im.size, frames


def main(src, dst):
    size, frames = displayed_frames(src)
    with open(dst, "wb") as out:
        out.write(struct.pack("<III", len(frames), size[0], size[1]))
        for duration, data in frames:
            out.write(struct.pack("<I", duration))
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
