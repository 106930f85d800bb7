/*
 * Provides the text page, the symbol page and the grid a symbol is picked from. Both pages keep
 * their content in a rich edit, and ChangeRule turns an edit into creating the object, deleting it
 * or pushing an action with the old runs before the new ones are stored. Line spacing and
 * alignment go through PushMeasured instead. Either way an existing object ends in TextTail, which
 * has it measured and drawn again. The symbol page shows plain codes while the object holds them
 * with 0xF000 added, so its loading and its Runs convert in opposite directions.
 */
#include <fontconfig/fontconfig.h>

#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "actions/value_actions.h"
#include "gui/controls/font_size_combo.h"
#include "gui/controls/frame_drawing.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_bars.h"
#include "gui/properties/property_rules.h"
#include "model/frame_object.h"
#include "model/text_shape.h"
#include "text/font_engine.h"
#include "text/listed_face.h"

namespace animotra::gui {

namespace {

constexpr char kDefaultFace[] = "Arial";
// Sizes are in twips, 20 to a point: 480 is 24 points and the symbols' 720 is 36.
constexpr int kTextDefaultTwips = 480;
constexpr int kSymbolDefaultTwips = 720;

// Gives null without an instance; callers take a null shape as no text to edit.
CTextShape* TextShapeOf(CObjectInstance* inst) {
    return inst ? fields::ShapeOf<CTextShape>(*inst) : nullptr;
}

// An unknown alignment falls to the left, as it does in AlignButton, so the edit and the button
// lookup agree.
Qt::Alignment QtAlignment(int alignment) {
    if (alignment == kAlignRight) return Qt::AlignRight;
    if (alignment == kAlignCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

CIconToggleButton* StyleButton(QWidget* owner, int icon, const char* name, const QString& tip) {
    auto* b = new CIconToggleButton(icon, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

// The families whose fonts use a symbol character map, as fontconfig reports them.
QStringList SymbolFamilies() {
    QStringList families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SYMBOL, FcTrue);
    // Asks for the family name alone, the one property read below.
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, os)) {
        for (int i = 0; i < set->nfont; ++i) {
            // The string belongs to the font set, so it is copied into a QString before the set is
            // destroyed.
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                families << QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    return families;
}

// Translates an AGG path into a Qt one. AGG spreads a curve over several vertices, so the curve
// branches move i forward themselves; a curve cut off at the end of the path is dropped.
void AppendToPainterPath(const agg::path_storage& src, QPainterPath& out) {
    double x = 0, y = 0;
    for (unsigned i = 0; i < src.total_vertices(); ++i) {
        const unsigned cmd = src.vertex(i, &x, &y);
        if (agg::is_move_to(cmd)) {
            out.moveTo(x, y);
        } else if (cmd == agg::path_cmd_line_to) {
            out.lineTo(x, y);
        } else if (cmd == agg::path_cmd_curve3 && i + 1 < src.total_vertices()) {
            // The first vertex is the control point and the next the end point.
            double x2 = 0, y2 = 0;
            src.vertex(++i, &x2, &y2);
            out.quadTo(x, y, x2, y2);
        } else if (cmd == agg::path_cmd_curve4 && i + 2 < src.total_vertices()) {
            double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
            // Two more vertices follow the first control point: the second control point, then the
            // end.
            src.vertex(++i, &x2, &y2);
            src.vertex(++i, &x3, &y3);
            out.cubicTo(x, y, x2, y2, x3, y3);
        } else if (agg::is_end_poly(cmd) && agg::is_closed(cmd)) {
            out.closeSubpath();
        }
    }
}

// Tells whether the edit already shows the object's text. A run property missing from this
// comparison would not reach the edit when it alone changed.
bool SameRuns(const CTextRunArray& a, const CTextRunArray& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CTextRun &x = a[i], &y = b[i];
        if (x.Text() != y.Text() || x.m_strFace != y.m_strFace || x.m_nSize != y.m_nSize ||
            x.m_bBold != y.m_bBold || x.m_bItalic != y.m_bItalic || x.m_bOutline != y.m_bOutline ||
            x.m_nOffset != y.m_nOffset || x.m_nSpacing != y.m_nSpacing ||
            x.m_bLineEnd != y.m_bLineEnd || x.m_nCharSet != y.m_nCharSet)
            return false;
    }
    return true;
}

}  // namespace

// The symbols grid.

CSymbolsListWnd::CSymbolsListWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SymbolsGrid"));
    // Without tracking, moves arrive only while a button is held and nothing would light up under
    // the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole area outside the
    // scroll bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pH = new QScrollBar(Qt::Horizontal, this);
    m_pV = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_pH, m_pV}) {
        // The bars count in pixels, the unit in which Render and SymbolCellAt take the scroll
        // position.
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    setMinimumSize(200, 120);
}

void CSymbolsListWnd::SetFaceName(const QString& face) {
    m_face = face;
    update();
}

// The part left for cells. It uses the bars' size hints rather than their geometry, so it does not
// depend on resizeEvent having placed them.
QRect CSymbolsListWnd::Area() const {
    return QRect(0, 0, width() - m_pV->sizeHint().width(), height() - m_pH->sizeHint().height());
}

void CSymbolsListWnd::resizeEvent(QResizeEvent*) {
    const int sw = m_pV->sizeHint().width(), sh = m_pH->sizeHint().height();
    m_pH->setGeometry(0, height() - sh, width() - sw, sh);
    m_pV->setGeometry(width() - sw, 0, sw, height() - sh);
    const QRect a = Area();
    const int fullW = kSymbolColumns * kSymbolCellSize;
    // Rounds up to whole rows: (223 + 15) / 16 = 14 rows, or 448 pixels.
    const int fullH = ((kSymbolCells + kSymbolColumns - 1) / kSymbolColumns) * kSymbolCellSize;
    // With an area 200 pixels wide the range is 0 to 512 - 200 = 312; an area wider than the grid
    // gives 0 and no scrolling.
    m_pH->setRange(0, std::max(0, fullW - a.width()));
    m_pH->setPageStep(std::max(1, a.width()));
    m_pV->setRange(0, std::max(0, fullH - a.height()));
    m_pV->setPageStep(std::max(1, a.height()));
}

int CSymbolsListWnd::CellAt(QPoint p) const {
    // Points over the bars or the corner between them are not cells, though the arithmetic alone
    // would find one there.
    if (!Area().contains(p)) return -1;
    return SymbolCellAt(p.x(), p.y(), m_pH->value(), m_pV->value());
}

// Draws the visible part of the grid into an image of its own, which paintEvent then copies to the
// widget.
QImage CSymbolsListWnd::Render() const {
    const QRect area = Area();
    // At least one pixel each way, because an empty QImage is null and cannot be painted on.
    QImage img(area.size().expandedTo({1, 1}), QImage::Format_RGB32);
    img.fill(QColor(0xFB, 0xFB, 0xFB));
    if (m_face.isEmpty()) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on cells are placed in grid coordinates, and the scrolling is applied by the
    // painter.
    p.translate(-m_pH->value(), -m_pV->value());
    LOGFONTA lf;
    // 18 points in pixels, which at 96 dots an inch would be 24. In the LOGFONT convention a
    // negative height asks for the character height, not the line height.
    lf.lfHeight = -MulDiv(18, kScreenDpi, 72);
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfFaceName = m_face.toStdString();
    FontPtr font = SystemFontEngine().CreateFontIndirectA(lf);
    // Gives the frame functions the grid's background as the button colour instead of the widget's
    // own.
    QPalette face;
    face.setColor(QPalette::Button, QColor(0xFB, 0xFB, 0xFB));
    for (int cell = 0; cell < kSymbolCells; ++cell) {
        // Cell 17 is column 1 of row 1, at (32, 32).
        const QRect r((cell % kSymbolColumns) * kSymbolCellSize,
                      (cell / kSymbolColumns) * kSymbolCellSize, kSymbolCellSize, kSymbolCellSize);
        // A pressed cell looks sunken even while the pointer is over it, so this test comes before
        // the hover.
        if (cell == m_nPressed)
            DrawSunkenFrame(p, r, face);
        else if (cell == m_nHovered)
            DrawRaisedFrame(p, r, face);
        // Without a font the frames still appear and only the characters are left out.
        if (!font) continue;
        // The character as a symbol object stores it; the engine maps it for the font.
        const char32_t ch = 0xF000u | char32_t(cell + kFirstSymbolCode);
        const TEXTMETRIC tm = font->GetTextMetrics();
        agg::path_storage glyph;
        // Centres by advance width: an advance of 20 leaves 6 pixels on each side.
        const double x = r.left() + (kSymbolCellSize - font->Advance(ch)) / 2.0;
        // Centres the line height, then goes down to the baseline: height 28 and ascent 22 give
        // top + 2 + 22.
        const double baseline = r.top() + (kSymbolCellSize - tm.tmHeight) / 2.0 + tm.tmAscent;
        font->AppendGlyphPath(ch, x, baseline, glyph);
        QPainterPath path;
        // Qt's default odd-even rule would leave holes where a glyph's contours overlap.
        path.setFillRule(Qt::WindingFill);
        AppendToPainterPath(glyph, path);
        p.fillPath(path, Qt::black);
    }
    return img;
}

void CSymbolsListWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
    // The corner between the scroll bars.
    const QRect a = Area();
    // QRect's right and bottom are the last pixels inside, hence the + 1. The rectangle is larger
    // than the corner and is clipped by the widget.
    p.fillRect(QRect(a.right() + 1, a.bottom() + 1, width(), height()), palette().window());
}

