// A small reader of the Flash movies the program writes, for the tests: it walks the header and
// the tags, decodes the bitmaps (zlib and libjpeg directly), reads the rectangle shapes and
// plays the display list, so every shown frame can be compared with the animation's own.
#pragma once

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace animotra::test {

// Reads bit fields with the most significant bit first. pos_ is the current byte and bit_ the
// number of its bits already used, 0 to 7. Callers read a packed record, call Align and continue
// bytewise from Pos. The vector is held by reference and must outlive the reader.
class SwfBitReader {
public:
    SwfBitReader(const std::vector<uint8_t>& d, size_t pos) : d_(d), pos_(pos) {}
    // Running out of data clears ok_ for good and returns the bits gathered so far, so a caller
    // can test Ok once after several reads. A width of 0 reads nothing and gives 0. Example: U(5)
    // on the byte 0xB0 takes 10110 and returns 22.
    uint32_t U(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= d_.size()) {
                ok_ = false;
                return v;
            }
            v = (v << 1) | ((d_[pos_] >> (7 - bit_)) & 1);
            if (++bit_ == 8) bit_ = 0, ++pos_;
        }
        return v;
    }
    // Two's complement of n bits: 1101 with n = 4 is 13 - 16 = -3. The early return for n = 0
    // avoids a shift by -1.
    int64_t S(int n) {
        const uint32_t v = U(n);
        if (n == 0) return 0;
        return (v >> (n - 1)) & 1 ? int64_t(v) - (int64_t(1) << n) : int64_t(v);
    }
    // Drops the unused rest of a started byte. On a byte border it does nothing, so it never skips
    // a whole byte.
    void Align() {
        if (bit_) bit_ = 0, ++pos_;
    }
    size_t Pos() const { return pos_; }
    bool Ok() const { return ok_; }

private:
    const std::vector<uint8_t>& d_;
    size_t pos_;
    int bit_ = 0;
    bool ok_ = true;
};

// Describes a tag by offsets into the movie's bytes without copying them, so it is of use only
// together with the same vector.
struct SwfTag {
    int code = 0;
    size_t headerPos = 0;  // where the tag's header starts
    size_t body = 0;       // where its body starts
    size_t length = 0;
    bool longHeader = false;
    // The header counts 2 bytes in its short form and 6 in its long form, whichever the writer
    // chose.
    size_t TotalSize() const { return body - headerPos + length; }
};

struct SwfBitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows from the top; alpha 0 or 255 in what we write
    int format = 0;             // 3 palette, 5 true colour; 0 for JPEG
    // Number of palette entries, which the tag stores as one less; 0 without a palette.
    int tableSize = 0;
    std::vector<uint8_t> table;  // palette entries as stored (3 or 4 bytes each)
};

struct SwfShape {
    // Stays -1 if no fill names a real bitmap.
    int bitmapId = -1;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rectangle the path encloses, twips
    int64_t tx = 0, ty = 0;                  // the bitmap fill's translation, twips
    // Both stay 0 if the fill has no scale. One bitmap pixel to 20 twips is 20 << 16 = 0x140000.
    // PlaySwf does not apply the scale, so a wrong one does not show in the played frames.
    uint32_t scaleX = 0, scaleY = 0;         // 16.16
    bool closed = false;
    std::vector<int> edgeBits;  // bit count of every straight edge
};

// When ok is false, error names the check that failed and the other fields hold what was read
// until then.
struct SwfMovieInfo {
    bool ok = false;
    std::string error;
    int version = 0;
    uint32_t fileLength = 0;
    int rectBits = 0;
    int64_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    uint8_t rateFraction = 0, rate = 0;
    int frameCount = 0;
    std::vector<SwfTag> tags;
};

