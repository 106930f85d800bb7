/*
 * Applies pixel effects to a whole image or to the part of it under a selection mask. Two drivers
 * share one sequence: OnEnterProcess once, ProcessPixel for the pixels concerned, then
 * OnLeaveProcess. Simple adjustments work from the pixel's own bytes, while effects that look at
 * other pixels read an untouched backup taken on entry. The linear filters do all their work on
 * entry, in float planes, and ProcessPixel only converts the stored result back to bytes. Backup
 * and planes live in the effect object between entry and leave, so one object can handle only one
 * image at a time.
 */
#include "raster/pixel_process.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/parallel.h"
#include "raster/selection.h"

namespace animotra {
namespace {

uint8_t Clamp255(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}
// Rounds to nearest, halves away from zero, before clamping, so 254.6 gives 255 and -3.2 gives 0.
uint8_t Clamp255(double v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Channel bit of byte i of a B, G, R, A pixel.
constexpr int kChannelOfByte[3] = {CHANNEL_BLUE, CHANNEL_GREEN, CHANNEL_RED};

void StepRows(CProgressCallback* progress, int done, int total) {
    // done counts finished rows. Reporting goes out every 16 rows and again at the last one, so
    // the final step is 1.0 whatever the height.
    if (progress && total > 0 && (done % 16 == 0 || done == total))
        progress->Step(double(done) / total);
}

}  // namespace

bool COrvPixelProcess::ValidateColorBits(const COrvObjImage& image) const {
    return image.IsAttached() && image.GetWidth() > 0 && image.GetHeight() > 0;
}

bool COrvPixelProcess::ValidateColorBits_Selection(const COrvObjImage& image,
                                                   const COrvObjSelection& selection) const {
    return ValidateColorBits(image) && selection.HasRegion();
}

// Runs the effect on a copy, then moves the original towards the result by level / 255, alpha
// included. The rounding term takes the sign of the difference because integer division truncates
// towards zero: 100 towards 200 at level 128 gives 100 + 12927 / 255 = 150, and 200 towards 100
// gives 150 as well.
void COrvPixelProcess::ProcessSelectedPixel(int x, int y, uint8_t* px, int level) {
    uint8_t out[4];
    std::memcpy(out, px, 4);
    ProcessPixel(x, y, out);
    for (int i = 0; i < 4; ++i)
        px[i] = uint8_t(px[i] + ((out[i] - px[i]) * level + (out[i] >= px[i] ? 127 : -127)) / 255);
}

bool COrvPixelProcess::ProcessWholeImage(COrvObjImage& image, CProgressCallback* progress) {
    // OnLeaveProcess is not called after a failed entry, so an override that fails part way has to
    // release what it took itself.
    if (!OnEnterProcess(image)) return false;
    int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; ++y) {
        uint8_t* px = image.GetBits(0, y);
        for (int x = 0; x < w; ++x, px += 4) ProcessPixel(x, y, px);
        StepRows(progress, y + 1, h);
    }
    OnLeaveProcess(image);
    return true;
}

bool COrvPixelProcess::ProcessSelectionImage(COrvObjImage& image, const COrvObjSelection& selection,
                                             Point imagePos, CProgressCallback* progress) {
    // The loops run in canvas coordinates, where image and selection meet. Subtracting imagePos
    // gives the image pixel and subtracting the mask offset gives the mask pixel: with the image
    // at (10, 20), canvas point (15, 22) is image pixel (5, 2).
    Rect onCanvas{imagePos.x, imagePos.y, imagePos.x + image.GetWidth(),
                  imagePos.y + image.GetHeight()};
    Rect area = IntersectRects(onCanvas, selection.GetRect());
    // A selection that misses the image leaves it as it is; that is not a failure.
    if (area.IsEmpty()) return true;
    // Entered only once there is something to change, so a selection beside the image costs no
    // backup or filtering. The entry still prepares the full image, since effects may read pixels
    // outside the selection.
    if (!OnEnterProcess(image)) return false;
    const Image* mask = selection.GetMask();
    Point off = selection.GetOffset();
    for (int cy = area.top; cy < area.bottom; ++cy) {
        // The mask is indexed without further checks, so it has to cover the selection's
        // rectangle.
        const uint8_t* mrow = DibRow(mask, cy - off.y);
        int y = cy - imagePos.y;
        for (int cx = area.left; cx < area.right; ++cx) {
            int level = mrow[cx - off.x];
            if (!level) continue;
            int x = cx - imagePos.x;
            uint8_t* px = image.GetBits(x, y);
            if (level == 255)
                ProcessPixel(x, y, px);
            else
                ProcessSelectedPixel(x, y, px, level);
        }
        StepRows(progress, cy - area.top + 1, area.Height());
    }
    OnLeaveProcess(image);
    return true;
}

bool COrvPixelBackupProcess::OnEnterProcess(COrvObjImage& image) {
    // Effects write into the image while later pixels still need the old values, so those are read
    // from this copy.
    copy_ = DibCopy(image.GetImage());
    if (!copy_) return false;
    // backup_ is attached to the image that copy_ owns, so copy_ has to stay alive as long as the
    // attachment does.
    return backup_.Attach(copy_.get());
}

void COrvPixelBackupProcess::OnLeaveProcess(COrvObjImage& image) {
    (void)image;
    // Detach first, so that backup_ never refers to an image already freed.
    backup_.Detach();
    copy_.reset();
}

// --- Single-pixel adjustments ---------------------------------------------------------------

COrvPixelBrightness::COrvPixelBrightness(int intensity, int channels) : channels_(channels) {
    // Integer rounding, half away from zero: 2.55 has no exact binary form.
    int num = (std::clamp(intensity, 0, 200) - 100) * 255;
    // Intensity 110 gives num = 2550 and a delta of 26; intensity 90 gives -26. 100 is neutral.
    int delta = (num >= 0 ? num + 50 : num - 50) / 100;
    for (int c = 0; c < 256; ++c) lut_[c] = Clamp255(c + delta);
}

// The loop stops before byte 3, so alpha stays, as do channels whose bit is not set.
void COrvPixelBrightness::ProcessPixel(int, int, uint8_t* px) {
    for (int i = 0; i < 3; ++i)
        if (channels_ & kChannelOfByte[i]) px[i] = lut_[px[i]];
}

COrvPixelContrast::COrvPixelContrast(int intensity, int channels) : channels_(channels) {
    double k = std::clamp(intensity, 0, 200) / 100.0;
    // Distances from 128 are scaled by k. At intensity 200, k is 2 and level 100 becomes 72; at 0
    // all levels collapse to 128.
    for (int c = 0; c < 256; ++c) lut_[c] = Clamp255(128 + (c - 128) * k);
}

void COrvPixelContrast::ProcessPixel(int, int, uint8_t* px) {
    for (int i = 0; i < 3; ++i)
        if (channels_ & kChannelOfByte[i]) px[i] = lut_[px[i]];
}

COrvPixelHueSaturation::COrvPixelHueSaturation(int hue, int saturation) {
    hue = std::clamp(hue, 0, 200);
    saturation = std::clamp(saturation, 0, 200);
    // Maps 0..200 to a turn of -180..180 degrees, expressed in sixths of the circle: hue 150 is 90
    // degrees, or 1.5.
    shift_ = (hue - 100) * 1.8 / 60.0;
    factor_ = saturation / 100.0;
    identity_ = hue == 100 && saturation == 100;
}

void COrvPixelHueSaturation::ProcessPixel(int, int, uint8_t* px) {
    // Neutral settings skip the trip through floating point, leaving the bytes exactly as they
    // were.
    if (identity_) return;
    double r = px[2] / 255.0, g = px[1] / 255.0, b = px[0] / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, d = mx - mn;
    if (d <= 0) return;  // grey: no hue to turn, no saturation to scale
    // Neither divisor can be zero here: black and white both have d = 0 and have already returned.
    double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    double h;  // in sixths of the circle, 0..6
    // Exact comparison works because mx is a copy of one of the three values. In the red case (g -
    // b) / d can be negative, so 6 is added before fmod to land in 0..6.
    if (mx == r)
        h = std::fmod((g - b) / d + 6, 6);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // fmod keeps the sign of its first operand, and shift_ can be as low as -3; adding two full
    // turns keeps the sum positive without changing the angle.
    h = std::fmod(h + shift_ + 12, 6);
    s = std::clamp(s * factor_, 0.0, 1.0);
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    // One channel's level as a function of its angle: rising from p to q, holding q, falling back
    // to p, then holding p. The three channels use the same curve two sixths apart.
    auto channel = [&](double t) {
        t = std::fmod(t + 6, 6);
        if (t < 1) return p + (q - p) * t;
        if (t < 3) return q;
        if (t < 4) return p + (q - p) * (4 - t);
        return p;
    };
    // Pure red has h = 0, p = 0 and q = 1, giving red 1, green 0, blue 0. Turned by 180 degrees h
    // is 3, and the result is red 0, green 1, blue 1.
    px[2] = Clamp255(channel(h + 2) * 255);
    px[1] = Clamp255(channel(h) * 255);
    px[0] = Clamp255(channel(h - 2) * 255);
}

// Stored blue first, so that delta_[i] matches byte i of the pixel.
COrvPixelAdjustRGB::COrvPixelAdjustRGB(int red, int green, int blue)
    : delta_{std::clamp(blue, -255, 255), std::clamp(green, -255, 255),
             std::clamp(red, -255, 255)} {}

void COrvPixelAdjustRGB::ProcessPixel(int, int, uint8_t* px) {
    for (int i = 0; i < 3; ++i) px[i] = Clamp255(px[i] + delta_[i]);
}

void COrvPixelInvert::ProcessPixel(int, int, uint8_t* px) {
    for (int i = 0; i < 3; ++i)
        if (channels_ & kChannelOfByte[i]) px[i] = uint8_t(255 - px[i]);
}

void COrvPixelGrayscale::ProcessPixel(int, int, uint8_t* px) {
    // The weights add up to 256, so white stays 255 and the sum always fits a byte; 128 rounds the
    // shift.
    uint8_t y = uint8_t((77 * px[2] + 150 * px[1] + 29 * px[0] + 128) >> 8);
    px[0] = px[1] = px[2] = y;
}

COrvPixelTransparency::COrvPixelTransparency(int value) : keep_(255 - std::clamp(value, 0, 255)) {}

void COrvPixelTransparency::ProcessPixel(int, int, uint8_t* px) {
    // Scales the alpha already there instead of replacing it: a value of 55 keeps 200 / 255,
    // turning alpha 128 into 100, and transparent pixels stay transparent.
    px[3] = uint8_t((px[3] * keep_ + 127) / 255);
}

// --- Moving pixels --------------------------------------------------------------------------

void COrvPixelMirror::ProcessPixel(int x, int y, uint8_t* px) {
    // Has to read the backup: past the middle of the row, the source pixels in the image have
    // already been overwritten.
    std::memcpy(px, GetBackup().GetBits(GetBackup().GetWidth() - 1 - x, y), 4);
}

void COrvPixelFlip::ProcessPixel(int x, int y, uint8_t* px) {
    std::memcpy(px, GetBackup().GetBits(x, GetBackup().GetHeight() - 1 - y), 4);
}

// --- Linear filters -------------------------------------------------------------------------

bool COrvPixelLinearFilter::OnEnterProcess(COrvObjImage& image) {
    if (!COrvPixelBackupProcess::OnEnterProcess(image)) return false;
    int w = image.GetWidth(), h = image.GetHeight();
    try {
        planes_.assign(size_t(w) * size_t(h) * 4, 0.0f);
    } catch (const std::bad_alloc&) {
        // The driver will not call OnLeaveProcess after this failure, so the backup is released
        // here.
        COrvPixelBackupProcess::OnLeaveProcess(image);
        return false;
    }
    width_ = w;
    float* p = planes_.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = GetBackup().GetBits(0, y);
        for (int x = 0; x < w; ++x, s += 4, p += 4) {
            // With premultiplied_ set, colours are weighted by alpha, so hidden colours of
            // transparent pixels do not bleed into their neighbours. Otherwise the weight is a
            // constant 255 and colours enter the planes unchanged.
            float a = premultiplied_ ? s[3] : 255.0f;
            for (int i = 0; i < 3; ++i) p[i] = s[i] * a / 255.0f;
            p[3] = a;
        }
    }
    Filter(planes_.data(), w, h);
    return true;
}

