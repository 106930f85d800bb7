#include "gui/effects/banner_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "actions/banner_frames.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/controls/font_size_combo.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/platform/command_router.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/string_table.h"
#include "model/text_shape.h"
#include "raster/compositing.h"

namespace animotra::gui {

namespace {

BannerDialogRunner& Runner() {
    static BannerDialogRunner runner;
    return runner;
}

QSpinBox* Spin(QWidget* parent, int id, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QStringLiteral("Banner_%1").arg(id));
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QToolButton* ToggleButton(QWidget* parent, int id, const QIcon& icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("Banner_%1").arg(id));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setToolTip(tip);
    return b;
}

QIcon Swatch(COLORREF c) {
    QPixmap pm(16, 16);
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return QIcon(pm);
}

// A colour button with a "More..." choice; set is told the colour the user picked.
QPushButton* ColorButton(QWidget* parent, int id, COLORREF color,
                         std::function<void(COLORREF)> set) {
    auto* b = new QPushButton(QObject::tr("More..."), parent);
    b->setObjectName(QStringLiteral("Banner_%1").arg(id));
    b->setIcon(Swatch(color));
    b->setProperty("colorref", uint(color));
    QObject::connect(b, &QPushButton::clicked, parent, [b, parent, set] {
        const COLORREF old = b->property("colorref").toUInt();
        const QColor c =
            QColorDialog::getColor(QColor(GetRValue(old), GetGValue(old), GetBValue(old)), parent);
        if (!c.isValid()) return;
        const COLORREF chosen = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        b->setIcon(Swatch(chosen));
        b->setProperty("colorref", uint(chosen));
        set(chosen);
    });
    return b;
}

void Signalless(QSpinBox* s, int v) {
    QSignalBlocker block(s);
    s->setValue(v);
}

}  // namespace

void SetBannerDialogRunner(BannerDialogRunner runner) {
    Runner() = std::move(runner);
}

// The preview window.

CRectPreviewWnd::CRectPreviewWnd(CBannerTextDialog& dialog, QWidget* parent)
    : QAbstractScrollArea(parent), m_dialog(dialog) {
    setObjectName(QStringLiteral("Banner_1014"));
    setMinimumSize(320, 140);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CRectPreviewWnd::SetCanvasSize(Size canvas) {
    m_canvas = canvas;
    UpdateScrollBars();
    viewport()->update();
}

void CRectPreviewWnd::SetArea(const Rect& area) {
    m_area = area;
    viewport()->update();
}

void CRectPreviewWnd::SetZoom(int zoom) {
    m_nZoom = zoom;
    UpdateScrollBars();
    viewport()->update();
}

void CRectPreviewWnd::SetBannerFrame(const CBannerFrame* frame) {
    m_pFrame = frame;
    viewport()->update();
}

void CRectPreviewWnd::SetAreaShown(bool shown) {
    m_bAreaShown = shown;
    viewport()->update();
}

PreviewTransform CRectPreviewWnd::Transform() const {
    return PreviewTransform::Make(m_canvas, m_nZoom, {viewport()->width(), viewport()->height()},
                                  {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

int CRectPreviewWnd::HitTest(QPoint pt) const {
    return BannerAreaHitTest(Transform(), m_area, m_canvas, {pt.x(), pt.y()});
}

void CRectPreviewWnd::UpdateScrollBars() {
    const PreviewTransform t = Transform();
    // The image and its 2-pixel frame must fit; what does not can be scrolled to.
    horizontalScrollBar()->setRange(0, std::max(0, t.image.cx + 4 - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, t.image.cy + 4 - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void CRectPreviewWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CRectPreviewWnd::scrollContentsBy(int, int) {
    viewport()->update();
}

void CRectPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Button));
    const PreviewTransform t = Transform();
    if (!m_pFrame || t.image.cx <= 0 || t.image.cy <= 0) return;
    const QRect box(t.origin.x, t.origin.y, t.image.cx, t.image.cy);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(box.adjusted(-2, -2, 1, 1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(box.adjusted(-1, -1, 0, 0));
    // Only the visible part of the zoomed canvas is drawn.
    const QRect visible = box.intersected(viewport()->rect());
    if (visible.isEmpty()) return;
    ImagePtr img = CreateTransparentDIB(visible.width(), visible.height());
    if (!img) return;
    const Point at{visible.left() - t.origin.x, visible.top() - t.origin.y};
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, at.x, at.y);
    m_pFrame->Draw(img.get(), at, m_nZoom);
    p.drawImage(visible.topLeft(), DibToQImage(img.get()));
    if (!m_bAreaShown) return;
    const Point tl = t.ToWindow(Point{m_area.left, m_area.top});
    const Point br = t.ToWindow(Point{m_area.right, m_area.bottom});
    QPen dots(Qt::black, 1, Qt::DotLine);
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(tl.x, tl.y), QPoint(br.x - 1, br.y - 1)));
    const int mx = (tl.x + br.x) / 2, my = (tl.y + br.y) / 2;
    const QPoint handles[8] = {{tl.x, tl.y}, {mx, tl.y}, {br.x, tl.y}, {br.x, my},
                               {br.x, br.y}, {mx, br.y}, {tl.x, br.y}, {tl.x, my}};
    for (const QPoint& h : handles)
        p.fillRect(QRect(h - QPoint(2, 2), QSize(5, 5)), QColor(0, 0, 255));
}

void CRectPreviewWnd::UpdateCursor(int handle) {
    static const Qt::CursorShape shapes[9] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
        Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};
    if (m_bAreaShown && handle >= 0 && handle <= 8)
        viewport()->setCursor(shapes[handle]);
    else
        viewport()->unsetCursor();
}

void CRectPreviewWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bAreaShown || m_dialog.IsPreviewing()) return;
    m_saved = m_area;
    m_down = event->position().toPoint();
    m_nHandle = HitTest(m_down);
}

void CRectPreviewWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (m_nHandle < 0 || !(event->buttons() & Qt::LeftButton)) {
        UpdateCursor(HitTest(pt));
        return;
    }
    const QPoint d = pt - m_down;
    m_area = DragBannerArea(m_saved, m_nHandle, {d.x(), d.y()}, Transform(), m_canvas);
    m_dialog.AreaDragged(false);
    viewport()->update();
}

void CRectPreviewWnd::mouseReleaseEvent(QMouseEvent*) {
    if (m_nHandle < 0) return;
    m_nHandle = -1;
    if (!(m_area == m_saved)) m_dialog.AreaDragged(true);
}

// The Text page.

CTextBannerPage::CTextBannerPage(CTextShape& shape, QWidget* parent)
    : QWidget(parent), m_shape(shape) {
    auto* grid = new QGridLayout(this);
    auto* tools = new QHBoxLayout;
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("Banner_1268"));
    m_font->setCurrentFont(QFont(QStringLiteral("Arial")));
    m_size = new CXFontSizeComboBox(this);
    m_size->setObjectName(QStringLiteral("Banner_1269"));
    m_size->FillSizes(m_font->currentFont().family());
    m_size->SetTwips(480);
    tools->addWidget(m_font, 1);
    tools->addWidget(m_size);
    const struct {
        int id;
        const char* icon;
        const char* fallback;
        const char* tip;
    } effects[3] = {
        {1284, "format-text-bold", nullptr, QT_TR_NOOP("Bold")},
        {1285, "format-text-italic", nullptr, QT_TR_NOOP("Italic")},
        {1286, "format-text-outline", ":/res/icons/banner-outline.svg", QT_TR_NOOP("Outline")}};
    for (int k = 0; k < 3; ++k) {
        m_effects[k] =
            ToggleButton(this, effects[k].id, ThemeIcon(effects[k].icon, effects[k].fallback),
                         tr(effects[k].tip));
        connect(m_effects[k], &QToolButton::clicked, this, [this] { ApplyEffects(); });
        tools->addWidget(m_effects[k]);
    }
    const int alignIds[3] = {1287, 1288, 1290};
    const char* alignTips[3] = {QT_TR_NOOP("Align Left"), QT_TR_NOOP("Centre"),
                                QT_TR_NOOP("Align Right")};
    for (int k = 0; k < 3; ++k) {
        m_align[k] = ToggleButton(this, alignIds[k], QIcon(), tr(alignTips[k]));
        connect(m_align[k], &QToolButton::clicked, this, [this, k] { SetAlignment(k); });
        tools->addWidget(m_align[k]);
    }
    m_align[0]->setChecked(true);
    grid->addLayout(tools, 0, 0, 1, 4);

    m_edit = new CRichTextEdit(this);
    m_edit->setObjectName(QStringLiteral("Banner_1283"));
    CharFormat def;
    def.szFaceName = "Arial";
    def.yHeight = 480;
    def.bCharSet = 1;
    m_edit->SetDefaultCharFormat(def);
    grid->addWidget(m_edit, 1, 0, 1, 4);
    connect(m_edit, &CRichTextEdit::contentEdited, this, [this] {
        m_shape.m_Runs = m_edit->GetRuns();
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    });

    m_lineSpacing = Spin(this, 1276, 0, 100, 0);
    m_offset = Spin(this, 1277, -100, 100, 0);
    m_spacing = Spin(this, 1280, 0, 100, 0);
    m_width = Spin(this, 1475, 1, 10000, 100);
    m_height = Spin(this, 1469, 1, 10000, 100);
    m_keepRatio = new QCheckBox(tr("Keep ratio"), this);
    m_keepRatio->setObjectName(QStringLiteral("Banner_1386"));
    m_keepRatio->setChecked(true);
    m_vertical = new QCheckBox(tr("Vertical text"), this);
    m_vertical->setObjectName(QStringLiteral("Banner_1289"));
    auto* form = new QFormLayout;
    form->addRow(tr("Line spacing:"), m_lineSpacing);
    form->addRow(tr("Character offset:"), m_offset);
    form->addRow(tr("Character spacing:"), m_spacing);
    auto* form2 = new QFormLayout;
    form2->addRow(tr("Width %:"), m_width);
    form2->addRow(tr("Height %:"), m_height);
    form2->addRow(m_keepRatio);
    form2->addRow(m_vertical);
    grid->addLayout(form, 2, 0, 1, 2);
    grid->addLayout(form2, 2, 2, 1, 2);
    m_width->setEnabled(false);
    m_height->setEnabled(false);
    SetAlignment(0);

    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        m_size->FillSizes(f.family());
        CharFormat c;
        c.dwMask = CFM_FACE | CFM_SIZE;
        c.szFaceName = f.family().toStdString();
        c.yHeight = m_size->GetTwips() > 0 ? m_size->GetTwips() : 480;
        ApplyFormat(c);
    });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] {
        if (m_size->GetTwips() <= 0) return;
        CharFormat c;
        c.dwMask = CFM_SIZE;
        c.yHeight = m_size->GetTwips();
        ApplyFormat(c);
    });
    connect(m_lineSpacing, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nLineSpacing = v;
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    });
    connect(m_offset, &QSpinBox::valueChanged, this, [this](int v) {
        CharFormat c;
        c.dwMask = CFM_OFFSET;
        c.yOffset = v * -20;
        ApplyFormat(c);
    });
    connect(m_spacing, &QSpinBox::valueChanged, this, [this](int v) {
        CharFormat c;
        c.dwMask = CFM_SPACING;
        c.sSpacing = int16_t(v * 20);
        ApplyFormat(c);
    });
    connect(m_width, &QSpinBox::valueChanged, this, [this] { ScaleChanged(true); });
    connect(m_height, &QSpinBox::valueChanged, this, [this] { ScaleChanged(false); });
    connect(m_vertical, &QCheckBox::toggled, this, [this](bool on) {
        SetAlignment(m_shape.m_nAlignment == kAlignCenter  ? 1
                     : m_shape.m_nAlignment == kAlignRight ? 2
                                                           : 0);
        m_shape.SetAngle(on ? 270 : 0);
        emit textChanged(true);
    });
    m_mirror.setInterval(500);
    connect(&m_mirror, &QTimer::timeout, this, [this] {
        if (m_edit->hasFocus()) MirrorSelection();
    });
    m_mirror.start();
}

