// Small owner-drawn buttons: a push button that lights up under the pointer, two-state icon
// buttons (the nine canvas anchors, format and shape options), buttons that preview a fill,
// and a link label that sends a command.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace animotra::gui {

class CHoverButton : public QPushButton {
    Q_OBJECT
public:
    explicit CHoverButton(QWidget* parent = nullptr);
    bool IsHot() const { return m_bHot; }
    // With effects off the button neither lights up nor shows the hand cursor.
    void SetHoverEffects(bool on);
    bool HoverEffects() const { return m_bHoverEffects; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_bHot = false;
    bool m_bHoverEffects = true;
};

// A button that keeps a checked state the owner manages: groups of them act as radio buttons
// when the owner unchecks the previous one.
class CBitmapCheckButton : public CHoverButton {
    Q_OBJECT
public:
    explicit CBitmapCheckButton(QWidget* parent = nullptr) : CHoverButton(parent) {}
    void Toggle();
    void SetCheck(bool checked);
    bool GetCheck() const { return m_bChecked; }

protected:
    // Checked: highlight (light when disabled) in a sunken frame; else the face, with a
    // raised frame when raised is true.
    void PaintState(QPainter& p, bool raised);

private:
    bool m_bChecked = false;
};

// One of the nine anchors of the canvas-size grid, 0 top left to 8 bottom right: an arrow
// pointing to its side or corner, a square for the centre.
class CAnchorButton : public CBitmapCheckButton {
    Q_OBJECT
public:
    explicit CAnchorButton(int index, QWidget* parent = nullptr);
    int IconIndex() const { return m_nIndex; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nIndex;
};

// A two-state button with one icon of the shared option icons, framed only while hot.
class CIconToggleButton : public CBitmapCheckButton {
    Q_OBJECT
public:
    explicit CIconToggleButton(int index, QWidget* parent = nullptr);
    int IconIndex() const { return m_nIndex; }
    QSize sizeHint() const override { return {24, 23}; }
    // The option icon of an index: res/icons/option-NN.svg (16 x 15); null when none is drawn.
    static QIcon OptionIcon(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nIndex;
};

// Previews a fill: style 0 a solid colour, 1 to 5 the gradients 0 to 4 between two colours
// (colours as 0x00BBGGRR).
class CFillPreviewButton : public QPushButton {
    Q_OBJECT
public:
    explicit CFillPreviewButton(QWidget* parent = nullptr);
    void SetFill(int style, unsigned color1, unsigned color2, unsigned solid);
    int FillStyle() const { return m_nStyle; }
    // The preview of the fill at the given size, rows from the top.
    QImage PreviewImage(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the preview inset pixels inside the client rectangle.
    void PaintPreview(QPainter& p, int inset);

private:
    int m_nStyle = 0;
    unsigned m_color1 = 0;
    unsigned m_color2 = 0xFFFFFF;
    unsigned m_solid = 0;
};

class CHoverFillButton : public CFillPreviewButton {
    Q_OBJECT
public:
    explicit CHoverFillButton(QWidget* parent = nullptr) : CFillPreviewButton(parent) {}
    bool IsHot() const { return m_bHot; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bHot = false;
};

// A link label whose click sends its command id.
class CCommandHyperLink : public QLabel {
    Q_OBJECT
public:
    CCommandHyperLink(int commandId, const QString& text, QWidget* parent = nullptr);
    int CommandId() const { return m_nId; }

signals:
    void command(int id);

private:
    int m_nId;
};

}  // namespace animotra::gui
