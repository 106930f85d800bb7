/*
 * Builds the option page for one transition effect and provides the angle dial it uses. The
 * constructor wraps the effect's parameters and flags in get and set pairs and picks controls by
 * template id; the Add methods show the value from get and connect the user's changes to set. A
 * setter writes straight into the effect and returns true only if the value differed, and only
 * then is RestartPreview called. The page holds the effect by reference and keeps pointers to its
 * parameters, so both must stay in place while the page lives.
 */
#include "gui/effects/effect_option_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/transition_effect.h"

namespace animotra::gui {

// Angle picker.

CAngleWnd::CAngleWnd(QWidget* parent) : QWidget(parent) {
    setMinimumSize(56, 56);
    setCursor(Qt::PointingHandCursor);
}

// Emits nothing, unlike TrackTo, so the edit can set the dial without the change coming back to
// it.
void CAngleWnd::SetAngle(double degrees) {
    m_angle = degrees;
    update();
}

// Turns a pointer position into degrees anticlockwise from the right. Screen y grows downwards, so
// dy is flipped; straight below the centre atan2 gives -90, which becomes 270.
void CAngleWnd::TrackTo(QPointF pos) {
    const QPointF c = QRectF(rect()).center();
    const double dx = pos.x() - c.x(), dy = c.y() - pos.y();
    // The centre has no direction, so the last angle is kept.
    if (dx == 0 && dy == 0) return;
    double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (a < 0) a += 360;
    m_angle = a;
    update();
    emit angleChanged(a);
}

void CAngleWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) TrackTo(event->position());
}

void CAngleWnd::mouseMoveEvent(QMouseEvent* event) {
    // A move event's button() is NoButton, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton) TrackTo(event->position());
}

void CAngleWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rim is inset by 3 pixels, the radius of the dot drawn on it at the tip.
    const double r = std::min(width(), height()) / 2.0 - 3;
    const QPointF c = QRectF(rect()).center();
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(c, r, r);
    const double a = m_angle * std::numbers::pi / 180;
    const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(c, tip);
    p.setBrush(palette().color(QPalette::Highlight));
    p.drawEllipse(tip, 3, 3);
}

int RoundPickerAngle(double degrees) {
    // Rounding can reach 360: 359.6 becomes 360 and then 0, which fits the edit's range of 0 to
    // 359. The added 360 brings negative angles up, -90 to 270.
    const int a = int(std::floor(degrees + 0.5));
    return ((a % 360) + 360) % 360;
}

QString PageControlName(int id) {
    return QStringLiteral("EffectPage_%1").arg(id);
}

}  // namespace animotra::gui

namespace animotra {

using gui::CAngleWnd;
using gui::PageControlName;
using gui::RoundPickerAngle;

// The page.

int32_t* CEffectOptionsPage::Param(const char* name) const {
    // Names are compared by content and the first match wins. The result is null if no name
    // matches or the match has no value pointer; the accessors and Store allow for null.
    for (const EffectParam& p : m_effect.Params())
        if (std::strcmp(p.name, name) == 0) return p.value;
    return nullptr;
}

uint8_t* CEffectOptionsPage::ByteParam(const char* name) const {
    for (const EffectParam& p : m_effect.Params())
        if (std::strcmp(p.name, name) == 0) return p.byteValue;
    return nullptr;
}

namespace {

// Stores a value when it differs; true when it did.
template <class T>
bool Store(T* field, int value) {
    // Compared in the field's own type, as it would be stored. A null field counts as unchanged,
    // so a control for a missing parameter does nothing.
    if (!field || *field == T(value)) return false;
    *field = T(value);
    return true;
}

}  // namespace

// The item values serve as button ids, so the id the group reports goes to set as it is. If get
// returns a value that no item has, no radio starts checked.
void CEffectOptionsPage::AddRadios(const QString& title, std::initializer_list<RadioItem> items,
                                   std::function<int()> get, std::function<bool(int)> set) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    int k = 0;
    // Six items fill two rows of three, four fill two rows of two.
    const int columns = items.size() > 4 ? 3 : 2;
    for (const RadioItem& item : items) {
        auto* radio = new QRadioButton(tr(item.text), box);
        radio->setObjectName(PageControlName(item.id));
        group->addButton(radio, item.value);
        grid->addWidget(radio, k / columns, k % columns);
        radio->setChecked(get() == item.value);
        ++k;
    }
    // set returns false for the radio already chosen, so clicking that one again does not restart
    // the preview.
    connect(group, &QButtonGroup::idClicked, this, [this, set](int value) {
        if (set(value)) RestartPreview();
    });
    layout()->addWidget(box);
}

