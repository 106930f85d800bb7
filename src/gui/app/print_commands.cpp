/*
 * Carries out the print commands: asks through a dialog, then composes the current frame and
 * paints it on the page. Register ties the command ids to the handlers, which reach the dialogs
 * through the two public hooks that the constructor fills with Qt's. The frame and canvas size are
 * fetched through callbacks at the moment of use, so nothing here holds on to a frame between
 * commands.
 */
#include "gui/app/print_commands.h"

#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <algorithm>

#include "gui/platform/command_ids.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/string_table.h"
#include "model/anim_frame.h"

namespace animotra::gui {

CPrintCommands::CPrintCommands(QWidget* parent, std::function<CAnimFrame*()> frame,
                               std::function<Size()> canvasSize)
    : m_parent(parent),
      m_frame(std::move(frame)),
      m_canvasSize(std::move(canvasSize)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    askPrint = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, m_parent);
        return dialog.exec() == QDialog::Accepted;
    };
    askPageSetup = [this](QPrinter& printer) {
        // The page set-up needs a printer of the system; printing to a file has none to set.
        if (printer.outputFormat() != QPrinter::NativeFormat) {
            AppMessageBox(IDS_NO_PRINTER, {}, QMessageBox::Information, QMessageBox::Ok, m_parent);
            return;
        }
        QPageSetupDialog dialog(&printer, m_parent);
        dialog.exec();
    };
}

void CPrintCommands::Register(CCommandTarget& target) {
    target.OnCommand(ID_FILE_PRINT, [this] { Print(); });
    target.OnUpdate(ID_FILE_PRINT, [this](CCmdUI& ui) {
        const Size s = m_canvasSize();
        ui.Enable(m_frame() != nullptr && s.cx > 0 && s.cy > 0);
    });
    target.OnCommand(ID_FILE_PRINT_SETUP, [this] { askPageSetup(*m_printer); });
    target.OnUpdate(ID_FILE_PRINT_SETUP, [](CCmdUI& ui) { ui.Enable(); });
}

bool CPrintCommands::Print() {
    CAnimFrame* frame = m_frame();
    if (!frame || !askPrint(*m_printer)) return false;
    // The dialog may have run events: the frame is looked up again.
    frame = m_frame();
    // The canvas size is also read after the dialog, so it belongs to the same moment as the
    // frame.
    return frame && PaintFrameOnPage(*m_printer, *frame, m_canvasSize());
}

bool PaintFrameOnPage(QPaintDevice& device, const CAnimFrame& frame, Size canvas) {
    ImagePtr picture = frame.RenderToDib(canvas.cx, canvas.cy);
    if (!picture) return false;
    const QImage image = DibToQImage(picture.get());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Ratio of the two resolutions: with 96 dpi on the screen and 1200 on the device the scale is
    // 12.5, so 100 picture pixels cover 1250 device pixels.
    double scale = device.logicalDpiX() / std::max(screenDpi, 1.0);
    const QSize natural = (QSizeF(image.size()) * scale).toSize();
    // The smaller of the two ratios shrinks both sides, which keeps the proportions: 10000 x 5000
    // on a 5000 x 5000 page gives 0.5 and 1, so the scale is halved.
    if (natural.width() > device.width() || natural.height() > device.height())
        scale *= std::min(double(device.width()) / natural.width(),
                          double(device.height()) / natural.height());
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Without smoothing, enlarged picture pixels keep hard edges instead of blurring into each
    // other.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size()) * scale), image);
    return painter.end();
}

}  // namespace animotra::gui
