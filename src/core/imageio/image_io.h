// The image-file library: one pack describes a picture file (its format, path, canvas and a
// chain of frame blocks); LoadImageA fills a pack from a file, SaveImage writes one. Every
// codec reads outside bytes through the bounded reader and writes through a temporary file
// that replaces the target only when everything was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

enum ImageIOFormat : int {
    kFormatNone = 0,
    kFormatBMP = 1,
    kFormatCUR = 2,
    kFormatICO = 3,
    kFormatPCX = 4,
    kFormatGIF = 6,
    kFormatPNG = 7,
    kFormatTGA = 8,
    kFormatWMF = 9,
    kFormatEMF = 10,
    kFormatTIFF = 11,
    kFormatJPEG = 12,
    kFormatPSD = 13,
    kFormatANI = 14,
};

// 0 is success; every other value is a failure the caller reports as "could not load/save".
using ORVRESULT = int;
constexpr ORVRESULT ORV_OK = 0;
constexpr ORVRESULT ORV_ERR_OPEN = 1;         // the file could not be opened or created
constexpr ORVRESULT ORV_ERR_FORMAT = 2;       // not a file of the format, or damaged
constexpr ORVRESULT ORV_ERR_UNSUPPORTED = 3;  // a variant or format this library does not handle
constexpr ORVRESULT ORV_ERR_MEMORY = 4;       // larger than the memory budget allows
constexpr ORVRESULT ORV_ERR_WRITE = 5;        // writing, flushing or renaming failed
constexpr ORVRESULT ORV_ERR_PARAM = 6;        // the pack cannot be written in this format

// Progress reports of the library. Positions run over the range set with SetRange.
class COrvImageIOProgress {
public:
    virtual ~COrvImageIOProgress() = default;
    virtual void Begin() {}
    virtual void SetRange(int from, int to) { (void)from, (void)to; }
    virtual int GetPos() const { return m_nPos; }
    virtual void SetPos(int pos) { m_nPos = pos; }
    virtual void End() {}

protected:
    int m_nPos = 0;
};

// Output options of a GIF save.
struct COrvGifExportData {
    int isAnimation = 1;  // 0 for a still image: no loop block
    int loopCount = 0;    // 0 = forever
    int paletteSize = 256;
    // 1: the palette is written once as the global colour table; 0: no global table, and every
    // frame carries the palette as its own local table.
    int globalPalette = 1;
};

// One frame of a multi-image file. Images are held in their native depth; the mask, when
// present, is a 1-bit Image of the same size in which a set bit marks a transparent pixel.
class COrvSubImageBlock {
public:
    COrvSubImageBlock() = default;
    virtual ~COrvSubImageBlock() = default;
    COrvSubImageBlock(const COrvSubImageBlock&) = delete;
    COrvSubImageBlock& operator=(const COrvSubImageBlock&) = delete;

    // The picture to write: the owned one, else the borrowed one.
    const Image* GetImage() const { return image ? image.get() : borrowedImage; }
    const Image* GetMask() const { return mask ? mask.get() : borrowedMask; }

    int left = 0;  // for cursors: the hot spot
    int top = 0;
    uint8_t imageDescFlags = 0;    // GIF image-descriptor flags (0x40 interlaced)
    uint8_t graphicCtrlFlags = 0;  // GIF graphic-control flags (bits 2-4 disposal)
    int transparentIndex = -1;     // -1: none
    int delay = 0;                 // hundredths of a second
    std::string name;              // PSD layer name
    Point hotSpot;                 // cursor hot spot as read (left and top stay 0 on load)
    ImagePtr image;
    ImagePtr mask;
    // A caller that keeps its own bitmaps (the size estimate of the optimiser) lends them here;
    // the pack never frees them.
    const Image* borrowedImage = nullptr;
    const Image* borrowedMask = nullptr;
    COrvSubImageBlock* prev = nullptr;
    COrvSubImageBlock* next = nullptr;
};

// One layer of a PSD file. On load the two flag bytes of the block carry the same values
// (graphicCtrlFlags = transparency, imageDescFlags = visible) for readers of plain blocks.
class COrvPsdSubImgBlock : public COrvSubImageBlock {
public:
    void SetLayerName(const char* text, size_t length) { name.assign(text, length); }

    uint8_t transparency = 0;  // 0 opaque .. 255 invisible
    uint8_t visible = 1;
    Rect layerRect;
};

// A picture file: the pack is its own first block; further blocks hang from next.
class COrvImageInfoPack : public COrvSubImageBlock {
public:
    COrvImageInfoPack() = default;
    ~COrvImageInfoPack() override;

    // Links a block at the end of the chain; the pack owns it from then on.
    COrvSubImageBlock* AppendBlock(std::unique_ptr<COrvSubImageBlock> block);
    // Deletes every block after the pack itself.
    void DestroyBlocks();
    // Frees every Image still held by the pack and its blocks (borrowed ones are only dropped).
    void DestroyAllDibs();
    int BlockCount() const;

    ImageIOFormat format = kFormatNone;
    std::filesystem::path path;
    // JPEG quality 1..100, TIFF compression code, PSD 1 = load the layers, TGA 3 = RLE.
    int option = 0;
    COrvGifExportData* gifExportData = nullptr;  // for GIF saves
    int width = 0;                               // canvas
    int height = 0;                              // canvas
    int packTransparentIndex = -1;
    COLORREF backgroundColor = 0;
    int gifVersion = 0;  // 0 unknown, 1 "87a", else "89a"
    int frameCount = 0;
    int loopCount = -1;  // read from GIF files: -1 no loop block, 0 forever
    // Bits a pixel as the file stores them, when the reader gave a deeper picture (a 16-bit BMP
    // is read as 24 bits); 0: the picture's own depth.
    int fileBitCount = 0;
    // Colours of the table the file keeps for its first picture, when that is fewer than the
    // read picture's palette holds (a GIF table of 16 entries read into 8 bits); 0: as many.
    int fileColorCount = 0;
    // Pages of a multi-page file (1 for the first) that could not be decoded and were left
    // out of a load that still succeeded with the others.
    std::vector<int> unreadPages;
    // A multi-image file that breaks off (or is damaged) after some whole images still loads
    // with those: their number here, 0 when the file was read to its end.
    int cutOffAfterFrame = 0;
    // Decode only the first image (previews).
    bool firstImageOnly = false;
    // Upper bound of the pixel memory a load may allocate; a file that needs more is refused.
    uint64_t memoryBudget = uint64_t(3) << 30;
};

// Loads the pack's format from its path. On failure the pack holds no blocks or images.
ORVRESULT LoadImageA(COrvImageInfoPack* pack, COrvImageIOProgress* progress);
// The same from bytes already in memory (or any source); the path is not used.
ORVRESULT LoadImageFromSource(COrvImageInfoPack* pack, ByteSource& src,
                              COrvImageIOProgress* progress);
// Writes the pack's format to its path; the target is replaced only when all went well.
ORVRESULT SaveImage(COrvImageInfoPack* pack, COrvImageIOProgress* progress);
// The same into any sink.
ORVRESULT SaveImageToSink(COrvImageInfoPack* pack, ByteSink& sink, COrvImageIOProgress* progress);

class CCalcuGifModule {
public:
    // The exact size in bytes of the GIF file SaveImage would write for this pack; 0 when the
    // pack cannot be written.
    static uint64_t CalcuGifImgLength(COrvImageInfoPack* pack, COrvImageIOProgress* progress);
};

class CLoadPsdImgModule {
public:
    static bool IsPSDFileContainMultiLayers(const std::filesystem::path& path);
};

}  // namespace animotra