// Returns the spin box so that AddAnglePicker can attach to it. The slider only drives the spin
// box, and the spin box alone stores the value, so a change from either side is written once.
QSpinBox* CEffectOptionsPage::AddSliderEdit(const QString& title, int id, int min, int max,
                                            std::function<int()> get,
                                            std::function<bool(int)> set) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title, this));
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(PageControlName(id) + QStringLiteral("_slider"));
    slider->setRange(min, max);
    auto* edit = new QSpinBox(this);
    edit->setObjectName(PageControlName(id));
    edit->setRange(min, max);
    {
        const QSignalBlocker b1(slider), b2(edit);
        // Both clamp to the range, so a stored 3 in a range from 5 shows as 5. Nothing is
        // connected yet, and the field keeps 3 until the box changes.
        slider->setValue(get());
        edit->setValue(get());
    }
    connect(slider, &QSlider::valueChanged, edit, &QSpinBox::setValue);
    connect(edit, &QSpinBox::valueChanged, this, [this, slider, set](int v) {
        // Blocked so that moving the slider to match does not set the spin box again.
        const QSignalBlocker b(slider);
        slider->setValue(v);
        if (set(v)) RestartPreview();
    });
    row->addWidget(slider, 1);
    row->addWidget(edit);
    // The cast relies on the constructor having installed a QVBoxLayout first.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    return edit;
}

void CEffectOptionsPage::AddCheck(const QString& title, int id, std::function<bool()> get,
                                  std::function<bool(bool)> set) {
    auto* check = new QCheckBox(title, this);
    check->setObjectName(PageControlName(id));
    // Checked before the connection is made, as toggled also fires for setChecked and would call
    // set.
    check->setChecked(get());
    connect(check, &QCheckBox::toggled, this, [this, set](bool on) {
        if (set(on)) RestartPreview();
    });
    layout()->addWidget(check);
}

// The spin box is the one route to the stored angle: dial, buttons and slider all write to it, and
// it updates the dial.
void CEffectOptionsPage::AddAnglePicker(QSpinBox* edit, bool withButtons) {
    auto* picker = new CAngleWnd(this);
    picker->setObjectName(PageControlName(33031));
    picker->SetAngle(edit->value());
    auto* row = new QHBoxLayout;
    row->addWidget(picker);
    // The picker's drag writes the rounded angle into the edit, which stores it.
    connect(picker, &CAngleWnd::angleChanged, edit,
            [edit](double a) { edit->setValue(RoundPickerAngle(a)); });
    // After a drag this puts the dial on the whole degree, so 44.6 ends at 45 when the box
    // changes.
    connect(edit, &QSpinBox::valueChanged, picker, [picker](int v) { picker->SetAngle(v); });
    if (withButtons) {
        auto* buttons = new QGridLayout;
        const int ids[] = {33032, 33033, 33034, 33035};
        for (int k = 0; k < 4; ++k) {
            auto* b = new QPushButton(QStringLiteral("%1\u00B0").arg(90 * k), this);
            b->setObjectName(PageControlName(ids[k]));
            connect(b, &QPushButton::clicked, edit, [edit, k] { edit->setValue(90 * k); });
            buttons->addWidget(b, k / 2, k % 2);
        }
        row->addLayout(buttons);
    }
    // Inserted at the top, so the dial stands above the slider row added before it.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
}

