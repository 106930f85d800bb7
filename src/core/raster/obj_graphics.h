// An image placed on the canvas with a placement transparency, and the cut-outs of such images
// by a pixel selection (copying part of an object, cropping an object to the selection).
#pragma once

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class COrvObjSelection;

class COrvObjGraphics {
public:
    COrvObjGraphics() = default;
    // Borrows a 32-bit image placed at position with transparency 0 (opaque) to 255.
    COrvObjGraphics(const Image* image, Point position, int transparency)
        : image_(image), position_(position), transparency_(transparency) {}
    COrvObjGraphics(const COrvObjGraphics&) = delete;
    COrvObjGraphics& operator=(const COrvObjGraphics&) = delete;

    const Image* GetImage() const { return image_; }
    Point GetPosition() const { return position_; }
    int GetTransparency() const { return transparency_; }
    // The image that a cut-out made; the caller owns it afterwards.
    ImagePtr TakeImage();

    // The part of the image inside the selection, as a new image covering the overlap of the
    // image and the selection's bounding box, each pixel's alpha scaled by its selection
    // level (unselected pixels become fully transparent). The result
    // keeps this graphics' transparency and gets the new image's canvas position. Zero when
    // the selection has no region, the image is not 32-bit, the two do not overlap (nothing
    // would be copied) or memory runs out; the result is then left alone.
    int CropSelection(const COrvObjSelection& selection, COrvObjGraphics& result) const;
    // This graphics (drawn first, with its transparency) and top (drawn over it, with its own)
    // flattened into one image and cut out by the selection as above. The transparencies are
    // in the pixels of the result, whose own transparency is 0. Zero on the same failures.
    int CombineSelection(const COrvObjGraphics& top, const COrvObjSelection& selection,
                         COrvObjGraphics& result) const;

private:
    const Image* image_ = nullptr;
    ImagePtr owned_;
    Point position_;
    int transparency_ = 0;
};

}  // namespace animotra
