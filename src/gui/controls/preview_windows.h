// Small windows that show a picture or a colour: a zoomable, scrolling image preview and a
// colour swatch that says "No Color" when it has none.
#pragma once

#include <QAbstractScrollArea>
#include <QWidget>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra::gui {

// The image size at a zoom: z > 0 enlarges z times, z < 0 shrinks by -z.
QSize ZoomedImageSize(QSize image, int zoom);

struct PreviewScrollLayout {
    bool horizontal = false;  // bar shown
    bool vertical = false;
    int hRange = 0;  // the bar's range is 0 to this (the zoomed width + 3), page hPage
    int hPage = 0;
    int vRange = 0;
    int vPage = 0;
};
// Which bars a preview of the zoomed size needs in a window of the given size (bars excluded),
// and their ranges and pages: a bar shows when the window is narrower (lower) than the picture
// plus its 2-pixel frame on both sides; a shown bar takes its extent from the other's page.
PreviewScrollLayout LayoutPreviewScrollBars(QSize zoomed, QSize window, int barExtent);

class CImagePreviewWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CImagePreviewWnd(QWidget* parent = nullptr);
    // Neither is owned. A mask (8-bit, or 1-bit, the picture's size) shows the picture only
    // where it is not 0, over a checkerboard.
    void SetImage(const Image* image, const Image* mask = nullptr);
    void SetZoom(int zoom);
    int Zoom() const { return m_nZoom; }
    virtual QSize GetImageSize() const;
    void UpdateScrollBars();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const Image* m_pImage = nullptr;
    const Image* m_pMask = nullptr;
    int m_nZoom = 1;
};

class CColorSwatchWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kNoColor = animotra::kNoColor;
    explicit CColorSwatchWnd(QWidget* parent = nullptr) : QWidget(parent) {}
    // 0x00BBGGRR, or none (IsNoColor).
    void SetColor(unsigned color);
    unsigned Color() const { return m_color; }
    QSize sizeHint() const override { return {64, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_color = kNoColor;
};

}  // namespace animotra::gui
