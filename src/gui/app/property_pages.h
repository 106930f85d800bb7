// The Animation page (canvas size, loop, repeat count, comment, frame count, GIF version) and
// the Frame page (delay and interlacing of the frame made current last). Both are attached to
// the document and reload on its hints; loading never pushes an undo action, every user edit
// pushes one.
#pragma once

#include <QWidget>

#include "document/animotra_doc.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace animotra::gui {

class CCommandRouter;
class CIntegerEdit;

// An integer edit with its up and down arrows: the arrows step the value within the edit's
// range and report it as the edit reports a typed value.
class CSpinIntegerEdit : public QWidget {
    Q_OBJECT
public:
    CSpinIntegerEdit(int id, int minimum, int maximum, QWidget* parent = nullptr);
    CIntegerEdit* Edit() const { return m_edit; }
    // Shows the value; reports nothing.
    void SetValue(int value);
    int Value() const;
    void Clear();

signals:
    void valueChanged(int value);

private:
    void Step(int delta);
    CIntegerEdit* m_edit;
};

class CAnimationPropertiesPage : public QWidget, public CAttachDocPage {
    Q_OBJECT
public:
    explicit CAnimationPropertiesPage(QWidget* parent = nullptr);

    // The two resize buttons run the main window's commands.
    void SetCommandRouter(CCommandRouter* router);
    void UpdateControls();
    void OnUpdate(CAttachDocPage* sender, int hint, CAnimFrame* frame) override;

    QRadioButton* LoopForever() const { return m_loop; }
    QRadioButton* Repeat() const { return m_repeat; }
    CSpinIntegerEdit* RepeatCount() const { return m_repeatCount; }
    QPlainTextEdit* Comment() const { return m_comment; }
    QLabel* FrameCount() const { return m_frameCount; }
    QLabel* GifVersion() const { return m_gifVersion; }

private:
    void EnableRepeat(bool on);

    QLabel* m_width;
    QLabel* m_height;
    QToolButton* m_resizeAnimation;
    QToolButton* m_resizeCanvas;
    QRadioButton* m_loop;
    QRadioButton* m_repeat;
    CSpinIntegerEdit* m_repeatCount;
    QPlainTextEdit* m_comment;
    QLabel* m_frameCount;
    QLabel* m_gifVersion;
};

class CFramePropertiesPage : public QWidget, public CAttachDocPage {
    Q_OBJECT
public:
    explicit CFramePropertiesPage(QWidget* parent = nullptr);
    ~CFramePropertiesPage() override;

    // Shows the frame's values; a frame that is not in the animation (or none) leaves the
    // controls disabled.
    void SetFrame(CAnimFrame* frame);
    CAnimFrame* Frame() const { return m_frame.get(); }
    // Reads the shown frame again.
    void Reload() { Load(); }
    void OnUpdate(CAttachDocPage* sender, int hint, CAnimFrame* frame) override;

    QGroupBox* Group() const { return m_group; }
    CSpinIntegerEdit* Delay() const { return m_delay; }
    QCheckBox* Interlace() const { return m_interlace; }

private:
    void Load();

    RefPtr<CAnimFrame> m_frame;
    QGroupBox* m_group;
    CSpinIntegerEdit* m_delay;
    QCheckBox* m_interlace;
};

}  // namespace animotra::gui