void CSymbolsListWnd::mouseMoveEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    // Repaints on a change of cell only, since each repaint draws the grid's characters again.
    if (cell != m_nHovered) {
        m_nHovered = cell;
        update();
    }
}

// No move event follows once the pointer has left, so the highlight has to be dropped here.
void CSymbolsListWnd::leaveEvent(QEvent*) {
    if (m_nHovered >= 0) {
        m_nHovered = -1;
        update();
    }
}

void CSymbolsListWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int cell = CellAt(event->position().toPoint());
    // A press outside the cells stores -1, and the release then picks nothing.
    if (cell != m_nPressed) {
        m_nPressed = cell;
        update();
    }
}

// Picks the cell where the button went down, wherever it is released. Cell 0 gives code 33 and
// cell 222 gives 255.
void CSymbolsListWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int pressed = m_nPressed;
    // Cleared before the signal, so code reached from it no longer finds a pressed cell.
    m_nPressed = -1;
    update();
    if (pressed >= 0) emit symbolPicked(pressed + kFirstSymbolCode);
}

// What both text pages share.

CTextBarBase::CTextBarBase(CObjectPropertiesTabedBar& owner, bool symbol)
    : CAttachedObjDialogBar(owner), m_bSymbol(symbol) {
    // Creates the shared controls only; each page lays them out and connects them in its own
    // constructor.
    m_pEdit = new CRichTextEdit(this);
    m_pEdit->setObjectName(QStringLiteral("RichEdit"));
    m_pFont = new QFontComboBox(this);
    m_pFont->setObjectName(QStringLiteral("FontCombo"));
    m_pSize = new CXFontSizeComboBox(this);
    m_pSize->setObjectName(QStringLiteral("SizeCombo"));
    m_pBold = StyleButton(this, 0, "BoldButton", tr("Bold"));
    m_pItalic = StyleButton(this, 1, "ItalicButton", tr("Italic"));
    // The third style is the outline: the characters drawn as outlines, not underlined.
    m_pOutline = StyleButton(this, 6, "OutlineButton", tr("Outline"));
}