// Little-endian and without a bounds check: the caller must know that both bytes exist.
inline uint16_t SwfU16(const std::vector<uint8_t>& d, size_t at) {
    return uint16_t(d[at] | d[at + 1] << 8);
}
inline uint32_t SwfU32(const std::vector<uint8_t>& d, size_t at) {
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// Reads an uncompressed movie and accepts it only if its tags fill the data exactly, ending with
// an end tag. Tag bodies are not looked into, and fileLength is merely recorded for the caller to
// compare.
inline SwfMovieInfo WalkSwf(const std::vector<uint8_t>& d) {
    SwfMovieInfo m;
    if (d.size() < 8 || d[0] != 'F' || d[1] != 'W' || d[2] != 'S') {
        m.error = "signature";
        return m;
    }
    m.version = d[3];
    m.fileLength = SwfU32(d, 4);
    // The frame rectangle starts with the bit width of its four signed fields, so its size in
    // bytes varies and the position of what follows is known only after Align.
    SwfBitReader bits(d, 8);
    m.rectBits = int(bits.U(5));
    m.xmin = bits.S(m.rectBits), m.xmax = bits.S(m.rectBits);
    m.ymin = bits.S(m.rectBits), m.ymax = bits.S(m.rectBits);
    bits.Align();
    size_t p = bits.Pos();
    if (!bits.Ok() || p + 4 > d.size()) {
        m.error = "header";
        return m;
    }
    m.rateFraction = d[p], m.rate = d[p + 1];
    m.frameCount = SwfU16(d, p + 2);
    p += 4;
    while (p + 2 <= d.size()) {
        SwfTag t;
        t.headerPos = p;
        // The upper ten bits are the code and the lower six the length: 0x0040 is code 1 with an
        // empty body. A length of 0x3F announces the real one in the next four bytes.
        const uint16_t h = SwfU16(d, p);
        p += 2;
        t.code = h >> 6;
        t.length = h & 0x3F;
        if (t.length == 0x3F) {
            // A header cut off here leaves the list without an end tag, which the check after the
            // loop reports.
            if (p + 4 > d.size()) break;
            t.length = SwfU32(d, p);
            t.longHeader = true;
            p += 4;
        }
        t.body = p;
        if (p + t.length > d.size()) {
            m.error = "tag past the end";
            return m;
        }
        p += t.length;
        m.tags.push_back(t);
        // Stopping here leaves p short of the data's size if anything follows the end tag, so the
        // last check can tell.
        if (t.code == 0) break;
    }
    if (m.tags.empty() || m.tags.back().code != 0) {
        m.error = "no end tag";
        return m;
    }
    if (p != d.size()) {
        m.error = "bytes after the end tag";
        return m;
    }
    m.ok = true;
    return m;
}

// The caller knows the exact size from the picture's dimensions. Data that inflates to less fails
// the size comparison, and data that inflates to more fails in uncompress for lack of room.
inline bool SwfInflate(const uint8_t* src, size_t n, size_t expected, std::vector<uint8_t>& out) {
    out.resize(expected);
    uLongf size = uLongf(expected);
    if (uncompress(out.data(), &size, src, uLong(n)) != Z_OK) return false;
    return size == expected;
}

struct SwfJpegErr {
    // Must stay the first member: libjpeg hands back a pointer to it, which is cast to the whole
    // struct to reach jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

inline bool SwfDecodeJpeg(const uint8_t* src, size_t n, SwfBitmap& bmp) {
    jpeg_decompress_struct cinfo;
    SwfJpegErr err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // The default handler of libjpeg ends the process. Jumping back to setjmp turns a damaged
    // picture into a false result instead.
    err.mgr.error_exit = [](j_common_ptr c) {
        longjmp(reinterpret_cast<SwfJpegErr*>(c->err)->jump, 1);
    };
    // Created before setjmp, so the jump back does not leave the scope of a vector and skip its
    // destructor.
    std::vector<uint8_t> line;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, src, static_cast<unsigned long>(n));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    bmp.w = int(cinfo.output_width), bmp.h = int(cinfo.output_height);
    // Filling with 255 makes the picture opaque from the start; the row loop overwrites just the
    // three colour bytes of each pixel.
    bmp.rgba.assign(size_t(bmp.w) * bmp.h * 4, 255);
    line.resize(size_t(bmp.w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (int x = 0; x < bmp.w; ++x)
            std::memcpy(&bmp.rgba[(size_t(y) * bmp.w + x) * 4], &line[size_t(x) * 3], 3);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The bitmap of a DefineBitsLossless(2) or DefineBitsJPEG2/3 tag; false when it cannot be read.
inline bool DecodeSwfBitmap(const std::vector<uint8_t>& d, const SwfTag& t, SwfBitmap& bmp) {
    // These tags begin with a two-byte character id, which PlaySwf reads itself; the content
    // starts at b + 2.
    const uint8_t* b = d.data() + t.body;
    const size_t end = t.body + t.length;
    if (t.code == 20 || t.code == 36) {
        const bool alpha = t.code == 36;
        bmp.format = b[2];
        bmp.w = SwfU16(d, t.body + 3), bmp.h = SwfU16(d, t.body + 5);
        size_t pos = t.body + 7;
        std::vector<uint8_t> raw;
        bmp.rgba.assign(size_t(bmp.w) * bmp.h * 4, 0);
        if (bmp.format == 3) {
            // The count is stored less one so that a single byte can express 256 colours.
            bmp.tableSize = d[pos++] + 1;
            const int entry = alpha ? 4 : 3;
            // Rows of palette indexes are padded to a multiple of four bytes: a width of 5 gives
            // (5 + 3) & ~3 = 8.
            const size_t stride = (size_t(bmp.w) + 3) & ~size_t(3);
            if (!SwfInflate(d.data() + pos, end - pos,
                            size_t(bmp.tableSize) * entry + stride * bmp.h, raw))
                return false;
            bmp.table.assign(raw.begin(), raw.begin() + bmp.tableSize * entry);
            for (int y = 0; y < bmp.h; ++y)
                for (int x = 0; x < bmp.w; ++x) {
                    const int idx = raw[size_t(bmp.tableSize) * entry + y * stride + x];
                    // An index past the table would still land inside raw for many pictures and
                    // take pixel data for a colour, so it is refused.
                    if (idx >= bmp.tableSize) return false;
                    uint8_t* px = &bmp.rgba[(size_t(y) * bmp.w + x) * 4];
                    std::memcpy(px, &raw[size_t(idx) * entry], 3);
                    px[3] = alpha ? raw[size_t(idx) * entry + 3] : 255;
                }
            return true;
        }
        if (bmp.format != 5) return false;
        if (!SwfInflate(d.data() + pos, end - pos, size_t(bmp.w) * bmp.h * 4, raw)) return false;
        for (size_t i = 0; i < size_t(bmp.w) * bmp.h; ++i) {
            // Pixels are stored as alpha, red, green, blue and turned into R,G,B,A here. Without
            // an alpha channel the first byte is ignored.
            bmp.rgba[i * 4 + 0] = raw[i * 4 + 1];
            bmp.rgba[i * 4 + 1] = raw[i * 4 + 2];
            bmp.rgba[i * 4 + 2] = raw[i * 4 + 3];
            bmp.rgba[i * 4 + 3] = alpha ? raw[i * 4] : 255;
        }
        return true;
    }
    if (t.code == 21) return SwfDecodeJpeg(b + 2, t.length - 2, bmp);
    if (t.code == 35) {
        const uint32_t jpegSize = SwfU32(d, t.body + 2);
        // Must come before the subtraction below, which is unsigned and would wrap to a huge
        // length.
        if (6 + size_t(jpegSize) > t.length) return false;
        if (!SwfDecodeJpeg(b + 6, jpegSize, bmp)) return false;
        std::vector<uint8_t> alpha;
        // The alpha plane follows the JPEG data with one byte per pixel. Its expected size needs
        // the width and height, so the JPEG is decoded first.
        if (!SwfInflate(b + 6 + jpegSize, t.length - 6 - jpegSize, size_t(bmp.w) * bmp.h, alpha))
            return false;
        for (size_t i = 0; i < alpha.size(); ++i) bmp.rgba[i * 4 + 3] = alpha[i];
        return true;
    }
    return false;
}

// A DefineShape3 of the kind the program writes: one bitmap fill and a closed outline of
// straight edges, which must be an axis-aligned rectangle.
inline bool ReadSwfShape(const std::vector<uint8_t>& d, const SwfTag& t, int& id, SwfShape& s) {
    id = SwfU16(d, t.body);
    SwfBitReader r(d, t.body + 2);
    const int nb = int(r.U(5));
    // The stored bounds are read just to get past them; the rectangle returned comes from the path
    // itself.
    r.S(nb), r.S(nb), r.S(nb), r.S(nb);
    r.Align();
    size_t p = r.Pos();
    const int fills = d[p++];
    for (int f = 0; f < fills; ++f) {
        const int type = d[p++];
        // This type is a bitmap fill clipped at the picture's edges, which fits how PlaySwf leaves
        // stage pixels beyond the bitmap untouched.
        if (type != 0x41) return false;
        const int bitmap = SwfU16(d, p);
        p += 2;
        SwfBitReader m(d, p);
        uint32_t sx = 0, sy = 0;
        // In this matrix the scale and the rotation each have a flag bit and are left out when it
        // is 0, while the translation is always there. The rotation is skipped, but its bits must
        // be consumed to stay in step.
        if (m.U(1)) {
            const int n = int(m.U(5));
            sx = m.U(n), sy = m.U(n);
        }
        if (m.U(1)) {
            const int n = int(m.U(5));
            m.U(n), m.U(n);
        }
        const int n = int(m.U(5));
        const int64_t tx = m.S(n), ty = m.S(n);
        m.Align();
        p = m.Pos();
        // The id 0xFFFF stands for no bitmap, so such a fill is passed over. Among several real
        // fills the last one wins.
        if (bitmap != 0xFFFF)
            s.bitmapId = bitmap, s.tx = tx, s.ty = ty, s.scaleX = sx, s.scaleY = sy;
    }
    if (d[p++] != 0) return false;  // line styles
    const int fillBits = d[p] >> 4, lineBits = d[p] & 15;
    ++p;
    SwfBitReader e(d, p);
    int64_t x = 0, y = 0, startX = 0, startY = 0;
    bool started = false;
    // The inverted limits make the first visited point set all four sides.
    s.x0 = s.y0 = INT64_MAX, s.x1 = s.y1 = INT64_MIN;
    auto visit = [&] {
        s.x0 = std::min(s.x0, x), s.x1 = std::max(s.x1, x);
        s.y0 = std::min(s.y0, y), s.y1 = std::max(s.y1, y);
    };
    for (;;) {
        if (!e.Ok()) return false;
        // A first bit of 0 is a change of state with five flags, and with none of them set it ends
        // the shape. The fields follow in a fixed order, so even unused ones have to be read.
        if (e.U(1) == 0) {
            const uint32_t flags = e.U(5);
            if (flags == 0) break;
            if (flags & 1) {
                const int n = int(e.U(5));
                // A move gives an absolute position, unlike the edges below, which add to the
                // current point.
                x = e.S(n), y = e.S(n);
                startX = x, startY = y, started = true;
                visit();
            }
            if (flags & 2) e.U(fillBits);
            if (flags & 4) e.U(fillBits);
            if (flags & 8) e.U(lineBits);
            if (flags & 16) return false;
            continue;
        }
        if (e.U(1) == 0) return false;  // curves are not ours
        // The width is stored less two, so the largest value, 15, means 17 bits.
        const int n = int(e.U(4)) + 2;
        s.edgeBits.push_back(n);
        // A set bit means a slanted edge with both distances. Otherwise one more bit picks
        // vertical, for 1, or horizontal, for 0, and a single distance follows.
        if (e.U(1)) {
            x += e.S(n), y += e.S(n);
        } else if (e.U(1)) {
            y += e.S(n);
        } else {
            x += e.S(n);
        }
        visit();
    }
    // The pen must be back at the start of the latest move; a shape that never moved counts as
    // open.
    s.closed = started && x == startX && y == startY;
    return e.Ok();
}

// The movie played frame by frame onto a white stage of its frame size, each frame as rows
// of R,G,B from the top.
struct SwfPlayback {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;
    std::map<int, SwfBitmap> bitmaps;
    std::map<int, SwfShape> shapes;
    std::map<int, int> maxDepthSeen;
};

inline SwfPlayback PlaySwf(const std::vector<uint8_t>& d) {
    SwfPlayback pb;
    const SwfMovieInfo m = WalkSwf(d);
    if (!m.ok) {
        pb.error = m.error;
        return pb;
    }
    // There are 20 twips to a pixel, so 600 twips are 30 pixels. The stage is taken to begin at 0.
    pb.width = int(m.xmax / 20), pb.height = int(m.ymax / 20);
    // The map's order by depth is the drawing order: an overlay at depth 1 is painted after the
    // picture at depth 0.
    std::map<int, int> stage;  // depth -> character
    for (const SwfTag& t : m.tags) {
        switch (t.code) {
            case 20:
            case 21:
            case 35:
            case 36: {
                SwfBitmap b;
                if (!DecodeSwfBitmap(d, t, b)) {
                    pb.error = "bitmap " + std::to_string(t.code);
                    return pb;
                }
                const int id = SwfU16(d, t.body);
                // Bitmaps and shapes share one range of ids, so both maps are searched.
                if (pb.bitmaps.count(id) || pb.shapes.count(id)) {
                    pb.error = "id used twice";
                    return pb;
                }
                pb.bitmaps[id] = std::move(b);
                break;
            }
            case 32: {
                SwfShape s;
                int id = 0;
                if (!ReadSwfShape(d, t, id, s) || !s.closed) {
                    pb.error = "shape";
                    return pb;
                }
                if (pb.bitmaps.count(id) || pb.shapes.count(id)) {
                    pb.error = "id used twice";
                    return pb;
                }
                pb.shapes[id] = s;
                break;
            }
            case 26: {
                const int flags = d[t.body];
                const int depth = SwfU16(d, t.body + 1);
                const int id = SwfU16(d, t.body + 3);
                const bool move = flags & 1;
                // Without the move flag a place needs a free depth. With it, the entry there is
                // replaced, and the assignment below serves both cases.
                if (stage.count(depth) && !move) {
                    pb.error = "place over an occupied depth";
                    return pb;
                }
                // Only shapes can be placed, so a bitmap shows through a shape that is filled with
                // it.
                if (!pb.shapes.count(id)) {
                    pb.error = "place of an unknown character";
                    return pb;
                }
                stage[depth] = id;
                break;
            }
            case 28: {
                const int depth = SwfU16(d, t.body);
                // erase returns the number of entries removed, so 0 means nothing was at that
                // depth.
                if (!stage.erase(depth)) {
                    pb.error = "remove of an empty depth";
                    return pb;
                }
                break;
            }
            case 1: {
                // Each frame is painted anew on white, while stage lives on between shows. A show
                // with no changes before it therefore repeats the previous picture.
                std::vector<uint8_t> px(size_t(pb.width) * pb.height * 3, 255);
                for (const auto& [depth, id] : stage) {
                    const SwfShape& s = pb.shapes[id];
                    // An id without a bitmap yields an empty 0 x 0 one here, whose pixels all fail
                    // the range test below, so nothing is drawn.
                    const SwfBitmap& b = pb.bitmaps[s.bitmapId];
                    for (int y = int(s.y0 / 20); y < int(s.y1 / 20); ++y)
                        for (int x = int(s.x0 / 20); x < int(s.x1 / 20); ++x) {
                            // The translation is where the bitmap's corner lies on the stage: with
                            // tx 200, stage column 12 takes bitmap column 12 - 10 = 2.
                            const int bx = x - int(s.tx / 20), by = y - int(s.ty / 20);
                            if (bx < 0 || by < 0 || bx >= b.w || by >= b.h) continue;
                            if (x < 0 || y < 0 || x >= pb.width || y >= pb.height) continue;
                            const uint8_t* c = &b.rgba[(size_t(by) * b.w + bx) * 4];
                            // Alpha acts as a switch: 0 leaves what lies below, and any other
                            // value copies the colour without blending.
                            if (c[3] == 0) continue;
                            std::memcpy(&px[(size_t(y) * pb.width + x) * 3], c, 3);
                        }
                }
                pb.frames.push_back(std::move(px));
                break;
            }
            default:
                break;
        }
    }
    // The header promises a number of frames, and the show tags must deliver exactly that many.
    if (int(pb.frames.size()) != m.frameCount) {
        pb.error = "frame count";
        return pb;
    }
    pb.ok = true;
    return pb;
}

}  // namespace animotra::test
