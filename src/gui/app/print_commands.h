// Print and Print Setup: the current frame on paper at its own size, through Qt's print
// dialogs. One printer is kept for the session, so the page set up is the one printed on.
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>

#include "gui/platform/command_router.h"
#include "raster/geometry.h"

class QWidget;

namespace animotra {
class CAnimFrame;
}

namespace animotra::gui {

class CPrintCommands {
public:
    // frame gives the frame to print, or null when there is none.
    CPrintCommands(QWidget* parent, std::function<CAnimFrame*()> frame,
                   std::function<Size()> canvasSize);
    void Register(CCommandTarget& target);

    // The print dialog; true to print. Tests answer it in place of the user.
    std::function<bool(QPrinter&)> askPrint;
    // The page set-up dialog.
    std::function<void(QPrinter&)> askPageSetup;

    QPrinter& Printer() { return *m_printer; }

private:
    bool Print();
    QWidget* m_parent;
    std::function<CAnimFrame*()> m_frame;
    std::function<Size()> m_canvasSize;
    std::unique_ptr<QPrinter> m_printer;
};

// Paints the frame composed at the canvas size onto the device at the top-left of its page,
// one picture pixel the size of one pixel of the screen, shrunk to fit a smaller page.
bool PaintFrameOnPage(QPaintDevice& device, const CAnimFrame& frame, Size canvas);

}  // namespace animotra::gui
