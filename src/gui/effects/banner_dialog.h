// The banner text dialog: the text with its style, fill, outline and shadow, the enter and exit
// effects, the banner area and the text's place, over a preview window that shows the current
// frame with the text and plays the generated banner. Add Banner Text shows it and inserts the
// frames after OK.
#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "effects/banner.h"
#include "gui/effects/banner_rules.h"
#include "model/styled_text.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace animotra {
class CAnimotraDoc;
class CSettings;
class CTextShape;
}  // namespace animotra

namespace animotra::gui {

class CCommandTarget;
class CFillPreviewButton;
class CRichTextEdit;
class CXFontSizeComboBox;
class CZoomButtonBar;
class CBannerTextDialog;

// The preview window: the banner frame at a zoom over a checkerboard, the banner area with its
// eight handles, dragged and resized with the mouse.
class CRectPreviewWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CRectPreviewWnd(CBannerTextDialog& dialog, QWidget* parent);
    void SetCanvasSize(Size canvas);
    Size CanvasSize() const { return m_canvas; }
    void SetArea(const Rect& area);
    const Rect& Area() const { return m_area; }
    void SetZoom(int zoom);
    int Zoom() const { return m_nZoom; }
    void SetBannerFrame(const CBannerFrame* frame);
    const CBannerFrame* BannerFrame() const { return m_pFrame; }
    void SetAreaShown(bool shown);
    // Where the canvas stands in the window now.
    PreviewTransform Transform() const;
    int HitTest(QPoint pt) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    void UpdateCursor(int handle);

    CBannerTextDialog& m_dialog;
    Rect m_area;
    Rect m_saved;
    QPoint m_down;
    int m_nHandle = -1;
    Size m_canvas;
    bool m_bAreaShown = true;
    const CBannerFrame* m_pFrame = nullptr;
    int m_nZoom = 1;
};

class CTextBannerPage : public QWidget {
    Q_OBJECT
public:
    CTextBannerPage(CTextShape& shape, QWidget* parent);
    CRichTextEdit* Edit() const { return m_edit; }
    bool IsVertical() const;
    // Called after each rebuild of the text object.
    void UpdateScaleRanges();
    // Mirrors the selection's format into the buttons and boxes (the 500 ms timer's work).
    void MirrorSelection();

signals:
    void textChanged(bool refresh);

private:
    void ApplyEffects();
    void SetAlignment(int index);
    void ApplyFormat(const CharFormat& f);
    void ScaleChanged(bool width);

    CTextShape& m_shape;
    CRichTextEdit* m_edit = nullptr;
    QToolButton* m_effects[3] = {};  // bold, italic, outline
    QToolButton* m_align[3] = {};    // left, centre, right
    QFontComboBox* m_font = nullptr;
    CXFontSizeComboBox* m_size = nullptr;
    QSpinBox* m_lineSpacing = nullptr;
    QSpinBox* m_offset = nullptr;
    QSpinBox* m_spacing = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_keepRatio = nullptr;
    QCheckBox* m_vertical = nullptr;
    QTimer m_mirror;
};

class CBannerOutlinePage : public QWidget {
    Q_OBJECT
public:
    CBannerOutlinePage(CTextShape& shape, QWidget* parent);
    CFillPreviewButton* StyleButton(int style) const { return m_styles[style]; }
    void SetFirstColor(COLORREF c);
    void SetSecondColor(COLORREF c);
    void EnableOutlineControls();

signals:
    void textChanged(bool refresh);

private:
    void RefreshStyleButtons();

    CTextShape& m_shape;
    QCheckBox* m_outline = nullptr;
    QWidget* m_outlineControls = nullptr;
    QSpinBox* m_thickness = nullptr;
    QSpinBox* m_transparency = nullptr;
    QSpinBox* m_softening = nullptr;
    QPushButton* m_colors[3] = {};  // outline, first fill, second fill
    CFillPreviewButton* m_styles[6] = {};
};

class CShadow2Page : public QWidget {
    Q_OBJECT
public:
    explicit CShadow2Page(QWidget* parent);
    // Writes the page's shadow into the object and rebuilds (or drops) its shadow picture.
    void GetShadow(CFrameObject& object) const;
    bool IsShadowOn() const;
    int ShadowType() const { return m_nType; }
    void SetType(int type);
    void EnableControls(bool enable);

signals:
    void shadowChanged();

private:
    void ShowTypeControls();