void CTextBarBase::ShowFace(const QString& face) {
    // A listed name is chosen by its index; a face missing from the list is set as a font instead.
    const int index = m_pFont->findText(face);
    if (index >= 0)
        m_pFont->setCurrentIndex(index);
    else
        m_pFont->setCurrentFont(QFont(face));
}

CTextRunArray CTextBarBase::Runs() const {
    return m_pEdit->GetRuns();
}

void CTextBarBase::StoreInto(CTextShape& shape) const {
    shape.SetRuns(Runs());
    // The shape's measurements belong to the old runs, so it is marked for measuring again.
    shape.m_bMeasure = true;
}

// The common end of a change to an existing text. The shape is marked before it is drawn again,
// and the scale ranges come after that because they depend on the new size. If RerenderObject
// reports false, neither ranges nor views are updated.
void CTextBarBase::TextTail() {
    CFrameObject* o = Object();
    if (!o) return;
    if (auto* shape = dynamic_cast<CTextShape*>(o->GetShape())) shape->m_bMeasure = true;
    if (!RerenderObject(*o)) return;
    m_owner.SetNewTextScaleRanges();
    m_owner.RefreshAfterObjectEdit();
}

// Changes one integer of the shape as an action. The shape and the instance must exist, which the
// callers check by getting the shape first.
template <class Action>
void CTextBarBase::PushMeasured(CTextShape* shape, int& field, int value) {
    // field refers into the shape, so the old value is copied before the assignment below replaces
    // it.
    const int old = field;
    auto* action = new Action(*Doc(), Instance(), &old);
    // The action also gets the scale as it stands before TextTail has the text measured again.
    action->scale = {shape->m_dScaleX, shape->m_dScaleY};
    Push(action);
    field = value;
    TextTail();
}

