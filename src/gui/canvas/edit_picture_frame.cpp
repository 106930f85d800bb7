/*
 * Builds the Edit page: creates the canvas, fills the paint toolbar from a button table and joins
 * canvas, colour buttons and options bar through callbacks. Each ordinary button gets a QAction
 * whose data holds its command number; BindCommands later hands these actions to the router, and
 * ActionFor finds them by the same number. The colour buttons stay outside that path: a choice
 * from their menu goes straight into the settings and onto the button.
 */
#include "gui/canvas/edit_picture_frame.h"

#include <QAction>
#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

#include "gui/canvas/edit_picture_view.h"
#include "gui/canvas/paint_options.h"
#include "gui/controls/color_button.h"
#include "gui/controls/frame_drawing.h"
#include "gui/controls/theme_icon.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

// The order is the layout: entry i goes to row i / 2, column i % 2, so entry 5, the transform
// tool, sits in row 2 on the right, counting rows from 0. The size 22 also stands in the header
// and in the constructor's loop, and all three must change together.
const int kPaintToolbarButtons[22] = {
    ID_TOOL_SELECT,         ID_TOOL_RECT_MARQUEE, ID_TOOL_ELLIPSE_MARQUEE, ID_TOOL_LASSO,
    ID_TOOL_MAGIC_WAND,     ID_TOOL_TRANSFORM,    ID_ADD_IMAGE_OBJECTS,    ID_TOOL_TEXT,
    ID_TOOL_SYMBOL,         ID_TOOL_PENCIL,       ID_TOOL_ERASER,          ID_TOOL_FLOOD_FILL,
    ID_TOOL_COLOR_PICKER,   ID_TOOL_RECT,         ID_TOOL_ELLIPSE,         ID_TOOL_POLYGON,
    ID_CANVAS_ZOOM_IN,      ID_CANVAS_ZOOM_OUT,   ID_CANVAS_ZOOM_ACTUAL,   ID_PAINT_PLACEHOLDER,
    ID_SAMPLE_STROKE_COLOR, ID_SAMPLE_FILL_COLOR};

namespace {

// Icon and text of one command. A row needs theme or own: when theme is null the constructor
// builds the icon from own.
struct ButtonLook {
    int id;
    const char* theme;
    const char* own;
    const char* text;
};

const ButtonLook kLooks[] = {
    {ID_TOOL_SELECT, "tool-pointer", nullptr, "Select"},
    {ID_TOOL_RECT_MARQUEE, "select-rectangular", nullptr, "Rectangle Selection"},
    {ID_TOOL_ELLIPSE_MARQUEE, nullptr, ":/res/icons/tool-ellipse-marquee.svg", "Ellipse Selection"},
    {ID_TOOL_LASSO, "edit-select-lasso", nullptr, "Lasso"},
    {ID_TOOL_MAGIC_WAND, nullptr, ":/res/icons/tool-magic-wand.svg", "Magic Wand"},
    {ID_TOOL_TRANSFORM, nullptr, ":/res/icons/tool-transform.svg", "Transform"},
    {ID_ADD_IMAGE_OBJECTS, "insert-image", nullptr, "Add Image Objects"},
    {ID_TOOL_TEXT, "draw-text", nullptr, "Text"},
    {ID_TOOL_SYMBOL, "format-text-symbol", nullptr, "Symbol"},
    {ID_TOOL_PENCIL, "draw-freehand", nullptr, "Pencil"},
    {ID_TOOL_ERASER, "draw-eraser", nullptr, "Eraser"},
    {ID_TOOL_FLOOD_FILL, "color-fill", nullptr, "Fill"},
    {ID_TOOL_COLOR_PICKER, "color-picker", nullptr, "Color Picker"},
    {ID_TOOL_RECT, "draw-rectangle", nullptr, "Rectangle"},
    {ID_TOOL_ELLIPSE, "draw-ellipse", nullptr, "Ellipse"},
    {ID_TOOL_POLYGON, "draw-polygon", nullptr, "Polygon"},
    {ID_CANVAS_ZOOM_IN, "zoom-in", nullptr, "Zoom In"},
    {ID_CANVAS_ZOOM_OUT, "zoom-out", nullptr, "Zoom Out"},
    {ID_CANVAS_ZOOM_ACTUAL, "zoom-original", nullptr, "Actual Size"},
};

// Null for a command without a row, such as the placeholder, whose action then gets no text or
// icon.
const ButtonLook* LookOf(int id) {
    for (const ButtonLook& l : kLooks)
        if (l.id == id) return &l;
    return nullptr;
}

}  // namespace

