// The option pages of the transition effects: small panels that the Effects page shows in its
// options area while their effect is chosen. Each control writes one parameter of the effect
// directly and restarts the preview, and only when the value really changed.
#pragma once

#include <QWidget>
#include <functional>

class QSpinBox;

namespace animotra {
class CTransitionEffect;
}

namespace animotra::gui {

// The angle picker: a dial that shows an angle (degrees, anticlockwise from pointing right) and
// lets the user drag it round.
class CAngleWnd : public QWidget {
    Q_OBJECT
public:
    explicit CAngleWnd(QWidget* parent = nullptr);
    double Angle() const { return m_angle; }
    void SetAngle(double degrees);
    QSize sizeHint() const override { return {64, 64}; }

signals:
    // Sent when the user moves the dial (not when the program sets it).
    void angleChanged(double degrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void TrackTo(QPointF pos);
    double m_angle = 0;
};

// The whole degrees a picker's angle stands for: rounded to the nearest, and 360 is 0.
int RoundPickerAngle(double degrees);

// Page controls are named "EffectPage_<id>", so they never meet the bar's own "EffectsBar_<id>".
QString PageControlName(int id);

}  // namespace animotra::gui

namespace animotra {

// The page class the effects know by name (they hold a pointer to their page while it shows).
class CEffectOptionsPage : public QWidget {
    Q_OBJECT
public:
    // restart is called after every change of a parameter.
    CEffectOptionsPage(CTransitionEffect& effect, int templateId, std::function<void()> restart,
                       QWidget* parent = nullptr);
    CTransitionEffect& Effect() const { return m_effect; }
    int TemplateId() const { return m_nTemplate; }

private:
    void RestartPreview() {
        if (m_restart) m_restart();
    }
    // Builders of the page's controls; each writes its value through set, which reports whether
    // the value changed.
    struct RadioItem {
        int id;
        int value;
        const char* text;
    };
    void AddRadios(const QString& title, std::initializer_list<RadioItem> items,
                   std::function<int()> get, std::function<bool(int)> set);
    QSpinBox* AddSliderEdit(const QString& title, int id, int min, int max,
                            std::function<int()> get, std::function<bool(int)> set);
    void AddCheck(const QString& title, int id, std::function<bool()> get,
                  std::function<bool(bool)> set);
    void AddAnglePicker(QSpinBox* edit, bool withButtons);
    void AddDirectionButtons(std::function<int()> get, std::function<bool(int)> set);
    // The named 32-bit parameter of the effect.
    int32_t* Param(const char* name) const;
    uint8_t* ByteParam(const char* name) const;

    CTransitionEffect& m_effect;
    int m_nTemplate;
    std::function<void()> m_restart;
};

}  // namespace animotra

namespace animotra::gui {
using animotra::CEffectOptionsPage;
}  // namespace animotra::gui