// Decides what an edit means. Text without an object creates one, no text with an object deletes
// it, and no text without an object does nothing; otherwise the runs of the existing object are
// replaced.
void CTextBarBase::ChangeRule() {
    // Only line breaks left, however many lines the wrapping shows, is an empty text.
    const bool empty = m_pEdit->IsTextEmpty();
    CObjectInstance* inst = Instance();
    if (!inst) {
        if (!empty) m_owner.OnTextObjectCreate(m_bSymbol);
        return;
    }
    if (empty) {
        m_owner.OnTextObjectDelete();
        return;
    }
    CTextShape* shape = TextShapeOf(inst);
    if (!shape) return;
    CTextRunArray runs = Runs();
    // The action is built from shape->m_Runs while these are still the old runs, so SetRuns has to
    // wait until after it.
    CModifyTextStyleAction* action = m_bSymbol
                                         ? new CModifySymbolStyleAction(*Doc(), inst, shape->m_Runs)
                                         : new CModifyTextStyleAction(*Doc(), inst, shape->m_Runs);
    action->scale = {shape->m_dScaleX, shape->m_dScaleY};
    Push(action);
    shape->SetRuns(runs);
    TextTail();
}

// The text page.

CEditTextDlgBar::CEditTextDlgBar(CObjectPropertiesTabedBar& owner) : CTextBarBase(owner, false) {
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pFont);
    top->addWidget(m_pSize);
    top->addWidget(m_pBold);
    top->addWidget(m_pItalic);
    top->addWidget(m_pOutline);
    m_pLeft = StyleButton(this, 3, "AlignLeftButton", tr("Align Left"));
    m_pCentre = StyleButton(this, 4, "AlignCentreButton", tr("Center"));
    m_pRight = StyleButton(this, 5, "AlignRightButton", tr("Align Right"));
    top->addSpacing(8);
    top->addWidget(m_pLeft);
    top->addWidget(m_pCentre);
    top->addWidget(m_pRight);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 3);
    // The edit spans rows 1 to 4 beside the three value edits. Row 4 takes the spare height, which
    // keeps those at the top.
    grid->addWidget(m_pEdit, 1, 0, 4, 1);
    m_pLineSpacing = AddEdit(grid, 1, 1, tr("Line spacing:"), 0, 100, "LineSpacingEdit");
    m_pOffset = AddEdit(grid, 2, 1, tr("Character offset:"), -100, 100, "OffsetEdit");
    m_pSpacing = AddEdit(grid, 3, 1, tr("Character spacing:"), 0, 100, "SpacingEdit");
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    connect(m_pEdit, &CRichTextEdit::contentEdited, this, [this] { ChangeRule(); });
    // activated comes from a user's choice and not from setting the index in code, so Reset and
    // FollowCaret do not run this.
    connect(m_pFont, &QComboBox::activated, this, [this] {
        CharFormat f;
        // The mask names what the format changes; the other properties of the text stay as they
        // are.
        f.dwMask = CFM_FACE;
        // The name as listed: a family offered by several foundries carries its foundry.
        f.szFaceName = m_pFont->currentText().toStdString();
        ApplyFormat(f);
    });
    const auto size = [this] {
        const int twips = CXFontSizeComboBox::TextToTwips(m_pSize->currentText());
        // Text that gives no positive size is ignored and the format stays.
        if (twips <= 0) return;
        CharFormat f;
        f.dwMask = CFM_SIZE;
        f.yHeight = twips;
        ApplyFormat(f);
    };
    connect(m_pSize, &QComboBox::activated, this, size);
    connect(m_pSize->lineEdit(), &QLineEdit::returnPressed, this, size);
    const auto style = [this](CIconToggleButton* b, uint32_t mask) {
        connect(b, &QPushButton::clicked, this, [this, b, mask] {
            // The button is flipped first, because its new state decides the effect.
            b->Toggle();
            CharFormat f;
            f.dwMask = mask;
            // With the mask bit set, a zero effect switches the style off. The same bit serves as
            // mask and effect, which holds for these three.
            f.dwEffects = b->GetCheck() ? mask : 0;
            ApplyFormat(f);
        });
    };
    style(m_pBold, CFM_BOLD);
    style(m_pItalic, CFM_ITALIC);
    style(m_pOutline, CFM_OUTLINE);
    connect(m_pOffset, &CIntegerEdit::valueChanged, this, [this](int v) {
        CharFormat f;
        f.dwMask = CFM_OFFSET;
        // Points to twips with the sign turned: 3 becomes -60. FollowCaret divides by -20 to get
        // the 3 back.
        f.yOffset = v * -20;
        ApplyFormat(f);
    });
    connect(m_pSpacing, &CIntegerEdit::valueChanged, this, [this](int v) {
        CharFormat f;
        f.dwMask = CFM_SPACING;
        // The edit ends at 100, so the largest value is 2000 and fits int16_t.
        f.sSpacing = int16_t(v * 20);
        ApplyFormat(f);
    });
    connect(m_pLineSpacing, &CIntegerEdit::valueChanged, this, [this](int v) {
        // Without an object the number just stays in the edit, and StoreInto takes it from there.
        if (CTextShape* shape = TextShapeOf(Instance()))
            PushMeasured<CModifyLineSpacingAction>(shape, shape->m_nLineSpacing, v);
    });
    connect(m_pLeft, &QPushButton::clicked, this, [this] { OnAlign(kAlignLeft); });
    connect(m_pCentre, &QPushButton::clicked, this, [this] { OnAlign(kAlignCenter); });
    connect(m_pRight, &QPushButton::clicked, this, [this] { OnAlign(kAlignRight); });
    m_pCaretTimer = new QTimer(this);
    m_pCaretTimer->setInterval(500);
    connect(m_pCaretTimer, &QTimer::timeout, this, [this] {
        // Looks twice a second while the edit has the focus. Without an object it stays away, so
        // the style chosen for the next text is not overwritten.
        if (Instance() && m_pEdit->hasFocus()) FollowCaret();
    });
    m_pCaretTimer->start();
    Reset();
}