void COrvPixelLinearFilter::OnLeaveProcess(COrvObjImage& image) {
    // clear alone would keep the capacity; shrink_to_fit asks for the memory to be given back too.
    planes_.clear();
    planes_.shrink_to_fit();
    COrvPixelBackupProcess::OnLeaveProcess(image);
}

void COrvPixelLinearFilter::ProcessPixel(int x, int y, uint8_t* px) {
    const float* p = &planes_[(size_t(y) * width_ + x) * 4];
    // Under half a level of visible coverage nearby the ratio means nothing; keep the colour.
    if (p[3] < 0.5f) return;
    // Divides the alpha weight out again. Averaging an opaque 200 with a transparent pixel gives
    // colour 100 and alpha 127.5, which comes back as 200. The image's own alpha is not written.
    for (int i = 0; i < 3; ++i) px[i] = Clamp255(double(p[i]) * 255.0 / p[3]);
}

namespace {

// Runs fn over every row (stride 4 floats per pixel) and then every column of the planes,
// handing it a contiguous line of n pixels.
template <class Fn>
void ForEachLine(float* planes, int w, int h, bool rows, Fn&& fn) {
    // Lines are independent, so they are shared out over a few threads in runs of lines; fn
    // keeps no state between lines.
    const int lines = rows ? h : w;
    const int chunks = std::min(lines, WorkerThreads() * 4);
    ParallelFor(chunks, WorkerThreads(), [&](int chunk) {
        // One chunk's end is the next one's start, so no line is missed or done twice: 10 lines in
        // 4 chunks split at 0, 2, 5, 7, 10. The 64-bit product avoids overflow.
        const int first = int(int64_t(lines) * chunk / chunks);
        const int last = int(int64_t(lines) * (chunk + 1) / chunks);
        if (rows) {
            for (int y = first; y < last; ++y) fn(planes + size_t(y) * w * 4, w);
            return;
        }
        // Columns are gathered into a buffer local to the chunk, so threads share no scratch
        // memory, and are written back after fn.
        std::vector<float> line(size_t(h) * 4);
        for (int x = first; x < last; ++x) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&line[size_t(y) * 4], planes + (size_t(y) * w + x) * 4,
                            4 * sizeof(float));
            fn(line.data(), h);
            for (int y = 0; y < h; ++y)
                std::memcpy(planes + (size_t(y) * w + x) * 4, &line[size_t(y) * 4],
                            4 * sizeof(float));
        }
    });
}