bool CTextBannerPage::IsVertical() const {
    return m_vertical->isChecked();
}

void CTextBannerPage::ApplyFormat(const CharFormat& f) {
    m_edit->ApplyCharFormat(f);
}

void CTextBannerPage::ApplyEffects() {
    CharFormat c;
    c.dwMask = CFM_BOLD | CFM_ITALIC | CFM_OUTLINE;
    c.dwEffects = (m_effects[0]->isChecked() ? CFE_BOLD : 0) |
                  (m_effects[1]->isChecked() ? CFE_ITALIC : 0) |
                  (m_effects[2]->isChecked() ? CFE_OUTLINE : 0);
    ApplyFormat(c);
}

void CTextBannerPage::SetAlignment(int index) {
    for (int k = 0; k < 3; ++k) m_align[k]->setChecked(k == index);
    // Vertical text turns the alignment buttons with it.
    static const char* horizontal[3] = {"format-justify-left", "format-justify-center",
                                        "format-justify-right"};
    static const char* vertical[3] = {"format-align-vertical-top", "format-align-vertical-center",
                                      "format-align-vertical-bottom"};
    for (int k = 0; k < 3; ++k)
        m_align[k]->setIcon(ThemeIcon(IsVertical() ? vertical[k] : horizontal[k]));
    static const int32_t values[3] = {kAlignLeft, kAlignCenter, kAlignRight};
    static const Qt::Alignment qt[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    if (m_shape.m_nAlignment != values[index]) {
        m_edit->SetParagraphAlignment(qt[index]);
        m_shape.m_nAlignment = values[index];
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    }
}

void CTextBannerPage::ScaleChanged(bool width) {
    QSpinBox* changed = width ? m_width : m_height;
    QSpinBox* other = width ? m_height : m_width;
    if (m_keepRatio->isChecked())
        Signalless(other, std::clamp(changed->value(), other->minimum(), other->maximum()));
    m_shape.m_dScaleX = m_width->value() / 100.0;
    m_shape.m_dScaleY = m_height->value() / 100.0;
    m_shape.m_bMeasure = false;
    emit textChanged(true);
}

void CTextBannerPage::UpdateScaleRanges() {
    const DSize size = m_shape.GetSize();
    const double sx = m_shape.m_dScaleX, sy = m_shape.m_dScaleY;
    const double w = sx > 0 ? size.cx / sx : 0, h = sy > 0 ? size.cy / sy : 0;
    const bool usable = w > 5e-8 && h > 5e-8;
    m_width->setEnabled(usable);
    m_height->setEnabled(usable);
    if (!usable) return;
    const PercentRange rw = ScalePercentRange(w), rh = ScalePercentRange(h);
    QSignalBlocker bw(m_width), bh(m_height);
    m_width->setRange(rw.low, rw.high);
    m_height->setRange(rh.low, rh.high);
    const int pw = int(std::floor(sx * 100 + 0.5)), ph = int(std::floor(sy * 100 + 0.5));
    if (m_width->value() != pw) m_width->setValue(pw);
    if (m_height->value() != ph) m_height->setValue(ph);
}

void CTextBannerPage::MirrorSelection() {
    const CharFormat f = m_edit->SelectionCharFormat();
    QSignalBlocker bf(m_font), bs(m_size), bo(m_offset), bsp(m_spacing);
    if (f.dwMask & CFM_FACE)
        m_font->setCurrentFont(QFont(QString::fromStdString(f.szFaceName)));
    else
        m_font->setCurrentIndex(-1);
    if (f.dwMask & CFM_SIZE) m_size->SetTwips(f.yHeight);
    if (f.dwMask & CFM_OFFSET) m_offset->setValue(f.yOffset / -20);
    if (f.dwMask & CFM_SPACING) m_spacing->setValue(f.sSpacing / 20);
    const uint32_t bits[3] = {CFE_BOLD, CFE_ITALIC, CFE_OUTLINE};
    const uint32_t masks[3] = {CFM_BOLD, CFM_ITALIC, CFM_OUTLINE};
    for (int k = 0; k < 3; ++k)
        if (f.dwMask & masks[k]) m_effects[k]->setChecked((f.dwEffects & bits[k]) != 0);
}

// The Appearance page.

CBannerOutlinePage::CBannerOutlinePage(CTextShape& shape, QWidget* parent)
    : QWidget(parent), m_shape(shape) {
    auto* layout = new QVBoxLayout(this);
    m_outline = new QCheckBox(tr("Outline"), this);
    m_outline->setObjectName(QStringLiteral("Banner_1414"));
    m_outline->setChecked(m_shape.m_bOutlineOn);
    layout->addWidget(m_outline);
    m_outlineControls = new QWidget(this);
    auto* form = new QFormLayout(m_outlineControls);
    form->setContentsMargins(0, 0, 0, 0);
    m_thickness = Spin(m_outlineControls, 1417, 0, 100, int(m_shape.m_dOutlineThickness));
    m_transparency = Spin(m_outlineControls, 1419, 0, 255, m_shape.m_nOutlineTransparency);
    m_softening = Spin(m_outlineControls, 1339, 0, 150, m_shape.m_nOutlineSmoothness);
    m_colors[0] = ColorButton(m_outlineControls, 1420, m_shape.m_crOutline, [this](COLORREF c) {
        m_shape.m_crOutline = c;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    form->addRow(tr("Thickness:"), m_thickness);
    form->addRow(tr("Transparency:"), m_transparency);
    form->addRow(tr("Softening:"), m_softening);
    form->addRow(tr("Colour:"), m_colors[0]);
    layout->addWidget(m_outlineControls);

    auto* fill = new QGroupBox(tr("Fill"), this);
    auto* fillLayout = new QGridLayout(fill);
    m_colors[1] = ColorButton(fill, 1456, m_shape.m_FillMode.crFill,
                              [this](COLORREF c) { SetFirstColor(c); });
    m_colors[2] = ColorButton(fill, 1457, m_shape.m_FillMode.crStroke,
                              [this](COLORREF c) { SetSecondColor(c); });
    fillLayout->addWidget(new QLabel(tr("First colour:"), fill), 0, 0);
    fillLayout->addWidget(m_colors[1], 0, 1, 1, 2);
    fillLayout->addWidget(new QLabel(tr("Second colour:"), fill), 0, 3);
    fillLayout->addWidget(m_colors[2], 0, 4, 1, 2);
    const int ids[6] = {1458, 1459, 1460, 1461, 1462, 1464};
    for (int k = 0; k < 6; ++k) {
        m_styles[k] = new CHoverFillButton(fill);
        m_styles[k]->setObjectName(QStringLiteral("Banner_%1").arg(ids[k]));
        m_styles[k]->setCheckable(true);
        m_styles[k]->setMinimumSize(32, 24);
        connect(m_styles[k], &QPushButton::clicked, this, [this, k] {
            for (int j = 0; j < 6; ++j) m_styles[j]->setChecked(j == k);
            m_shape.m_FillMode.nFillMode = int16_t(k);
            m_shape.m_bMeasure = false;
            emit textChanged(false);
        });
        fillLayout->addWidget(m_styles[k], 1, k);
    }
    const int style = std::clamp<int>(m_shape.m_FillMode.nFillMode, 0, 5);
    m_styles[style]->setChecked(true);
    layout->addWidget(fill);
    layout->addStretch(1);
    RefreshStyleButtons();
    EnableOutlineControls();

    // The check's own state says whether the outline is on: toggling a remembered flag would
    // turn it the wrong way once the two disagree.
    connect(m_outline, &QCheckBox::toggled, this, [this](bool on) {
        m_shape.m_bOutlineOn = on;
        m_shape.m_bMeasure = false;
        EnableOutlineControls();
        emit textChanged(true);
    });
    connect(m_thickness, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_dOutlineThickness = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    connect(m_transparency, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nOutlineTransparency = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    connect(m_softening, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nOutlineSmoothness = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
}

void CBannerOutlinePage::EnableOutlineControls() {
    m_outlineControls->setEnabled(m_outline->isChecked());
}

// Style 0 shows the solid fill in the colour a solid text is painted with (the first), and
// every button follows each colour change, so no button shows a fill the text will not get.
void CBannerOutlinePage::RefreshStyleButtons() {
    const COLORREF first = m_shape.m_FillMode.crFill, second = m_shape.m_FillMode.crStroke;
    for (int k = 0; k < 6; ++k) m_styles[k]->SetFill(k, first, second, first);
}

void CBannerOutlinePage::SetFirstColor(COLORREF c) {
    if (c == m_shape.m_FillMode.crFill) return;
    m_shape.m_FillMode.crFill = c;
    m_shape.m_bMeasure = false;
    RefreshStyleButtons();
    emit textChanged(false);
}

void CBannerOutlinePage::SetSecondColor(COLORREF c) {
    if (c == m_shape.m_FillMode.crStroke) return;
    m_shape.m_FillMode.crStroke = c;
    m_shape.m_bMeasure = false;
    RefreshStyleButtons();
    emit textChanged(false);
}

// The Shadow page.

CShadow2Page::CShadow2Page(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_check = new QCheckBox(tr("Shadow"), this);
    m_check->setObjectName(QStringLiteral("Banner_1392"));
    layout->addWidget(m_check);
    auto* types = new QHBoxLayout;
    // Buttons in the order of the page: types 1-9.
    const int ids[9] = {1408, 1407, 1406, 1405, 1409, 1415, 1414, 1417, 1416};
    static const char* tips[9] = {QT_TR_NOOP("Up left"),           QT_TR_NOOP("Up right"),
                                  QT_TR_NOOP("Down left"),         QT_TR_NOOP("Down right"),
                                  QT_TR_NOOP("Centred"),           QT_TR_NOOP("Cast back left"),
                                  QT_TR_NOOP("Cast back right"),   QT_TR_NOOP("Cast forward left"),
                                  QT_TR_NOOP("Cast forward right")};
    for (int k = 0; k < 9; ++k) {
        m_types[k] = ToggleButton(
            this, ids[k], ResourceIcon(QStringLiteral(":/res/icons/shadow-type-%1.svg").arg(k + 1)),
            tr(tips[k]));
        m_types[k]->setIconSize(QSize(20, 20));
        connect(m_types[k], &QToolButton::clicked, this, [this, k] {
            SetType(k + 1);
            emit shadowChanged();
        });
        types->addWidget(m_types[k]);
    }
    types->addStretch(1);
    layout->addLayout(types);
    auto* form = new QFormLayout;
    m_color = ColorButton(this, 1404, m_crColor, [this](COLORREF c) {
        m_crColor = c;
        emit shadowChanged();
    });
    form->addRow(tr("Colour:"), m_color);
    m_dropControls = new QWidget(this);
    auto* drop = new QFormLayout(m_dropControls);
    drop->setContentsMargins(0, 0, 0, 0);
    m_offsetX = Spin(m_dropControls, 1090, 0, 1000, 3);
    m_offsetY = Spin(m_dropControls, 1091, 0, 1000, 3);
    drop->addRow(tr("Horizontal offset:"), m_offsetX);
    drop->addRow(tr("Vertical offset:"), m_offsetY);
    m_castControls = new QWidget(this);
    auto* cast = new QFormLayout(m_castControls);
    cast->setContentsMargins(0, 0, 0, 0);
    m_skew = Spin(m_castControls, 1336, 0, 75, 30);
    m_perspective = Spin(m_castControls, 1334, 0, 100, 80);
    cast->addRow(tr("Skew angle:"), m_skew);
    cast->addRow(tr("Perspective %:"), m_perspective);
    m_transparency = Spin(this, 1333, 0, 255, 0);
    m_size = Spin(this, 1093, 50, 200, 100);
    m_softening = Spin(this, 1339, 0, 150, 3);
    form->addRow(m_dropControls);
    form->addRow(m_castControls);
    form->addRow(tr("Transparency:"), m_transparency);
    form->addRow(tr("Size %:"), m_size);
    form->addRow(tr("Softening:"), m_softening);
    layout->addLayout(form);
    layout->addStretch(1);
    for (QSpinBox* s :
         {m_offsetX, m_offsetY, m_transparency, m_size, m_softening, m_skew, m_perspective})
        connect(s, &QSpinBox::valueChanged, this, [this] { emit shadowChanged(); });
    connect(m_check, &QCheckBox::toggled, this, [this] {
        EnableControls(true);
        emit shadowChanged();
    });
    SetType(kShadowDownRight);
    EnableControls(true);
}

bool CShadow2Page::IsShadowOn() const {
    return m_check->isChecked();
}

void CShadow2Page::SetType(int type) {
    m_nType = type;
    for (int k = 0; k < 9; ++k) m_types[k]->setChecked(k + 1 == type);
    ShowTypeControls();
}

void CShadow2Page::ShowTypeControls() {
    const bool drop = m_nType <= kShadowCentred;
    m_dropControls->setVisible(drop);
    m_castControls->setVisible(!drop);
}

void CShadow2Page::EnableControls(bool enable) {
    m_check->setEnabled(enable);
    const bool on = enable && m_check->isChecked();
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_check && w->parentWidget() != nullptr) w->setEnabled(on);
    m_check->setEnabled(enable);
}

void CShadow2Page::GetShadow(CFrameObject& object) const {
    object.m_nShadowType = m_nType;
    object.m_crShadowColor = m_crColor;
    object.m_nShadowOffsetX = m_offsetX->value();
    object.m_nShadowOffsetY = m_offsetY->value();
    object.m_nShadowTransparency = uint8_t(m_transparency->value());
    object.m_nShadowSize = uint8_t(m_size->value());
    object.m_nShadowBlur = uint8_t(m_softening->value());
    object.m_nShadowPerspective = int16_t(m_perspective->value());
    object.m_nShadowSkew = int16_t(m_skew->value());
    if (IsShadowOn() && object.GetImage()) {
        object.UpdateShadow();
        object.ComputeShadowOffset();
    } else {
        object.RemoveShadow();
    }
}

// The Effect page.

CBannerEffectPage::CBannerEffectPage(const CSettings& s, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    m_enterOn = new QCheckBox(tr("Enter"), this);
    m_enterOn->setObjectName(QStringLiteral("Banner_1302"));
    m_exitOn = new QCheckBox(tr("Exit"), this);
    m_exitOn->setObjectName(QStringLiteral("Banner_1304"));
    m_enterEffect = new QComboBox(this);
    m_enterEffect->setObjectName(QStringLiteral("Banner_1303"));
    m_exitEffect = new QComboBox(this);
    m_exitEffect->setObjectName(QStringLiteral("Banner_1305"));
    for (const char* name : kBannerEffectNames) {
        m_enterEffect->addItem(tr(name));
        m_exitEffect->addItem(tr(name));
    }
    m_enterEffect->setCurrentIndex(std::clamp(s.EnterEffect, 0, kBannerEffectCount - 1));
    m_exitEffect->setCurrentIndex(std::clamp(s.ExitEffect, 0, kBannerEffectCount - 1));
    m_enterOn->setChecked(s.EnterScene != 0);
    m_exitOn->setChecked(s.ExitScene != 0);
    m_enterFrames = Spin(this, 1310, 1, kBannerMaxFrames, s.EnterFrames);
    m_exitFrames = Spin(this, 1312, 1, kBannerMaxFrames, s.ExitFrames);
    m_keyDelay = Spin(this, 1091, 1, 32767, s.KeyFrameDelay);
    m_frameDelay = Spin(this, 1309, 1, 32767, s.FrameDelayTime);
    grid->addWidget(m_enterOn, 0, 0);
    grid->addWidget(m_enterEffect, 0, 1);
    grid->addWidget(new QLabel(tr("Frames:"), this), 0, 2);
    grid->addWidget(m_enterFrames, 0, 3);
    grid->addWidget(m_exitOn, 1, 0);
    grid->addWidget(m_exitEffect, 1, 1);
    grid->addWidget(new QLabel(tr("Frames:"), this), 1, 2);
    grid->addWidget(m_exitFrames, 1, 3);
    grid->addWidget(new QLabel(tr("Key frame delay (1/100 s):"), this), 2, 0, 1, 2);
    grid->addWidget(m_keyDelay, 2, 3);
    grid->addWidget(new QLabel(tr("Frame delay (1/100 s):"), this), 3, 0, 1, 2);
    grid->addWidget(m_frameDelay, 3, 3);
    grid->setRowStretch(4, 1);
}

void CBannerEffectPage::Fill(CBannerSettings& s) const {
    s.bEnterOn = m_enterOn->isChecked();
    s.bExitOn = m_exitOn->isChecked();
    s.nEnterEffect = m_enterEffect->currentIndex();
    s.nExitEffect = m_exitEffect->currentIndex();
    s.nEnterFrames = m_enterFrames->value();
    s.nExitFrames = m_exitFrames->value();
    s.nKeyFrameDelay = m_keyDelay->value();
    s.nFrameDelay = m_frameDelay->value();
}

void CBannerEffectPage::Store(CSettings& s) const {
    s.EnterScene = m_enterOn->isChecked();
    s.ExitScene = m_exitOn->isChecked();
    s.EnterFrames = m_enterFrames->value();
    s.ExitFrames = m_exitFrames->value();
    s.EnterEffect = m_enterEffect->currentIndex();
    s.ExitEffect = m_exitEffect->currentIndex();
    s.KeyFrameDelay = m_keyDelay->value();
    s.FrameDelayTime = m_frameDelay->value();
}

// The dialog.

QSpinBox* CBannerTextDialog::AreaEdit(int id, QWidget* parent) {
    QSpinBox* s = Spin(parent, id, 0, 0, 0);
    connect(s, &QSpinBox::valueChanged, this, [this] { AreaEdited(); });
    return s;
}

CBannerTextDialog::CBannerTextDialog(CSettings& settings, QWidget* parent)
    : QDialog(parent), m_appSettings(settings), m_shape(new CTextShape) {
    setObjectName(QStringLiteral("BannerTextDialog"));
    setWindowTitle(tr("Banner Text"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* areaGroup = new QGroupBox(tr("Banner area"), this);
    areaGroup->setObjectName(QStringLiteral("Banner_1065"));
    auto* areaGrid = new QGridLayout(areaGroup);
    const int areaIds[4] = {1255, 1256, 1258, 1260};
    const char* areaNames[4] = {QT_TR_NOOP("Left:"), QT_TR_NOOP("Top:"), QT_TR_NOOP("Right:"),
                                QT_TR_NOOP("Bottom:")};
    for (int k = 0; k < 4; ++k) {
        m_area[k] = AreaEdit(areaIds[k], areaGroup);
        areaGrid->addWidget(new QLabel(tr(areaNames[k]), areaGroup), k / 2, (k % 2) * 2);
        areaGrid->addWidget(m_area[k], k / 2, (k % 2) * 2 + 1);
    }
    top->addWidget(areaGroup);
    auto* textGroup = new QGroupBox(tr("Text position"), this);
    auto* textGrid = new QGridLayout(textGroup);
    m_textX = Spin(textGroup, 1262, -1000, 1000, 0);
    m_textY = Spin(textGroup, 1264, -1000, 1000, 0);
    m_centre = new QCheckBox(tr("Centre"), textGroup);
    m_centre->setObjectName(QStringLiteral("Banner_1301"));
    m_sizeLabel = new QLabel(textGroup);
    m_sizeLabel->setObjectName(QStringLiteral("BannerTextSize"));
    textGrid->addWidget(new QLabel(tr("X:"), textGroup), 0, 0);
    textGrid->addWidget(m_textX, 0, 1);
    textGrid->addWidget(new QLabel(tr("Y:"), textGroup), 0, 2);
    textGrid->addWidget(m_textY, 0, 3);
    textGrid->addWidget(m_centre, 1, 0, 1, 2);
    textGrid->addWidget(m_sizeLabel, 1, 2, 1, 2);
    top->addWidget(textGroup);
    layout->addLayout(top);

    m_preview = new CRectPreviewWnd(*this, this);
    layout->addWidget(m_preview, 1);
    auto* previewRow = new QHBoxLayout;
    m_zoomBar = new CZoomButtonBar(true, this);
    m_zoomBar->setObjectName(QStringLiteral("Banner_1027"));
    connect(m_zoomBar, &CZoomButtonBar::zoomButtonClicked, this, [this](int b) { ZoomBy(b); });
    previewRow->addWidget(m_zoomBar);
    previewRow->addStretch(1);
    m_previewButton = new QPushButton(tr("Preview"), this);
    m_previewButton->setObjectName(QStringLiteral("Banner_3"));
    m_previewButton->setIcon(ThemeIcon("media-playback-start"));
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    previewRow->addWidget(m_previewButton);
    layout->addLayout(previewRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Banner_1267"));
    m_textPage = new CTextBannerPage(*m_shape, m_tabs);
    m_outlinePage = new CBannerOutlinePage(*m_shape, m_tabs);
    m_shadowPage = new CShadow2Page(m_tabs);
    m_effectPage = new CBannerEffectPage(settings, m_tabs);
    m_tabs->addTab(m_textPage, tr("Text"));
    m_tabs->addTab(m_outlinePage, tr("Appearance"));
    m_tabs->addTab(m_shadowPage, tr("Shadow"));
    m_tabs->addTab(m_effectPage, tr("Effect"));
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_textPage, &CTextBannerPage::textChanged, this, [this](bool r) { RebuildText(r); });
    connect(m_outlinePage, &CBannerOutlinePage::textChanged, this,
            [this](bool r) { RebuildText(r); });
    connect(m_shadowPage, &CShadow2Page::shadowChanged, this, [this] { ApplyShadow(); });
    connect(m_textX, &QSpinBox::valueChanged, this, [this] { PositionEdited(); });
    connect(m_textY, &QSpinBox::valueChanged, this, [this] { PositionEdited(); });
    connect(m_centre, &QCheckBox::toggled, this, [this](bool on) {
        m_textX->setEnabled(!on);
        m_textY->setEnabled(!on);
        if (on) CenterTextInArea();
    });
    m_centre->setChecked(true);
    m_textX->setEnabled(false);
    m_textY->setEnabled(false);
    ShowTextRect();
    m_preview->SetBannerFrame(&m_frame);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimerAt(m_clock.elapsed()); });
    m_clock.start();
    ZoomBy(2);
    resize(640, 640);
}

CBannerTextDialog::~CBannerTextDialog() {
    m_timer.stop();
    m_preview->SetBannerFrame(nullptr);
}

void CBannerTextDialog::SetBackgroundFrame(CAnimFrame* frame) {
    m_frame.m_pBackground = frame;
    m_preview->SetBannerFrame(&m_frame);
}

void CBannerTextDialog::SetBannerArea(const Rect& a) {
    const Size canvas = m_preview->CanvasSize();
    m_preview->SetArea(a);
    const int values[4] = {a.left, a.top, a.right, a.bottom};
    const int lows[4] = {0, 0, a.left, a.top};
    const int highs[4] = {a.right, a.bottom, canvas.cx, canvas.cy};
    for (int k = 0; k < 4; ++k) {
        QSignalBlocker block(m_area[k]);
        m_area[k]->setRange(lows[k], highs[k]);
        m_area[k]->setValue(values[k]);
    }
}

void CBannerTextDialog::AreaEdited() {
    const Rect a{m_area[0]->value(), m_area[1]->value(), m_area[2]->value(), m_area[3]->value()};
    SetBannerArea(a);
    if (m_centre->isChecked()) CenterTextInArea();
    m_preview->viewport()->update();
}

void CBannerTextDialog::AreaDragged(bool finished) {
    SetBannerArea(m_preview->Area());
    if (finished && m_centre->isChecked()) CenterTextInArea();
    m_preview->viewport()->update();
}

void CBannerTextDialog::PositionEdited() {
    if (m_centre->isChecked()) return;
    m_frame.m_layers[0].x = m_textX->value();
    m_frame.m_layers[0].y = m_textY->value();
    m_preview->viewport()->update();
}

void CBannerTextDialog::ShowTextRect() {
    const CFrameObject* text = TextObject();
    Signalless(m_textX, m_frame.m_layers[0].x);
    Signalless(m_textY, m_frame.m_layers[0].y);
    m_sizeLabel->setText(
        tr("Size: %1 x %2").arg(text ? text->m_nWidth : 0).arg(text ? text->m_nHeight : 0));
}

void CBannerTextDialog::CenterTextInArea() {
    const CFrameObject* text = TextObject();
    const Point p = animotra::gui::CenterTextInArea(m_preview->Area(), text ? text->m_nWidth : 0,
                                                    text ? text->m_nHeight : 0);
    m_frame.m_layers[0].x = p.x;
    m_frame.m_layers[0].y = p.y;
    ShowTextRect();
    m_preview->viewport()->update();
}

void CBannerTextDialog::RebuildText(bool refresh) {
    ImagePtr img = m_shape->Render();
    if (img) {
        CFrameObject* text = TextObject();
        if (text) {
            text->SetImage(std::move(img));
            if (text->HasShadow()) text->UpdateShadow();
        } else {
            RefPtr<CFrameObject> made(new CFrameObject(kObjText));
            made->SetImage(std::move(img));
            made->SetShape(m_shape.get());
            m_shadowPage->GetShadow(*made);
            m_frame.SetLayer0Object(made.get());
        }
        if (m_centre->isChecked()) {
            CenterTextInArea();
        } else {
            m_frame.m_layers[0].x = m_textX->value();
            m_frame.m_layers[0].y = m_textY->value();
        }
        if (refresh) ShowTextRect();
    } else {
        m_frame.SetLayer0Object(nullptr);
        if (refresh) ShowTextRect();
    }
    m_textPage->UpdateScaleRanges();
    m_preview->viewport()->update();
}

void CBannerTextDialog::ApplyShadow() {
    CFrameObject* text = TextObject();
    if (text && text->GetImage()) m_shadowPage->GetShadow(*text);
    m_preview->viewport()->update();
}

void CBannerTextDialog::ZoomBy(int button) {
    const int zoom = BannerZoomStep(m_preview->Zoom(), button);
    m_preview->SetZoom(zoom);
    m_zoomBar->EnableButton(0, zoom != 16);
    m_zoomBar->EnableButton(1, zoom != -8);
    m_zoomBar->EnableButton(2, zoom != 1);
}

void CBannerTextDialog::GatherSettings(CBannerSettings& s) const {
    s.bVertical = m_textPage->IsVertical();
    m_effectPage->Fill(s);
    s.pBackground = m_frame.m_pBackground;
    s.textObject = m_frame.m_layers[0].object;
    s.area = m_preview->Area();
    const Size canvas = m_preview->CanvasSize();
    s.nCanvasWidth = canvas.cx;
    s.nCanvasHeight = canvas.cy;
    s.textPos = {m_frame.m_layers[0].x, m_frame.m_layers[0].y};
}

namespace {

// The message of a refused generation.
int BannerFailureMessage(BannerResult r) {
    return r == kBannerTooLarge ? IDS_BANNER_TOO_LARGE : IDS_BANNER_FAILED;
}

}  // namespace

void CBannerTextDialog::OnPreview() {
    if (IsPreviewing()) {
        EnableControls(true);
        m_frames.clear();
        m_previewButton->setText(tr("Preview"));
        m_timer.stop();
        m_preview->SetBannerFrame(&m_frame);
        m_preview->SetAreaShown(true);
        return;
    }
    GatherSettings(m_settings);
    if (RunsAreEmpty(m_shape->m_Runs)) {
        AppMessageBox(IDS_BANNER_ENTER_TEXT, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        return;
    }
    if (!m_settings.bEnterOn && !m_settings.bExitOn) {
        AppMessageBox(IDS_BANNER_ENABLE_EFFECT, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        return;
    }
    EnableControls(false);
    m_frames.clear();
    const BannerResult r = GenerateBannerFrames(m_settings, m_frames, nullptr);
    if (r != kBannerDone || m_frames.empty()) {
        m_frames.clear();
        AppMessageBox(BannerFailureMessage(r), QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        EnableControls(true);
        return;
    }
    m_nStep = 0;
    // The first frame is held for its own wait from now, not from a tick of some earlier run.
    m_lastTick = m_clock.elapsed();
    m_preview->SetAreaShown(false);
    m_preview->SetBannerFrame(&m_frames[0]);
    m_previewButton->setText(tr("Stop"));
    m_timer.start();
}

void CBannerTextDialog::OnTimerAt(qint64 now) {
    if (m_frames.empty()) return;
    const int wait = BannerStepWait(m_nStep, m_settings.bEnterOn, m_settings.nEnterFrames,
                                    m_settings.nKeyFrameDelay, m_settings.nFrameDelay);
    if (now - m_lastTick < qint64(wait) * 10) return;
    m_nStep = NextBannerStep(m_nStep, int(m_frames.size()), now - m_lastTick, wait);
    m_preview->SetBannerFrame(&m_frames[size_t(m_nStep)]);
    m_lastTick = now;
}

void CBannerTextDialog::EnableControls(bool enable) {
    for (QSpinBox* s : m_area) s->setEnabled(enable);
    m_centre->setEnabled(enable);
    m_textX->setEnabled(enable && !m_centre->isChecked());
    m_textY->setEnabled(enable && !m_centre->isChecked());
    m_ok->setEnabled(enable);
    m_cancel->setEnabled(enable);
    m_tabs->tabBar()->setEnabled(enable);
    m_bEnabled = enable;
    QWidget* page = m_tabs->currentWidget();
    if (page == m_shadowPage) {
        m_shadowPage->EnableControls(enable);
    } else {
        for (QWidget* w : page->findChildren<QWidget*>()) w->setEnabled(enable);
        if (page == m_outlinePage && enable) m_outlinePage->EnableOutlineControls();
        if (page == m_textPage && enable) m_textPage->UpdateScaleRanges();
    }
}

void CBannerTextDialog::accept() {
    if (!m_bEnabled) return;
    m_effectPage->Store(m_appSettings);
    GatherSettings(m_settings);
    QDialog::accept();
}

void CBannerTextDialog::reject() {
    if (!m_bEnabled) return;
    QDialog::reject();
}

void CBannerTextDialog::closeEvent(QCloseEvent* event) {
    if (!m_bEnabled) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The command.

namespace {

void AddBannerText(CAnimotraDoc& doc, QWidget* parent) {
    CAnimFrame* base = BannerBaseFrame(doc);
    if (!base) return;
    RefPtr<CAnimFrame> keep(base);
    CBannerTextDialog dialog(doc.Settings(), parent);
    dialog.SetBackgroundFrame(base);
    dialog.Preview()->SetCanvasSize({doc.m_nWidth, doc.m_nHeight});
    dialog.SetBannerArea({0, 0, doc.m_nWidth, doc.m_nHeight});
    // A test's answer stands for the user's OK or Cancel; OK does what the dialog's own does.
    bool ok = false;
    if (Runner()) {
        ok = Runner()(dialog);
        if (ok) dialog.accept();
    } else {
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok) return;
    CBannerSettings s = dialog.Settings();
    if (!s.textObject || !s.textObject->GetImage() || (!s.bEnterOn && !s.bExitOn)) return;
    CBannerFrameArray& frames = dialog.Frames();
    frames.clear();
    CProgressCallback* progress = doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
    const BannerResult r = GenerateBannerFrames(s, frames, progress);
    if (r != kBannerDone) {
        frames.clear();
        AppMessageBox(BannerFailureMessage(r), QString(), QMessageBox::Critical, QMessageBox::Ok,
                      parent);
        return;
    }
    InsertBannerFrames(doc, frames, s);
}

}  // namespace

void InstallBannerCommand(CCommandTarget& target, CAnimotraDoc& doc,
                          std::function<int()> workspaceMode, QWidget* parent) {
    target.OnCommand(ID_ADD_BANNER_TEXT, [&doc, parent] { AddBannerText(doc, parent); });
    target.OnUpdate(ID_ADD_BANNER_TEXT, [&doc, workspaceMode](CCmdUI& ui) {
        ui.Enable(workspaceMode() == 0 && BannerBaseFrame(doc) != nullptr);
    });
}

}  // namespace animotra::gui
