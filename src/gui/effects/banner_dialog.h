// The banner text dialog: the text with its style, fill, outline and shadow, the enter and exit
// effects, the banner area and the text's place, over a preview window that shows the current
// frame with the text and plays the generated banner. Add Banner Text shows it and inserts the
// frames after OK.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "effects/banner.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace animotra {
class CAnimotraDoc;
class CSettings;
class CTextShape;
}  // namespace animotra

namespace animotra::gui {

class CBannerEffectPage;
class CBannerOutlinePage;
class CCommandTarget;
class CRectPreviewWnd;
class CShadow2Page;
class CTextBannerPage;
class CZoomButtonBar;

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