// A symmetric kernel of taps k[-r..r] (given from the centre outward) along each line, edges
// repeating the border pixel.
void SymmetricPass(float* line, int n, const float* k, int r, std::vector<float>& tmp) {
    // The line is overwritten as the loop advances, so the taps read from this copy.
    tmp.assign(line, line + size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        float acc[4];
        for (int c = 0; c < 4; ++c) acc[c] = k[0] * tmp[size_t(i) * 4 + c];
        for (int t = 1; t <= r; ++t) {
            const float* a = &tmp[size_t(std::max(i - t, 0)) * 4];
            const float* b = &tmp[size_t(std::min(i + t, n - 1)) * 4];
            for (int c = 0; c < 4; ++c) acc[c] += k[t] * (a[c] + b[c]);
        }
        for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = acc[c];
    }
}

void SeparableKernel(float* planes, int w, int h, const float* k, int r) {
    for (bool rows : {true, false})
        ForEachLine(planes, w, h, rows, [&](float* line, int n) {
            // Declared inside the lambda because several threads run it at once.
            std::vector<float> tmp;
            SymmetricPass(line, n, k, r, tmp);
        });
}

// Box mean of width 2r + 1 by a running sum, edges repeating the border pixel.
void BoxPass(float* line, int n, int r, std::vector<double>& prefix) {
    // Prefix sums over the line extended by r repeated pixels at each end.
    int m = n + 2 * r;
    // Holds m + 1 sums, the first being zero, so a window's total is the difference of two
    // entries. Doubles limit the rounding error of long sums.
    prefix.assign(size_t(m + 1) * 4, 0.0);
    for (int j = 0; j < m; ++j) {
        const float* s = line + size_t(std::clamp(j - r, 0, n - 1)) * 4;
        for (int c = 0; c < 4; ++c)
            prefix[size_t(j + 1) * 4 + c] = prefix[size_t(j) * 4 + c] + s[c];
    }
    // Pixel i sits at i + r in the extended line, so its window is i..i + 2r. For pixels a, b, c
    // and r = 1 the first result is (a + a + b) / 3. The cost per pixel does not depend on r.
    double inv = 1.0 / (2 * r + 1);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            line[size_t(i) * 4 + c] =
                float((prefix[size_t(i + 2 * r + 1) * 4 + c] - prefix[size_t(i) * 4 + c]) * inv);
}

