/*
 * Turns one frame into one picture file and works out the names of numbered exports.
 * CAnimFrame::SaveToFile picks the format from the path's extension, has the matching builder fill
 * a COrvImageInfoPack, and passes the pack to SaveImage. Icons and cursors get a picture of at
 * most 8 bits with a mask, flat formats a single picture that may keep its transparency, and GIF
 * its own export data. The naming functions touch no files: ForceExportExtension splits the chosen
 * path and NumberedExportPath joins the parts again around a number.
 */
#include "files/frame_export.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "base/progress.h"
#include "base/settings.h"
#include "files/save_roads.h"
#include "model/animation.h"
#include "optimize/gif_export.h"
#include "optimize/optimize_messages.h"
#include "raster/dib_convert.h"
#include "raster/dib_trim.h"

namespace animotra {

namespace {

constexpr int kTiffDeflate = 32946;
constexpr int kTgaRunLength = 3;
constexpr int kPsdFlat = 1;

constexpr FrameExportFormat kFormats[] = {
    {1, 32955, kFormatGIF, ".gif", nullptr, 0, 0},
    {2, 32957, kFormatJPEG, ".jpg", ".jpeg", 0, 0},
    {3, 32959, kFormatPNG, ".png", nullptr, 0, 0},
    {4, 32961, kFormatPSD, ".psd", nullptr, 0, kPsdFlat},
    {5, 32963, kFormatBMP, ".bmp", ".dib", 0, 0},
    {6, 32965, kFormatPCX, ".pcx", nullptr, 0, 0},
    {7, 32968, kFormatTGA, ".tga", nullptr, 0, kTgaRunLength},
    // ".tif" is not taken as the format's: it becomes part of the name.
    {8, 32970, kFormatTIFF, ".tiff", nullptr, 0, kTiffDeflate},
    {9, 32971, kFormatICO, ".ico", nullptr, IDS_ICO_TOO_LARGE, 0},
    {10, 32973, kFormatCUR, ".cur", nullptr, IDS_CUR_TOO_LARGE, 0},
    {11, 32975, kFormatANI, ".ani", nullptr, IDS_ANI_TOO_LARGE, 0},
};

}  // namespace

// The result points into the static table, so it stays valid for the whole run and is not to be
// freed.
const FrameExportFormat* FindFrameExportFormat(int code) {
    for (const FrameExportFormat& f : kFormats)
        if (f.code == code) return &f;
    return nullptr;
}

// For JPEG, "walk.JPG" gives base "walk" and extension ".jpg". For GIF, "walk.png" gives base
// "walk.png" and extension ".gif", so the files become "walk.png01.gif" and so on.
ExportNames ForceExportExtension(const std::filesystem::path& path,
                                 const FrameExportFormat& format) {
    std::string name = path.filename().string();
    std::string ext;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        ext = name.substr(dot);
        name.erase(dot);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    ExportNames out;
    if (ext.empty() || ext == format.extension ||
        (format.alsoAccepted && ext == format.alsoAccepted)) {
        out.extension = ext.empty() ? format.extension : ext;
    } else {
        name += ext;
        out.extension = format.extension;
    }
    out.base = path.parent_path() / name;
    return out;
}

// The extra digit means that every number starts with at least one zero: 12 frames give width 3,
// and so 001 to 012.
int ExportNumberWidth(int count) {
    int digits = 1;
    for (int n = count; n >= 10; n /= 10) ++digits;
    return digits + 1;
}

// The number is appended to the last path component without a separator: base "walk", k = 7 and
// width 3 with ".gif" make "walk007.gif". A number longer than the width is kept whole.
std::filesystem::path NumberedExportPath(const ExportNames& names, int k, int width) {
    std::string number = std::to_string(k);
    if (int(number.size()) < width) number.insert(0, size_t(width) - number.size(), '0');
    std::filesystem::path p = names.base;
    p += number + names.extension;
    return p;
}

// On success the image has either a palette or 24 bits, and the mask may be null, which callers
// take as fully opaque. Callers that need a palette must test the bit depth themselves.
bool CAnimFrame::RenderPalettized(int width, int height, COLORREF matte, COLORREF key,
                                  ImagePtr& image, ImagePtr& mask,
                                  CProgressCallback* progress) const {
    image.reset();
    mask.reset();
    ImagePtr rgb;
    if (!RenderToRgbAndMask(width, height, matte, key, rgb, mask, progress)) return false;
    // Up to 256 colours become a palette picture indexed in order of first appearance; more
    // stay 24-bit for the caller to reduce.
    image = DibReduceToPalette(rgb.get());
    if (!image) image = std::move(rgb);
    return true;
}

// The pack is filled only after both parts exist, so a failure leaves it without a half-built
// icon.
bool CAnimFrame::BuildIconImage(COrvImageInfoPack& pack, COLORREF matte, int width,
                                int height) const {
    ImagePtr image, mask;
    if (!RenderPalettized(width, height, matte, 0, image, mask, nullptr)) return false;
    // An icon picture must be indexed here, so a frame with more than 256 colours is reduced, with
    // some loss of colour.
    if (image->biBitCount > 8) {
        image = DibTo8Bit(image.get(), 256, nullptr, 0);
        if (!image) return false;
    }
    if (!mask) {
        mask = OpaqueMask(width, height);
        if (!mask) return false;
    }
    pack.image = std::move(image);
    pack.mask = std::move(mask);
    return true;
}

// The picture put in the pack stays 32-bit only when transparency is wanted and some pixel needs
// it. Otherwise it is 24-bit or, with few enough colours, indexed.
bool CAnimFrame::MakeFlatImage(COrvImageInfoPack& pack, bool keepTransparency, int width,
                               int height, COLORREF background) const {
    ImagePtr image;
    if (keepTransparency) {
        image = RenderToDib(width, height);
        if (!image) return false;
        if (IsOpaqueDIB(image.get())) image = Dib32BitTo24Bit(image.get());
    } else {
        ImagePtr canvas = CreateSolidDIB(width, height, background, 255);
        if (!canvas) return false;
        Draw(canvas.get(), Point{0, 0}, 1);
        image = Dib32BitTo24Bit(canvas.get());
    }
    if (!image) return false;
    // A null result means that the picture could not be reduced; that is no error, and the 24-bit
    // one is kept.
    if (image->biBitCount == 24)
        if (ImagePtr palette = DibReduceToPalette(image.get())) image = std::move(palette);
    pack.image = std::move(image);
    return true;
}

bool CAnimFrame::SaveToFile(const std::filesystem::path& path, int option,
                            const CAnimation& animation, COLORREF flatBackground,
                            CProgressCallback* progress) {
    const int w = animation.m_nWidth, h = animation.m_nHeight;
    COrvImageInfoPack pack;
    // The pack holds a bare pointer to this data, so it has to live until SaveImage has returned.
    COrvGifExportData gifData;
    pack.path = path;
    pack.option = option;
    const std::string ext = UpperExtension(path);
    bool built = false;
    if (ext == "GIF") {
        pack.format = kFormatGIF;
        // GIF does not use the caller's option word; the settings travel in gifData instead.
        pack.option = 0;
        built = MakeGifFrameData(*this, pack, gifData, int(kSaveMatte), animation.m_clrBackground,
                                 w, h);
        pack.gifExportData = &gifData;
        pack.width = w, pack.height = h;
    } else if (ext == "ICO") {
        pack.format = kFormatICO;
        built = BuildIconImage(pack, kSaveMatte, w, h);
    } else if (ext == "CUR" || ext == "ANI") {
        pack.format = ext == "CUR" ? kFormatCUR : kFormatANI;
        // For cursors the option word carries the hot spot, packed into one number. It goes to
        // both the position and the hotSpot of the pack.
        const Point hot = HotSpotFromWord(uint32_t(option));
        pack.left = hot.x, pack.top = hot.y;
        pack.hotSpot = hot;
        if (ext == "ANI") pack.delay = m_nDelay;
        built = BuildIconImage(pack, kSaveMatte, w, h);
    } else if (ext == "BMP" || ext == "DIB" || ext == "PNG" || ext == "TGA" || ext == "TIF" ||
               ext == "TIFF" || ext == "PSD") {
        // TGA is tested before the first letter is, so a 'T' that gets that far can only be TIF or
        // TIFF. BMP and DIB fall through to the last case.
        pack.format = ext == "PNG"    ? kFormatPNG
                      : ext == "TGA"  ? kFormatTGA
                      : ext == "PSD"  ? kFormatPSD
                      : ext[0] == 'T' ? kFormatTIFF
                                      : kFormatBMP;
        built = MakeFlatImage(pack, true, w, h, flatBackground);
    } else if (ext == "JPG" || ext == "JPEG" || ext == "PCX") {
        pack.format = ext == "PCX" ? kFormatPCX : kFormatJPEG;
        built = MakeFlatImage(pack, false, w, h, flatBackground);
    }
    // An extension that no branch knows leaves built false and ends here too, before a progress
    // bar is shown.
    if (!built) return false;

    char caption[48];
    std::snprintf(caption, sizeof caption, "Saving frame #%d", animation.GetFrameIndex(this) + 1);
    CStatusImageIOProgress io(progress, caption);
    io.Begin();
    const bool saved = SaveImage(&pack, &io) == ORV_OK;
    io.End();
    pack.DestroyAllDibs();
    return saved;
}

}  // namespace animotra
