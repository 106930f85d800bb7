// The animation as a Flash movie: one movie frame per animation frame, each picture cropped to
// its opaque area, repeated pictures reduced to a frame step, and a frame stored only as the
// part that changed wherever that makes the file smaller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "files/swf_writer.h"
#include "raster/dib.h"

namespace animotra {

class CAnimation;
class CAnimFrame;
class CProgressCallback;

// One frame of the movie while it is being prepared. The picture is held in 24 bits so that
// pictures of different frames compare by colour; it is stored with a palette when it has at
// most 256 colours.
struct SwfFrameElement {
    const CAnimFrame* frame = nullptr;
    ImagePtr image;
    ImagePtr mask;  // set bit = transparent; none when opaque everywhere
    int x = 0;
    int y = 0;
    bool full = true;        // replaces the stage; otherwise an overlay on what is there
    bool duplicate = false;  // shows exactly what the frame before shows
};

struct SwfExportOptions {
    bool lossless = true;
    int jpegQuality = 90;
    int frameRate = 12;
};

// The picture in the form the movie stores: a palette picture of its exact colours when it has
// at most 256 of them, else 24 bits.
ImagePtr SwfStoredPicture(const Image* image);

// The passes of the export on their own, so they can be looked at one by one. Each reports its
// progress (0..100) through the optional bar.
bool BuildSwfElements(const CAnimation& animation, std::vector<SwfFrameElement>& elements,
                      CProgressCallback* progress);
bool CropSwfElements(const CAnimation& animation, std::vector<SwfFrameElement>& elements,
                     CProgressCallback* progress);
void MarkSwfDuplicates(std::vector<SwfFrameElement>& elements, CProgressCallback* progress);
void SplitSwfElements(std::vector<SwfFrameElement>& elements, const CSwfWriter& writer,
                      CProgressCallback* progress);
bool WriteSwfMovie(const CAnimation& animation, const std::vector<SwfFrameElement>& elements,
                   const CSwfWriter& writer, int frameRate, CSwfMovie& movie,
                   CProgressCallback* progress);

// Every pass in order into a movie in memory; false when a picture could not be made, cut or
// stored.
bool BuildSwfMovie(const CAnimation& animation, const SwfExportOptions& options, CSwfMovie& movie,
                   CProgressCallback* progress);

}  // namespace animotra
