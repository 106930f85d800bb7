// Pixel processes: adjustments and filters that change a 32-bit Image in place, either whole
// (COrvObjImage::SinglePixelProcessProc) or inside a selection
// (COrvObjSelection::SinglePixelProcessProc).
//
// A process sees one pixel at a time through ProcessPixel (x, y from the top-left of the
// Image, px its four bytes B, G, R, A). Processes that need neighbours or the original
// picture derive from COrvPixelBackupProcess, which keeps a copy of the Image while the
// process runs; they compute from that copy, so inside a selection they read pixels outside
// it but write only inside. Colour filters work on alpha-premultiplied colour, so the colour
// of transparent pixels never bleeds into visible ones; every process leaves alpha as it is,
// except the transparency process (whose purpose is alpha) and the mirrors, which move whole
// pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "base/progress.h"
#include "raster/dib.h"
#include "raster/geometry.h"
#include "raster/obj_image.h"

namespace animotra {

class COrvObjSelection;

// Channel bit set of the channel-aware adjustments.
enum IMAGE_CHANNEL : int {
    CHANNEL_RED = 1,
    CHANNEL_GREEN = 2,
    CHANNEL_BLUE = 4,
    CHANNEL_RGB = 7,
};

class COrvPixelProcess {
public:
    enum ProcessType { kSinglePixel = 0, kNeighbourhood = 1 };