namespace {

// One of the eight Row Spread pictures: the strips (rows or columns) with an arrow showing
// where they come from and a dot on the strip that starts first.
QIcon DirectionIcon(int direction) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The direction packs three choices: below 4 the strips are rows, else columns; 2, 3, 6 and 7
    // come from the right or bottom; odd numbers start with the last strip. So 7 is columns from
    // the bottom, last one first.
    const bool rows = direction < 4;
    const bool fromFar = direction == 2 || direction == 3 || direction == 6 || direction == 7;
    const bool lastFirst = direction % 2 == 1;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int k = 0; k < 4; ++k) {
        if (rows)
            p.drawLine(3, 4 + 4 * k, 17, 4 + 4 * k);
        else
            p.drawLine(4 + 4 * k, 3, 4 + 4 * k, 17);
    }
    p.setPen(QPen(QColor(0, 90, 200), 2));
    QPainterPath arrow;
    if (rows) {
        const double y = 10, from = fromFar ? 17 : 3, to = fromFar ? 6 : 14;
        arrow.moveTo(from, y);
        arrow.lineTo(to, y);
        // Each head stroke runs 3 pixels back towards the tail, so its sign follows the direction
        // of travel.
        arrow.moveTo(to + (fromFar ? 3 : -3), y - 3);
        arrow.lineTo(to, y);
        arrow.lineTo(to + (fromFar ? 3 : -3), y + 3);
    } else {
        const double x = 10, from = fromFar ? 17 : 3, to = fromFar ? 6 : 14;
        arrow.moveTo(x, from);
        arrow.lineTo(x, to);
        arrow.moveTo(x - 3, to + (fromFar ? 3 : -3));
        arrow.lineTo(x, to);
        arrow.lineTo(x + 3, to + (fromFar ? 3 : -3));
    }
    p.drawPath(arrow);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    // The last strip lies at 4 + 4 * 3 = 16 and the first at 4. The dot sits at the end the arrow
    // points to.
    const double edge = lastFirst ? 16 : 4;
    if (rows)
        p.drawEllipse(QPointF(fromFar ? 3 : 17, edge), 2, 2);
    else
        p.drawEllipse(QPointF(edge, fromFar ? 3 : 17), 2, 2);
    return QIcon(pm);
}

}  // namespace

void CEffectOptionsPage::AddDirectionButtons(std::function<int()> get,
                                             std::function<bool(int)> set) {
    auto* box = new QGroupBox(tr("Direction"), this);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    // k is the direction value, the button id and the icon number at once, so the order cannot
    // change on its own. Rows fill the first line, columns the second.
    for (int k = 0; k < 8; ++k) {
        auto* b = new QToolButton(box);
        b->setObjectName(PageControlName(1455 + k));
        b->setCheckable(true);
        b->setIcon(DirectionIcon(k));
        b->setIconSize(QSize(20, 20));
        b->setChecked(get() == k);
        group->addButton(b, k);
        grid->addWidget(b, k / 4, k % 4);
    }
    // An exclusive group keeps the pressed button pressed when it is clicked again, and a
    // second click on it changes nothing, so the preview goes on.
    connect(group, &QButtonGroup::idClicked, this, [this, set](int k) {
        if (set(k)) RestartPreview();
    });
    layout()->addWidget(box);
}