CBitmapCheckButton* CEditTextDlgBar::AlignButton(int alignment) const {
    if (alignment == kAlignRight) return m_pRight;
    if (alignment == kAlignCenter) return m_pCentre;
    return m_pLeft;
}

// Keeps the three buttons, m_nAlignment and the edit's paragraphs in step. It leaves the object
// alone, so loading and Reset can call it.
void CEditTextDlgBar::ShowAlignment(int alignment) {
    for (int a : {kAlignLeft, kAlignCenter, kAlignRight}) AlignButton(a)->SetCheck(a == alignment);
    m_nAlignment = alignment;
    m_pEdit->SetParagraphAlignment(QtAlignment(alignment));
}

// With an object the format goes to its text in the edit; without one it becomes the default for
// the text to be typed.
void CEditTextDlgBar::ApplyFormat(const CharFormat& f) {
    if (Instance())
        m_pEdit->ApplyCharFormat(f);
    else
        m_pEdit->SetDefaultCharFormat(f);
}

// Returns the page to the settings a new text starts with.
void CEditTextDlgBar::Reset() {
    m_pEdit->Clear();
    {
        const QSignalBlocker b1(m_pFont), b2(m_pSize);
        m_pFont->setCurrentFont(QFont(QString::fromLatin1(kDefaultFace)));
        // The sizes of the face the machine gives for it.
        m_pSize->FillSizes(m_pFont->currentText());
        // The index belongs to the list just filled, so FillSizes has to come first.
        m_pSize->setCurrentIndex(m_pSize->FindNearestSize(kTextDefaultTwips));
    }
    CharFormat f;
    // Covers all the text fields, so styles left from the previous text are replaced along with
    // its face and size.
    f.dwMask = CFM_ALL_TEXT_FIELDS;
    f.szFaceName = kDefaultFace;
    f.yHeight = kTextDefaultTwips;
    f.bCharSet = DEFAULT_CHARSET;
    m_pEdit->SetDefaultCharFormat(f);
    m_pLineSpacing->SetValue(0);
    m_pOffset->SetValue(0);
    m_pSpacing->SetValue(0);
    ShowAlignment(kAlignLeft);
    for (CIconToggleButton* b : {m_pBold, m_pItalic, m_pOutline}) b->SetCheck(false);
}

