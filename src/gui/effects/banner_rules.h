// The banner dialog's rules, without windows: the preview's one transform between window and
// canvas, its handles and dragging, the zoom steps, the text's centring, the scale ranges of
// the Text page and the preview clock.
#pragma once

#include "raster/geometry.h"

namespace animotra::gui {

// Where the zoomed canvas stands in the preview window: centred on each axis where it is
// smaller than the window, else scrolled. Painting, hit testing and dragging all go through
// this, so a handle is found where it is drawn.
struct PreviewTransform {
    int zoom = 1;  // 1 actual size, n >= 2 enlarged, n <= -2 reduced
    Point origin;  // the canvas's top-left in window pixels
    Size image;    // the zoomed canvas in window pixels

    static PreviewTransform Make(Size canvas, int zoom, Size window, Point scroll);
    int ToWindow(int v) const { return zoom >= 1 ? v * zoom : v / -zoom; }
    Point ToWindow(Point p) const { return {origin.x + ToWindow(p.x), origin.y + ToWindow(p.y)}; }
    // A movement in window pixels as canvas pixels.
    int ToCanvas(int d) const { return zoom >= 1 ? d / zoom : d * -zoom; }
};

// The handle under a window point: the corners and side middles 0-7 (top-left first, then
// clockwise), each within 3 pixels; 8 (move) inside an area that is not the whole canvas;
// else -1.
int BannerAreaHitTest(const PreviewTransform& t, const Rect& area, Size canvas, Point pt);
// The area after dragging a handle by a window-pixel movement from the saved area: the handle's
// edges move (8 moves all, held inside the canvas); crossed edges are swapped and the result is
// held within the canvas.
Rect DragBannerArea(const Rect& saved, int handle, Point movement, const PreviewTransform& t,
                    Size canvas);

// The preview's zoom after button 0 (in), 1 (out) or 2 (actual size): in doubles up to 16,
// out halves down to -8.
int BannerZoomStep(int zoom, int button);

// The text's top-left centred in the area.
Point CenterTextInArea(const Rect& area, int w, int h);

// The percentages the Text page offers for a side of the unscaled text: the scaled side stays
// between 1 and 2000 pixels, or the side itself where it is larger.
struct PercentRange {
    int low = 0, high = 0;
};
PercentRange ScalePercentRange(double side);

// The preview clock: the step shown waits the key frame delay when it is the key frame (the
// last enter frame, or the first frame without an enter run), else the frame delay; the wait
// is in hundredths of a second.
int BannerStepWait(int step, bool enterOn, int enterFrames, int keyDelay, int frameDelay);
// The step after `step` once its wait has passed since the last step, else step itself.
int NextBannerStep(int step, int count, long long elapsedMs, int wait);

}  // namespace animotra::gui
