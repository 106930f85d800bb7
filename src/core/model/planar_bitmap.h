// The planar bitmap record in which the project file and the private clipboard format store
// pictures: int32 width and height, then the red, green, blue and alpha channels one after
// the other, each as height rows (top row first) of PackBits code with no row lengths.
//
// PackBits packets: a control byte c, then for c = 0..127 c + 1 literal bytes, for
// c = -1..-127 one byte repeated 1 - c times; c = -128 carries nothing and is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_stream.h"
#include "raster/dib.h"

namespace animotra {

// Writes the record of a 32-bit bottom-up picture and returns the bytes written: 8 plus the
// coded rows. Writes nothing and returns 0 for anything else (null, other depths, top-down
// rows, an unusable header); returns 0 also when the writer failed.
uint64_t WritePlanarDIB(LEWriter& out, const Image* img);

// Codes n samples, bitCount / 8 bytes apart from first, into out and returns the code's
// length. A literal packet ends on the first sample of a following run, so the code can take
// up to about 1.5 * n bytes: out must hold 2 * n bytes.
size_t PackBitsEncodeRow(const uint8_t* first, int bitCount, int n, uint8_t* out);

// Reads a record into a new 32-bit picture. Null when the size is not positive, is over the
// picture caps or cannot fit in the bytes left, or when a channel ends early; the reader is
// then marked failed. On success the stream stands just after the record's last byte.
ImagePtr ReadPlanarDIB(LEReader& in);
// Reads a record as ReadPlanarDIB does and by the same rules, but makes no picture: true with
// the record's size when ReadPlanarDIB would have given one (memory aside).
bool SkipPlanarDIB(LEReader& in, int32_t& width, int32_t& height);

// Decodes one channel section into byte `channel` of every pixel of img (rows from the top,
// samples biBitCount / 8 bytes apart). A packet running past a row's end is cut there and
// the next row starts with a new control byte. The stream is read in 1024-byte blocks, and
// what was read ahead is given back, so it stands just after the last byte used. False (and
// the reader marked failed) when the data ends before the last row.
bool DecodePackBitsChannel(LEReader& in, Image* img, int channel);

}  // namespace animotra