void CEditTextDlgBar::UpdateFromObject() {
    CTextShape* shape = TextShapeOf(Instance());
    if (!shape) {
        Reset();
        return;
    }
    // The page's own edit comes back through the views: the text it shows is the object's
    // already, and reloading it would move the caret.
    if (!SameRuns(m_pEdit->GetRuns(), shape->m_Runs)) m_pEdit->SetRuns(shape->m_Runs);
    // Alignment and line spacing belong to the whole shape and not to its runs, so they are loaded
    // even when the runs match.
    ShowAlignment(shape->m_nAlignment);
    m_pLineSpacing->SetValue(shape->m_nLineSpacing);
}

// Adds the two settings that are not part of the runs.
void CEditTextDlgBar::StoreInto(CTextShape& shape) const {
    CTextBarBase::StoreInto(shape);
    shape.m_nLineSpacing = m_pLineSpacing->Value();
    shape.m_nAlignment = m_nAlignment;
}

void CEditTextDlgBar::OnAlign(int alignment) {
    if (alignment == m_nAlignment) {
        // A click on the current alignment must not leave its button unchecked, since one of the
        // three is to stay chosen.
        AlignButton(alignment)->SetCheck(true);
        return;
    }
    ShowAlignment(alignment);
    // The old value comes from the shape, so it does not matter that ShowAlignment has already
    // changed m_nAlignment.
    if (CTextShape* shape = TextShapeOf(Instance()))
        PushMeasured<CAlignTextAction>(shape, shape->m_nAlignment, alignment);
}

// Shows the format at the caret or selection. Where a property's mask bit is missing, the font
// goes blank, the styles show off, and size, offset and spacing keep their last value.
void CEditTextDlgBar::FollowCaret() {
    const CharFormat f = m_pEdit->SelectionCharFormat();
    const QSignalBlocker b1(m_pFont), b2(m_pSize);
    if (f.dwMask & CFM_FACE)
        ShowFace(QString::fromStdString(f.szFaceName));
    else
        m_pFont->setCurrentIndex(-1);
    // Set only when it differs, so the timer does not rewrite the size box on each tick.
    if ((f.dwMask & CFM_SIZE) && f.yHeight != m_pSize->GetTwips()) m_pSize->SetTwips(f.yHeight);
    if (f.dwMask & CFM_OFFSET) m_pOffset->SetValue(f.yOffset / -20);
    if (f.dwMask & CFM_SPACING) m_pSpacing->SetValue(f.sSpacing / 20);
    m_pBold->SetCheck((f.dwMask & CFM_BOLD) && (f.dwEffects & CFE_BOLD));
    m_pItalic->SetCheck((f.dwMask & CFM_ITALIC) && (f.dwEffects & CFE_ITALIC));
    m_pOutline->SetCheck((f.dwMask & CFM_OUTLINE) && (f.dwEffects & CFE_OUTLINE));
}