CEditPictureFrameWnd::CEditPictureFrameWnd(CSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings) {
    setObjectName(QStringLiteral("EditPictureFrame"));
    m_pCanvas = new CEditPictureView(this);
    m_pCanvas->setObjectName(QStringLiteral("EditPictureView"));
    setCentralWidget(m_pCanvas);

    m_pToolbar = new QToolBar(tr("Paint Toolbar"), this);
    m_pToolbar->setObjectName(QStringLiteral("PaintToolbar"));
    m_pToolbar->setAllowedAreas(Qt::LeftToolBarArea);
    m_pToolbar->setMovable(false);
    // Two buttons a row.
    auto* grid = new QWidget(m_pToolbar);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (int i = 0; i < 22; ++i) {
        const int id = kPaintToolbarButtons[i];
        QToolButton* button = nullptr;
        if (id == ID_SAMPLE_STROKE_COLOR || id == ID_SAMPLE_FILL_COLOR) {
            button = MakeColorButton(id == ID_SAMPLE_STROKE_COLOR);
        } else {
            const ButtonLook* look = LookOf(id);
            auto* action = new QAction(this);
            action->setData(id);
            if (look) {
                action->setText(tr(look->text));
                action->setIcon(look->theme ? ThemeIcon(look->theme, look->own)
                                            : ResourceIcon(QString::fromLatin1(look->own)));
            }
            // Only commands that choose a tool can stay pressed; for the zoom steps and adding
            // images ToolModeForCommand gives -1.
            action->setCheckable(ToolModeForCommand(id) >= 0);
            m_actions.push_back(action);
            button = new QToolButton(grid);
            button->setDefaultAction(action);
            if (id == ID_PAINT_PLACEHOLDER) action->setEnabled(false);
        }
        button->setFixedSize(28, 27);
        button->setIconSize(QSize(22, 22));
        button->setAutoRaise(true);
        layout->addWidget(button, i / 2, i % 2);
    }
    m_pToolbar->addWidget(grid);
    addToolBar(Qt::LeftToolBarArea, m_pToolbar);

    m_pOptions = new CPaintOptionsControlBar(settings, this);
    addDockWidget(Qt::TopDockWidgetArea, m_pOptions);
    setDockOptions(QMainWindow::AnimatedDocks);

    m_pCanvas->onToolChanged = [this](int mode) { m_pOptions->ShowPageForTool(mode); };
    CanvasToolHooks& hooks = m_pCanvas->ToolHooks();
    // Unlike ChooseColor, these two hooks change the button and the remembered colour but do not
    // write the settings.
    hooks.setStrokeColor = [this](COLORREF c) { SetStrokeColor(c); };
    hooks.setFillColor = [this](COLORREF c) { SetFillColor(c); };
    hooks.setPickedColor = [this](int r, int g, int b, int a) {
        m_pOptions->SetPickedColor(r, g, b, a);
    };
    // The mask keeps the 24 colour bits and drops the top byte of the signed setting: 0xFF0000FF
    // becomes 0x0000FF, red. This must follow the button loop, because ShowColor skips a button
    // that does not exist yet.
    SetStrokeColor(COLORREF(settings.PaintForeColor) & 0xFFFFFF);
    SetFillColor(COLORREF(settings.PaintBackgndColor) & 0xFFFFFF);
}

QToolButton* CEditPictureFrameWnd::MakeColorButton(bool stroke) {
    // The frame is only the first parent; adding the button to the grid's layout moves it under
    // the grid widget.
    auto* button = new QToolButton(this);
    button->setObjectName(stroke ? QStringLiteral("StrokeColor") : QStringLiteral("FillColor"));
    button->setToolTip(stroke ? tr("Pick Stroked Color") : tr("Pick Filled Color"));
    button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu does not take ownership, so the button is made the menu's parent to
    // delete it.
    auto* menu = new QMenu(button);
    for (COLORREF c : kBasicColors) {
        QAction* a = menu->addAction(SwatchIcon(c, {16, 16}), QString());
        // Stroke and c are captured by value, since the lambda runs long after this loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, stroke, c] { ChooseColor(stroke, c); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("More...")), &QAction::triggered, this, [this, stroke] {
        const QColor c =
            QColorDialog::getColor(ColorFromRef(stroke ? m_stroke : m_fill), this,
                                   stroke ? tr("Pick Stroked Color") : tr("Pick Filled Color"));
        // Cancelling the dialog gives an invalid colour, which leaves the present one as it is.
        if (c.isValid()) ChooseColor(stroke, RefFromColor(c));
    });
    button->setMenu(menu);
    (stroke ? m_pStrokeButton : m_pFillButton) = button;
    return button;
}

void CEditPictureFrameWnd::ShowColor(QToolButton* button, COLORREF color) {
    // The button pointers start as null and are set only in MakeColorButton.
    if (button) button->setIcon(SwatchIcon(color, {22, 22}));
}

void CEditPictureFrameWnd::ChooseColor(bool stroke, COLORREF color) {
    // The canvas's tools read the colours from the settings.
    if (stroke) {
        m_settings.PaintForeColor = int32_t(color);
        SetStrokeColor(color);
    } else {
        m_settings.PaintBackgndColor = int32_t(color);
        SetFillColor(color);
    }
}

void CEditPictureFrameWnd::SetStrokeColor(COLORREF color) {
    // Kept beside the icon because the getter and the colour dialog's starting value read it.
    m_stroke = color;
    ShowColor(m_pStrokeButton, color);
}

void CEditPictureFrameWnd::SetFillColor(COLORREF color) {
    m_fill = color;
    ShowColor(m_pFillButton, color);
}

// Also null for the two colour commands, whose buttons have no action in m_actions.
QAction* CEditPictureFrameWnd::ActionFor(int id) const {
    for (QAction* a : m_actions)
        if (a->data().toInt() == id) return a;
    return nullptr;
}

void CEditPictureFrameWnd::BindCommands(CCommandRouter& router) {
    for (QAction* a : m_actions) {
        const int id = a->data().toInt();
        // The placeholder is left unbound and keeps the disabled state set in the constructor.
        if (id != ID_PAINT_PLACEHOLDER) router.Bind(a, id);
    }
    // The align toolbar's actions must carry their command numbers in their data in the same way.
    for (QAction* a : m_pOptions->AlignToolbar()->actions()) router.Bind(a, a->data().toInt());
}

}  // namespace animotra::gui
