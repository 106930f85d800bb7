"""Prints the header and tags of a Flash movie as read by yaswfp, one line each.

header <signature> <version> <file length> <xmin> <xmax> <ymin> <ymax> <rate> <frames>
tag <name> <kind> [<payload bytes>]   kind: parsed, raw (no handler) or failed
shape <id> <closed> <width> <height>  the outline of a DefineShape3, twips
"""
import sys

from yaswfp import swfparser


def main(path):
    swf = swfparser.parsefile(path)
    h = swf.header
    r = h.FrameSize
    print("header", h.Signature, h.Version, h.FileLength, *r,
          h.FrameRate, h.FrameCount)
    for tag in swf.tags:
        kind = type(tag).__name__
        if kind == "FailingObject":
            print("tag", tag.name, "failed", len(tag.raw_payload))
        elif kind == "UnknownObject":
            print("tag", tag.name, "raw", len(tag.raw_payload))
        else:
            print("tag", tag.name, "parsed")
        if tag.name == "DefineShape3" and kind != "FailingObject":
            x = y = 0
            xs, ys = [], []
            for rec in tag.Shapes.ShapeRecords:
                if type(rec).__name__ == "StyleChangeRecord" and rec.StateMoveTo:
                    x, y = rec.MoveDeltaX, rec.MoveDeltaY
                    x0, y0 = x, y
                elif type(rec).__name__ == "StraightEdgeRecord":
                    x += getattr(rec, "DeltaX", 0)
                    y += getattr(rec, "DeltaY", 0)
                xs.append(x)
                ys.append(y)
            closed = (x, y) == (x0, y0)
            print("shape", tag.ShapeId, int(closed), max(xs) - min(xs), max(ys) - min(ys))


if __name__ == "__main__":
    main(sys.argv[1])