    QCheckBox* m_check = nullptr;
    QToolButton* m_types[9] = {};
    QPushButton* m_color = nullptr;
    COLORREF m_crColor = 0x202020;
    QSpinBox *m_offsetX = nullptr, *m_offsetY = nullptr, *m_transparency = nullptr,
             *m_size = nullptr, *m_softening = nullptr, *m_skew = nullptr, *m_perspective = nullptr;
    QWidget* m_dropControls = nullptr;
    QWidget* m_castControls = nullptr;
    int m_nType = kShadowDownRight;
};

class CBannerEffectPage : public QWidget {
    Q_OBJECT
public:
    CBannerEffectPage(const CSettings& settings, QWidget* parent);
    void Fill(CBannerSettings& s) const;
    void Store(CSettings& settings) const;

    QCheckBox* m_enterOn = nullptr;
    QCheckBox* m_exitOn = nullptr;
    QComboBox* m_enterEffect = nullptr;
    QComboBox* m_exitEffect = nullptr;
    QSpinBox* m_enterFrames = nullptr;
    QSpinBox* m_exitFrames = nullptr;
    QSpinBox* m_keyDelay = nullptr;
    QSpinBox* m_frameDelay = nullptr;
};

class CBannerTextDialog : public QDialog {
    Q_OBJECT
public:
    CBannerTextDialog(CSettings& settings, QWidget* parent = nullptr);
    ~CBannerTextDialog() override;

    void SetBackgroundFrame(CAnimFrame* frame);
    CRectPreviewWnd* Preview() const { return m_preview; }
    CTextBannerPage* TextPage() const { return m_textPage; }
    CBannerOutlinePage* OutlinePage() const { return m_outlinePage; }
    CShadow2Page* ShadowPage() const { return m_shadowPage; }
    CBannerEffectPage* EffectPage() const { return m_effectPage; }
    QTabWidget* Tabs() const { return m_tabs; }
    CTextShape& Shape() const { return *m_shape; }
    CFrameObject* TextObject() const { return m_frame.m_layers[0].object.get(); }
    const CBannerFrame& OwnFrame() const { return m_frame; }
    CBannerFrameArray& Frames() { return m_frames; }
    const CBannerSettings& Settings() const { return m_settings; }
    bool IsPreviewing() const { return m_timer.isActive(); }
    int PreviewStep() const { return m_nStep; }
    // The preview clock's time now, in milliseconds.
    qint64 ClockNow() const { return m_clock.elapsed(); }

    void GatherSettings(CBannerSettings& s) const;
    // The area edits and the preview window show the rectangle, with each edit's range held
    // so that left <= right <= canvas width and top <= bottom <= canvas height.
    void SetBannerArea(const Rect& area);
    void CenterTextInArea();
    // Renders the text object again from the shape (refresh: the position and size show it).
    void RebuildText(bool refresh);
    void ApplyShadow();
    void ZoomBy(int button);
    // Button 3: starts the preview, or stops it when it runs.
    void OnPreview();
    // One tick of the preview clock at now (milliseconds).
    void OnTimerAt(qint64 now);
    void EnableControls(bool enable);
    // The area after a drag in the preview: shown in the edits, the text centred when asked.
    void AreaDragged(bool finished);

    // Both do nothing while the preview plays.
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QSpinBox* AreaEdit(int id, QWidget* parent);
    void AreaEdited();
    void PositionEdited();
    void ShowTextRect();

    CSettings& m_appSettings;
    RefPtr<CTextShape> m_shape;
    CBannerFrame m_frame;
    CBannerFrameArray m_frames;
    CBannerSettings m_settings;
    QSpinBox* m_area[4] = {};  // left, top, right, bottom
    QSpinBox* m_textX = nullptr;
    QSpinBox* m_textY = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QCheckBox* m_centre = nullptr;
    CRectPreviewWnd* m_preview = nullptr;
    CZoomButtonBar* m_zoomBar = nullptr;
    QTabWidget* m_tabs = nullptr;
    CTextBannerPage* m_textPage = nullptr;
    CBannerOutlinePage* m_outlinePage = nullptr;
    CShadow2Page* m_shadowPage = nullptr;
    CBannerEffectPage* m_effectPage = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    int m_nStep = 0;
    bool m_bEnabled = true;
};

// Shows the dialog and returns whether it ended with OK; tests put their own answer here.
using BannerDialogRunner = std::function<bool(CBannerTextDialog&)>;
void SetBannerDialogRunner(BannerDialogRunner runner);

// Add Banner Text: enabled while the Edit page shows.
void InstallBannerCommand(CCommandTarget& target, CAnimotraDoc& doc,
                          std::function<int()> workspaceMode, QWidget* parent);

}  // namespace animotra::gui