CEffectOptionsPage::CEffectOptionsPage(CTransitionEffect& effect, int templateId,
                                       std::function<void()> restart, QWidget* parent)
    : QWidget(parent), m_effect(effect), m_nTemplate(templateId), m_restart(std::move(restart)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    const auto intGet = [this](const char* name) {
        // The parameter is looked up once, when the accessor is made, and the pointer kept. A
        // missing one reads as 0.
        return [p = Param(name)] { return p ? *p : 0; };
    };
    const auto intSet = [this](const char* name) {
        return [p = Param(name)](int v) { return Store(p, v); };
    };
    const auto byteGet = [this](const char* name) {
        return [p = ByteParam(name)] { return p ? int(*p) : 0; };
    };
    const auto byteSet = [this](const char* name) {
        return [p = ByteParam(name)](int v) { return Store(p, v); };
    };
    const auto flagSet = [this](uint32_t flag) {
        return [this, flag](int on) {
            // An unchanged flag returns false, so the preview runs on.
            if (m_effect.Has(flag) == (on != 0)) return false;
            m_effect.Set(flag, on != 0);
            return true;
        };
    };
    // The ids in the cases name the controls through PageControlName and are not unique across
    // templates: 1222 is used by both Gate 3D and Bars Slide. An unknown template id gives a page
    // without controls.
    switch (templateId) {
        case 388: {  // Move Slider
            setObjectName(QStringLiteral("CMoveSliderOptionsPage"));
            QSpinBox* angle =
                AddSliderEdit(tr("Angle:"), 33030, 0, 359, intGet("angle"), intSet("angle"));
            // Needs the spin box just made, whose range of 0 to 359 matches what RoundPickerAngle
            // returns.
            AddAnglePicker(angle, true);
            break;
        }
        case 432:  // Gate 3D
            setObjectName(QStringLiteral("CGate3DOptionsPage"));
            AddRadios(tr("Hinge"),
                      {{1515, 0, QT_TR_NOOP("Left")},
                       {1539, 1, QT_TR_NOOP("Top")},
                       {1222, 2, QT_TR_NOOP("Right")},
                       {1223, 3, QT_TR_NOOP("Bottom")}},
                      intGet("mode"), intSet("mode"));
            break;
        case 434:  // Spin3D
            setObjectName(QStringLiteral("CFlipEffectOptionsPage"));
            // These radios switch a flag, not a parameter: 1 sets TF_SPIN_HORIZONTAL and 0 clears
            // it.
            AddRadios(
                tr("Push"),
                {{1528, 1, QT_TR_NOOP("Horizontal")}, {1529, 0, QT_TR_NOOP("Vertical")}},
                [this] { return m_effect.Has(TF_SPIN_HORIZONTAL) ? 1 : 0; },
                flagSet(TF_SPIN_HORIZONTAL));
            AddCheck(
                tr("Reverse"), 1530, [this] { return m_effect.Has(TF_SPIN_REVERSE); },
                flagSet(TF_SPIN_REVERSE));
            break;
        case 444:  // Rotate Rectangle
            setObjectName(QStringLiteral("CRotateEffectOptionsPage"));
            AddRadios(tr("Turn"),
                      {{1550, 1, QT_TR_NOOP("Anticlockwise")}, {1551, 0, QT_TR_NOOP("Clockwise")}},
                      byteGet("anticlockwise"), byteSet("anticlockwise"));
            break;
        case 433: {  // Lines Wipe
            setObjectName(QStringLiteral("CLineWipeOptionsPage"));
            QSpinBox* angle =
                AddSliderEdit(tr("Angle:"), 33030, 0, 359, intGet("angle"), intSet("angle"));
            AddAnglePicker(angle, false);
            AddSliderEdit(tr("Lines:"), 1451, 1, 100, intGet("multiplier"), intSet("multiplier"));
            break;
        }
        case 435:  // Arcs, Circles and Diamonds Wipe
            setObjectName(QStringLiteral("CArcsWipesOptionsPage"));
            AddSliderEdit(tr("Count:"), 1451, 1, 100, intGet("multiplier"), intSet("multiplier"));
            break;
        case 436:  // Clock Wipe
            setObjectName(QStringLiteral("CClockWipeOptionsPage"));
            AddSliderEdit(tr("Across:"), 1090, 1, 10, intGet("horizontal count"),
                          intSet("horizontal count"));
            AddSliderEdit(tr("Down:"), 1091, 1, 10, intGet("vertical count"),
                          intSet("vertical count"));
            // The byte accessors deal in int, so small lambdas turn the box's bool into 1 or 0 and
            // back.
            AddCheck(
                tr("Anticlockwise"), 1521, [g = byteGet("anticlockwise")] { return g() != 0; },
                [s = byteSet("anticlockwise")](bool on) { return s(on ? 1 : 0); });
            break;
        case 437:  // Mosaic
        case 438:  // Direction-Sense-Mosaic
            setObjectName(templateId == 437 ? QStringLiteral("CMosaicEffectOptionsPage")
                                            : QStringLiteral("CDirectionMosaicOptionsPage"));
            AddSliderEdit(tr("Block size:"), 1540, 5, 100, intGet("block size"),
                          intSet("block size"));
            // 438 shares the block size with 437 and adds the direction below it.
            if (templateId == 438)
                AddRadios(tr("Direction"),
                          {{1522, 0, QT_TR_NOOP("Left")},
                           {1523, 1, QT_TR_NOOP("Up")},
                           {1524, 2, QT_TR_NOOP("Right")},
                           {1525, 3, QT_TR_NOOP("Down")}},
                          intGet("direction"), intSet("direction"));
            break;
        case 439:  // Slide Roll
            setObjectName(QStringLiteral("CRollEffectOptionsPage"));
            AddRadios(tr("Roll"),
                      {{1542, 0, QT_TR_NOOP("Left to right")},
                       {1543, 1, QT_TR_NOOP("Top to bottom")},
                       {1544, 2, QT_TR_NOOP("Right to left")},
                       {1545, 3, QT_TR_NOOP("Bottom to top")}},
                      intGet("direction"), intSet("direction"));
            AddSliderEdit(tr("Radius %:"), 1546, 5, 50, intGet("radius"), intSet("radius"));
            break;
        case 440:  // Bars Slide
            setObjectName(QStringLiteral("CBarsSlideOptionsPage"));
            AddRadios(tr("Bars"),
                      {{1527, 1, QT_TR_NOOP("Horizontal")}, {1222, 0, QT_TR_NOOP("Vertical")}},
                      byteGet("horizontal"), byteSet("horizontal"));
            AddSliderEdit(tr("Bar %:"), 1090, 1, 50, intGet("unit"), intSet("unit"));
            break;
        case 441:  // Narrow Bars
            setObjectName(QStringLiteral("CNarrowBarsOptionsPage"));
            AddRadios(tr("Bars"),
                      {{1528, 0, QT_TR_NOOP("Random rows")},
                       {1529, 1, QT_TR_NOOP("Random columns")},
                       {1530, 2, QT_TR_NOOP("Left")},
                       {1532, 3, QT_TR_NOOP("Up")},
                       {1533, 4, QT_TR_NOOP("Right")},
                       {1531, 5, QT_TR_NOOP("Down")}},
                      intGet("direction"), intSet("direction"));
            break;
        case 442:  // Row Spread
            setObjectName(QStringLiteral("CRowSpreadOptionsPage"));
            AddDirectionButtons(intGet("direction"), intSet("direction"));
            AddSliderEdit(tr("Strip %:"), 1090, 1, 50, intGet("unit"), intSet("unit"));
            break;
        case 443:  // Blinds
            setObjectName(QStringLiteral("CBlindsEffectOptionPage"));
            AddRadios(tr("Slats"),
                      {{1548, 1, QT_TR_NOOP("Horizontal")}, {1549, 0, QT_TR_NOOP("Vertical")}},
                      byteGet("horizontal"), byteSet("horizontal"));
            AddSliderEdit(tr("Slat %:"), 1090, 5, 50, intGet("size"), intSet("size"));
            break;
        default:
            break;
    }
    // Takes up spare height so that the controls stay together at the top.
    layout->addStretch(1);
    adjustSize();
}

}  // namespace animotra