// One axis of the recursive Gaussian (Young and van Vliet): a causal and an anti-causal
// third-order pass, each started in the steady state of the border pixel.
void GaussIIRPass(float* line, int n, double sigma) {
    double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330
                            : 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma);
    double q2 = q * q, q3 = q2 * q;
    double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    double b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
    double b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
    double b3 = 0.422205 * q3 / b0;
    // Makes the weights of input and feedback add up to 1, so flat areas keep their level.
    double B = 1 - (b1 + b2 + b3);
    for (int c = 0; c < 4; ++c) {
        double w1 = line[c], w2 = w1, w3 = w1;
        for (int i = 0; i < n; ++i) {
            double v = B * line[size_t(i) * 4 + c] + b1 * w1 + b2 * w2 + b3 * w3;
            line[size_t(i) * 4 + c] = float(v);
            w3 = w2;
            w2 = w1;
            w1 = v;
        }
        // The backward pass filters the forward pass's output in place, starting from its last
        // value.
        double y1 = line[size_t(n - 1) * 4 + c], y2 = y1, y3 = y1;
        for (int i = n - 1; i >= 0; --i) {
            double v = B * line[size_t(i) * 4 + c] + b1 * y1 + b2 * y2 + b3 * y3;
            line[size_t(i) * 4 + c] = float(v);
            y3 = y2;
            y2 = y1;
            y1 = v;
        }
    }
}

}  // namespace