// The symbol page.

CEditSymbolDialogBar::CEditSymbolDialogBar(CObjectPropertiesTabedBar& owner)
    : CTextBarBase(owner, true) {
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pFont);
    top->addWidget(m_pSize);
    top->addWidget(m_pBold);
    top->addWidget(m_pItalic);
    top->addWidget(m_pOutline);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 2);
    m_pGrid = new CSymbolsListWnd(this);
    grid->addWidget(m_pGrid, 1, 0, 2, 1);
    // The symbol is picked, never typed.
    m_pEdit->setReadOnly(true);
    m_pEdit->setFixedSize(96, 72);
    // It shows one character, never a document to scroll: a large size is cut, not scrolled.
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEdit->setLineWrapMode(QTextEdit::NoWrap);
    grid->addWidget(m_pEdit, 1, 1);
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("SymbolFontNote"));
    m_pNote->setWordWrap(true);
    grid->addWidget(m_pNote, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    const QStringList symbols = SymbolFamilies();
    if (symbols.isEmpty()) {
        // Without a symbol font the grid still shows something to pick: the first font.
        m_pFont->setWritingSystem(QFontDatabase::Any);
        m_bNoSymbolFont = true;
        // Looks for the first font with all the grid's codes, 33 to 255, which Reset then selects.
        for (int i = 0; i < m_pFont->count(); ++i)
            if (ListedFaceCovers(m_pFont->itemText(i).toStdString(), kFirstSymbolCode, 255)) {
                m_nPlainFace = i;
                break;
            }
        m_pNote->setText(
            tr("No symbol font is installed: the characters of the chosen font are shown."));
    } else {
        m_pFont->setWritingSystem(QFontDatabase::Symbol);
        // Qt may list no font as a symbol font even though fontconfig reported one; the combo must
        // not stay empty.
        if (m_pFont->count() == 0) m_pFont->setWritingSystem(QFontDatabase::Any);
    }

    connect(m_pGrid, &CSymbolsListWnd::symbolPicked, this,
            [this](int code) { OnSymbolPicked(code); });
    connect(m_pFont, &QComboBox::activated, this, [this] {
        // Comes before ApplyFormat, which takes the face from the grid and not from the combo.
        SetFace(m_pFont->currentText());
        ApplyFormat();
        ChangeRule();
    });
    const auto edited = [this] {
        ApplyFormat();
        ChangeRule();
    };
    connect(m_pSize, &QComboBox::activated, this, edited);
    connect(m_pSize->lineEdit(), &QLineEdit::returnPressed, this, edited);
    for (CIconToggleButton* b : {m_pBold, m_pItalic, m_pOutline})
        connect(b, &QPushButton::clicked, this, [b, edited] {
            // Flipped before edited runs, because ApplyFormat reads the buttons.
            b->Toggle();
            edited();
        });
    Reset();
}

// The grid keeps the page's current face, which may be one the combo does not list.
void CEditSymbolDialogBar::SetFace(const QString& face) {
    m_pGrid->SetFaceName(face);
}

// The edit shows the picked code itself, which the toolkit draws from either kind of font;
// the object keeps it as the program stores every symbol, 0xF000 | code.
CTextRunArray CEditSymbolDialogBar::Runs() const {
    // Converts each plain code on its way to the object: 0x41 becomes 0xF041. Characters from
    // 0x100 up stay as they are, so none is converted twice.
    CTextRunArray runs = m_pEdit->GetRuns();
    for (CTextRun& run : runs) {
        std::u16string text(run.Text());
        for (char16_t& ch : text)
            if (ch < 0x100) ch = char16_t(0xF000 | ch);
        run.SetText(text);
    }
    return runs;
}

