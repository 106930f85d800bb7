// A colour button: it shows its colour and drops down the sixteen basic colours and "More...",
// which opens the colour dialog. Colours are 0x00BBGGRR.
#pragma once

#include <QToolButton>
#include <functional>
#include <optional>

namespace animotra::gui {

// The basic colours of every colour drop-down.
extern const unsigned kBasicColors[16];
// A square of the colour in a thin black frame.
QIcon SwatchIcon(unsigned color, QSize size);

class CColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit CColorButton(const QString& title, QWidget* parent = nullptr);
    // Shows the colour; emits nothing.
    void SetColor(unsigned color);
    unsigned Color() const { return m_color; }
    // What "More..." asks; by default the colour dialog. Nothing when cancelled.
    std::function<std::optional<unsigned>(unsigned current)> promptColor;

signals:
    // The user closed the drop-down with a colour (also the one already shown).
    void colorChosen(unsigned color);

private:
    void Choose(unsigned color);
    unsigned m_color = 0;
};

}  // namespace animotra::gui