COrvPixelBlurBox::COrvPixelBlurBox(int radius, bool alphaWeighted)
    : radius_(std::clamp(radius, 1, 32)) {
    // Set here because OnEnterProcess consults it before Filter runs.
    premultiplied_ = alphaWeighted;
}

void COrvPixelBlurBox::Filter(float* planes, int w, int h) {
    for (bool rows : {true, false})
        ForEachLine(planes, w, h, rows, [&](float* line, int n) {
            std::vector<double> prefix;
            BoxPass(line, n, radius_, prefix);
        });
}

void COrvPixelBlurGaussIIR::Filter(float* planes, int w, int h) {
    // An axis with a sigma below 0.5 is left unfiltered; the two axes are independent.
    if (sigmaX_ >= 0.5)
        ForEachLine(planes, w, h, true,
                    [&](float* line, int n) { GaussIIRPass(line, n, sigmaX_); });
    if (sigmaY_ >= 0.5)
        ForEachLine(planes, w, h, false,
                    [&](float* line, int n) { GaussIIRPass(line, n, sigmaY_); });
}

// The lower limit of 1 also protects the division in Filter. A higher strength value sharpens
// less, since the amount is 2 / strength.
COrvPixelSharp::COrvPixelSharp(int strength) : strength_(std::clamp(strength, 1, 100)) {}

void COrvPixelSharp::Filter(float* planes, int w, int h) {
    // Neighbours have to be the unsharpened values, and planes is overwritten as the loop goes.
    std::vector<float> src(planes, planes + size_t(w) * h * 4);
    float amount = 2.0f / float(strength_);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* out = planes + (size_t(y) * w + x) * 4;
            const float* centre = &src[(size_t(y) * w + x) * 4];
            float sum[4] = {0, 0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy) {
                int yy = std::clamp(y + dy, 0, h - 1);
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dy) continue;
                    const float* n = &src[(size_t(yy) * w + std::clamp(x + dx, 0, w - 1)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += n[c];
                }
            }
            // Adds the centre's difference from its eight neighbours. With centre 110, neighbours
            // 100 and strength 20 the result is 110 + 0.1 * 80 = 118; a flat area is unchanged.
            for (int c = 0; c < 4; ++c) out[c] = centre[c] + amount * (8 * centre[c] - sum[c]);
        }
    }
}

void COrvPixelGaussianBlur3x3::Filter(float* planes, int w, int h) {
    // Centre first, then one side: 0.5 + 2 * 0.25 = 1, so overall brightness is kept.
    static const float k[2] = {0.5f, 0.25f};
    SeparableKernel(planes, w, h, k, 1);
}

void COrvPixelGaussianBlur5x5::Filter(float* planes, int w, int h) {
    // Also sums to 1: 6/16 + 2 * (4/16 + 1/16).
    static const float k[3] = {6 / 16.0f, 4 / 16.0f, 1 / 16.0f};
    SeparableKernel(planes, w, h, k, 2);
}

// --- Emboss ---------------------------------------------------------------------------------

void COrvPixelEmboss::ProcessPixel(int x, int y, uint8_t* px) {
    const COrvObjImage& b = GetBackup();
    // Brightness weighted by alpha, so transparent pixels count as black. Coordinates past the
    // border repeat the edge pixel.
    auto luma = [&](int xx, int yy) {
        const uint8_t* s =
            b.GetBits(std::clamp(xx, 0, b.GetWidth() - 1), std::clamp(yy, 0, b.GetHeight() - 1));
        return (77 * s[2] + 150 * s[1] + 29 * s[0]) / 256.0 * s[3] / 255.0;
    };
    // Flat areas come out as mid-grey 128, and slopes along the diagonal lighten or darken it: at
    // level 1, lumas of 100 and 60 give 148. Alpha stays as it was.
    double v = 128 + level_ * (luma(x + 1, y + 1) - luma(x - 1, y - 1)) / 2;
    px[0] = px[1] = px[2] = Clamp255(v);
}

}  // namespace animotra