    virtual ~COrvPixelProcess() = default;
    // True when the process can run on the Image (an attached 32-bit Image).
    virtual bool ValidateColorBits(const COrvObjImage& image) const;
    // The same, and the selection has a region.
    virtual bool ValidateColorBits_Selection(const COrvObjImage& image,
                                             const COrvObjSelection& selection) const;
    virtual int QueryProcessType() const { return kSinglePixel; }
    // Called once before the first pixel; false stops the run (out of memory).
    virtual bool OnEnterProcess(COrvObjImage& image) {
        (void)image;
        return true;
    }
    virtual void ProcessPixel(int x, int y, uint8_t* px) = 0;
    // A pixel partly inside the selection: the processed value blended with the original by
    // level / 255, all four bytes.
    virtual void ProcessSelectedPixel(int x, int y, uint8_t* px, int level);
    // Every pixel, rows from the top. The caller begins and ends the progress; the process
    // steps it by the fraction of rows done.
    virtual bool ProcessWholeImage(COrvObjImage& image, CProgressCallback* progress);
    // The pixels of the Image (at imagePos on the canvas) whose selection level is not 0.
    virtual bool ProcessSelectionImage(COrvObjImage& image, const COrvObjSelection& selection,
                                       Point imagePos, CProgressCallback* progress);
    virtual void OnLeaveProcess(COrvObjImage& image) { (void)image; }
};

// Keeps a copy of the Image from OnEnterProcess to OnLeaveProcess, reachable through
// GetBackup().GetBits(x, y) with the same top-down rows as the Image.
class COrvPixelBackupProcess : public COrvPixelProcess {
public:
    int QueryProcessType() const override { return kNeighbourhood; }
    bool OnEnterProcess(COrvObjImage& image) override;
    void OnLeaveProcess(COrvObjImage& image) override;

protected:
    const COrvObjImage& GetBackup() const { return backup_; }

private:
    ImagePtr copy_;
    COrvObjImage backup_;
};

// c' = clamp(c + round((intensity - 100) * 255 / 100)) on the chosen channels; intensity 0..200,
// 100 changes nothing.
class COrvPixelBrightness : public COrvPixelProcess {
public:
    explicit COrvPixelBrightness(int intensity, int channels = CHANNEL_RGB);
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    uint8_t lut_[256];
    int channels_;
};

// c' = clamp(round(128 + (c - 128) * intensity / 100)) on the chosen channels; intensity
// 0..200, 100 changes nothing, 0 gives mid grey.
class COrvPixelContrast : public COrvPixelProcess {
public:
    explicit COrvPixelContrast(int intensity, int channels = CHANNEL_RGB);
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    uint8_t lut_[256];
    int channels_;
};

// In HSL: h' = h + (hue - 100) * 1.8 degrees, s' = clamp(s * saturation / 100, 0, 1);
// hue and saturation 0..200, 100 and 100 change nothing.
class COrvPixelHueSaturation : public COrvPixelProcess {
public:
    COrvPixelHueSaturation(int hue, int saturation);
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    double shift_;  // in sixths of the hue circle
    double factor_;
    bool identity_;
};

// r' = clamp(r + red), g' = clamp(g + green), b' = clamp(b + blue); each -255..255.
class COrvPixelAdjustRGB : public COrvPixelProcess {
public:
    COrvPixelAdjustRGB(int red, int green, int blue);
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    int delta_[3];  // B, G, R
};

// c' = 255 - c on the chosen channels.
class COrvPixelInvert : public COrvPixelProcess {
public:
    explicit COrvPixelInvert(int channels = CHANNEL_RGB) : channels_(channels) {}
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    int channels_;
};

// r' = g' = b' = (77 r + 150 g + 29 b + 128) >> 8 (the broadcast-video luma weights).
class COrvPixelGrayscale : public COrvPixelProcess {
public:
    void ProcessPixel(int x, int y, uint8_t* px) override;
};

// a' = round(a * (255 - value) / 255); value 0..255, 0 changes nothing, 255 erases.
class COrvPixelTransparency : public COrvPixelProcess {
public:
    explicit COrvPixelTransparency(int value);
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    int keep_;
};

// p'(x, y) = p(w - 1 - x, y): the whole pixel, alpha included.
class COrvPixelMirror : public COrvPixelBackupProcess {
public:
    void ProcessPixel(int x, int y, uint8_t* px) override;
};

// p'(x, y) = p(x, h - 1 - y): the whole pixel, alpha included.
class COrvPixelFlip : public COrvPixelBackupProcess {
public:
    void ProcessPixel(int x, int y, uint8_t* px) override;
};

// Base of the linear filters: the filter runs over premultiplied colour and alpha, and the
// pixel's colour becomes filtered colour / filtered alpha (the original colour where nothing
// visible is near); the pixel's own alpha is kept. Edges repeat the border pixels.
class COrvPixelLinearFilter : public COrvPixelBackupProcess {
public:
    bool OnEnterProcess(COrvObjImage& image) override;
    void OnLeaveProcess(COrvObjImage& image) override;
    void ProcessPixel(int x, int y, uint8_t* px) override;

protected:
    // Filters the planes in place: w * h pixels of four floats (premultiplied B, G, R and A).
    virtual void Filter(float* planes, int w, int h) = 0;
    // False filters straight colour with every pixel weighted alike.
    bool premultiplied_ = true;

private:
    std::vector<float> planes_;
    int width_ = 0;
};

// Mean of the (2 radius + 1)^2 box around each pixel; radius 1..32. With alphaWeighted the
// mean is taken over premultiplied colour (transparent pixels do not darken edges); without
// it over straight colour.
class COrvPixelBlurBox : public COrvPixelLinearFilter {
public:
    COrvPixelBlurBox(int radius, bool alphaWeighted = true);

protected:
    void Filter(float* planes, int w, int h) override;

private:
    int radius_;
};

// Gaussian of standard deviation sigmaX across and sigmaY down, as a recursive (IIR) filter:
// a third-order causal pass and an anti-causal pass per axis (Young and van Vliet), cost
// independent of sigma. Sigma below 0.5 on an axis leaves that axis alone.
class COrvPixelBlurGaussIIR : public COrvPixelLinearFilter {
public:
    COrvPixelBlurGaussIIR(double sigmaX, double sigmaY) : sigmaX_(sigmaX), sigmaY_(sigmaY) {}

protected:
    void Filter(float* planes, int w, int h) override;

private:
    double sigmaX_;
    double sigmaY_;
};

// p' = p + 2 (8 p - sum of the 8 neighbours) / strength: a Laplacian sharpen where the
// smaller strength is the stronger (2..22).
class COrvPixelSharp : public COrvPixelLinearFilter {
public:
    explicit COrvPixelSharp(int strength);

protected:
    void Filter(float* planes, int w, int h) override;

private:
    int strength_;
};

// Binomial kernel [1 2 1]/4 on each axis.
class COrvPixelGaussianBlur3x3 : public COrvPixelLinearFilter {
protected:
    void Filter(float* planes, int w, int h) override;
};

// Binomial kernel [1 4 6 4 1]/16 on each axis.
class COrvPixelGaussianBlur5x5 : public COrvPixelLinearFilter {
protected:
    void Filter(float* planes, int w, int h) override;
};

// Grey relief r' = g' = b' = clamp(128 + level * (Y(x + 1, y + 1) - Y(x - 1, y - 1)) / 2),
// Y the luma of the premultiplied colour, edges repeating the border; level 1..10.
class COrvPixelEmboss : public COrvPixelBackupProcess {
public:
    explicit COrvPixelEmboss(int level) : level_(level) {}
    void ProcessPixel(int x, int y, uint8_t* px) override;

private:
    int level_;
};

}  // namespace animotra
