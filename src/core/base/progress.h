// Progress of long operations. The operations run on the interface thread; the window side
// implements this to show a text and a bar in the status bar, repainting only the bar. No
// implementation may run a general event loop here, so no input can start a second operation
// inside the first.
#pragma once

#include <string>

namespace animotra {

class CProgressCallback {
public:
    virtual ~CProgressCallback() = default;
    // Shows the text and a bar of range 0..range at position start; start is kept as an offset
    // added to every later position.
    virtual void Begin(const std::string& text, int range, int start) {
        (void)text, (void)range, (void)start;
    }
    // Sets the position to range * fraction (fractions dropped) plus the start offset.
    virtual int Step(double fraction) {
        (void)fraction;
        return 0;
    }
    // Sets the bar's position directly (used by row-by-row conversions sharing one bar).
    virtual void SetPos(int position) { (void)position; }
    virtual void End() {}
};

// Sets the position of a progress bar, if there is one, and lets it repaint.
inline void PumpProgressMessage(CProgressCallback* progress, int position) {
    if (progress) progress->SetPos(position);
}

}  // namespace animotra