// Builds one format from all the controls and gives it to the whole text. It does not call
// ChangeRule, which lets loading and Reset use it without changing the object.
void CEditSymbolDialogBar::ApplyFormat() {
    CharFormat f;
    f.dwMask = CFM_FACE | CFM_CHARSET | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_OUTLINE;
    f.szFaceName = m_pGrid->FaceName().toStdString();
    f.bCharSet = SYMBOL_CHARSET;
    const int twips = CXFontSizeComboBox::TextToTwips(m_pSize->currentText());
    // A size box without a usable number falls back to 36 points.
    f.yHeight = twips > 0 ? twips : kSymbolDefaultTwips;
    if (m_pBold->GetCheck()) f.dwEffects |= CFE_BOLD;
    if (m_pItalic->GetCheck()) f.dwEffects |= CFE_ITALIC;
    if (m_pOutline->GetCheck()) f.dwEffects |= CFE_OUTLINE;
    // The program sets the character and its format; the change rule runs after each edit.
    CharFormat full = m_pEdit->DefaultCharFormat();
    // Starting from the default format keeps the properties outside the mask.
    full.Apply(f);
    m_pEdit->SetDefaultCharFormat(full);
    StyledText text;
    // Puts the same characters back with the new format.
    text.SetText(m_pEdit->toPlainText().toStdU16String(), full);
    m_pEdit->SetStyledText(text);
}

void CEditSymbolDialogBar::Reset() {
    {
        const QSignalBlocker b1(m_pFont), b2(m_pSize);
        // Takes the last listed symbol font, or the plain font found by the constructor when there
        // is none.
        m_pFont->setCurrentIndex(m_bNoSymbolFont ? m_nPlainFace : m_pFont->count() - 1);
        SetFace(m_pFont->currentText());
        m_pSize->FillSizes(m_pFont->currentText());
        m_pSize->setCurrentIndex(m_pSize->FindNearestSize(kSymbolDefaultTwips));
    }
    for (CIconToggleButton* b : {m_pBold, m_pItalic, m_pOutline}) b->SetCheck(false);
    m_pEdit->Clear();
    // Last, because it reads the face, size and styles set above. The edit is empty by now, so
    // this sets the format for the next symbol.
    ApplyFormat();
}

void CEditSymbolDialogBar::UpdateFromObject() {
    CTextShape* shape = TextShapeOf(Instance());
    if (!shape) {
        Reset();
        return;
    }
    // The page has one format, so it takes it from the first run; a shape without runs shows
    // nothing.
    const CTextRun* run = shape->m_Runs.empty() ? nullptr : &shape->m_Runs.front();
    {
        const QSignalBlocker b1(m_pFont), b2(m_pSize);
        if (run) {
            const QString face = QString::fromStdString(run->m_strFace);
            const int index = m_pFont->findText(face);
            // A face the combo lacks leaves its selection alone, while the grid and the format
            // still use that face.
            if (index >= 0) m_pFont->setCurrentIndex(index);
            SetFace(face);
            m_pSize->FillSizes(face);
            m_pSize->setCurrentIndex(m_pSize->FindNearestSize(run->m_nSize));
        }
    }
    m_pBold->SetCheck(run && run->m_bBold);
    m_pItalic->SetCheck(run && run->m_bItalic);
    m_pOutline->SetCheck(run && run->m_bOutline);
    std::u16string shown = run ? std::u16string(run->Text()) : std::u16string();
    // Undoes what Runs does: 0xF041 is shown as 0x41, and characters outside 0xF000 to 0xF0FF pass
    // unchanged.
    for (char16_t& ch : shown)
        if ((ch & 0xFF00) == 0xF000) ch = char16_t(ch & 0xFF);
    StyledText text;
    text.SetText(shown);
    m_pEdit->SetStyledText(text);
    // Gives the loaded character the format of the controls. ChangeRule is not called, so showing
    // an object pushes no action.
    ApplyFormat();
}

void CEditSymbolDialogBar::OnSymbolPicked(int code) {
    if (code < kFirstSymbolCode || code > 255) return;
    StyledText text;
    // Replaces the whole text, so a new pick takes the place of the old symbol.
    text.SetText(std::u16string(1, char16_t(code)));
    m_pEdit->SetStyledText(text);
    ApplyFormat();
    // Reads the edit, so the character and its format have to be in place by now. The first pick
    // creates the object and later ones change it.
    ChangeRule();
}

}  // namespace animotra::gui
