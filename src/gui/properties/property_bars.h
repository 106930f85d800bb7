// The pages of the "Object Properties" bar. Each page edits one group of properties of the
// placement the bar shows: every edit compares, pushes one value action, marks the document
// modified, stores the value, renders a vector object again and refreshes the views. Loading
// a page from its object never pushes anything.
#pragma once

#include <QWidget>
#include <memory>

#include "model/styled_text.h"
#include "model/text_run.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace animotra {
class CAnimotraDoc;
class CFrameObject;
class CObjectInstance;
class CTextShape;
class CUndoAction;
}  // namespace animotra

namespace animotra::gui {

class CBitmapCheckButton;
class CColorButton;
class CCommandHyperLink;
class CFillPreviewButton;
class CIconToggleButton;
class CIntegerEdit;
class CObjectPropertiesTabedBar;
class CRichTextEdit;
class CSpinButtons;
class CXFontSizeComboBox;

class CAttachedObjDialogBar : public QWidget {
    Q_OBJECT
public:
    explicit CAttachedObjDialogBar(CObjectPropertiesTabedBar& owner);
    // Reloads the controls from the current placement, or resets them without one.
    virtual void UpdateFromObject() {}

protected:
    CAnimotraDoc* Doc() const;
    CObjectInstance* Instance() const;
    CFrameObject* Object() const;
    // Pushes the action (it already holds the old value) and marks the document modified.
    void Push(CUndoAction* action);
    // A field of the current placement's object: unless always, nothing when it holds the
    // value already; else one action with the old value, then the value stored. True when
    // something was pushed.
    template <class Action, class T, class... Extra>
    bool PushValue(T& field, T value, bool always, Extra... extra) {
        if (!always && field == value) return false;
        const T old = field;
        Push(new Action(*Doc(), Instance(), &old, extra...));
        field = value;
        return true;
    }
    // The shape renders; when it gives a picture the object takes it, a shadow follows, and
    // the views are refreshed.
    void RenderTail();
    void Refresh();
    // An integer edit with its spin buttons and a label in the grid's row.
    CIntegerEdit* AddEdit(QGridLayout* grid, int row, int column, const QString& label, int lo,
                          int hi, const char* name);
    QCheckBox* AddCheck(QGridLayout* grid, int row, int column, const QString& text,
                        const char* name);
    // Enables every child control.
    void EnableChildWindows(bool enable);
    // While set, the controls' signals come from the program and change nothing.
    bool m_bLoading = false;

    CObjectPropertiesTabedBar& m_owner;
};

// Shown without a current object.
class CBlankObjectDlgBar : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    explicit CBlankObjectDlgBar(CObjectPropertiesTabedBar& owner);
};

// Name, visibility, lock, keep proportions, transparency and position of every kind.
class CGeneralObjInfoDialogBar : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    explicit CGeneralObjInfoDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    QLineEdit* NameEdit() const { return m_pName; }
    CIntegerEdit* XEdit() const { return m_pX; }
    CIntegerEdit* YEdit() const { return m_pY; }
    CIntegerEdit* TransparencyEdit() const { return m_pTransparency; }
    QCheckBox* VisibleCheck() const { return m_pVisible; }
    QCheckBox* LockCheck() const { return m_pLock; }
    QCheckBox* KeepRatioCheck() const { return m_pKeepRatio; }

protected:
    void EnablePosition(bool unlocked);
    bool KeepRatio() const;
    // Kept proportions are those of the sizes when the user entered one of these edits, so
    // the values a number passes through while it is typed (1, 15, 150) do not wear them
    // down.
    void KeepProportionBase(CIntegerEdit* a, CIntegerEdit* b);
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void TakeProportionBase() {}
    // Whether edits go to an object; the text bar's are held back while it prepares one.
    virtual bool Editable() const { return Instance() != nullptr; }
    QGridLayout* m_pGrid;
    // The next free row of the grid's right half, where the kind's own edits go.
    int m_nKindRow = 0;

private:
    QLineEdit* m_pName;
    QCheckBox* m_pVisible;
    QCheckBox* m_pLock;
    QCheckBox* m_pKeepRatio;
    CIntegerEdit* m_pTransparency;
    CIntegerEdit* m_pX;
    CIntegerEdit* m_pY;
    CSpinButtons* m_pXSpin = nullptr;
    CSpinButtons* m_pYSpin = nullptr;
};

class CImageGeneralInfoDialogBar : public CGeneralObjInfoDialogBar {
    Q_OBJECT
public:
    explicit CImageGeneralInfoDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    CIntegerEdit* WidthEdit() const { return m_pWidth; }
    CIntegerEdit* HeightEdit() const { return m_pHeight; }
    CIntegerEdit* AngleEdit() const { return m_pAngle; }
    QComboBox* FilterCombo() const { return m_pFilter; }

private:
    void OnSize(bool width, int value);
    void OnAngle(int value);
    void OnFilter(int index);
    // Scale and angle to the object: a plain image becomes transformable, one back at 100 %
    // and 0 degrees plain again.
    void ApplyTransform(double sx, double sy, double angle, CUndoAction* action);
    CIntegerEdit* m_pWidth;
    CIntegerEdit* m_pHeight;
    CIntegerEdit* m_pAngle;
    QComboBox* m_pFilter;
};

class CShapeGeneralPropertiesDlgBar : public CGeneralObjInfoDialogBar {
    Q_OBJECT
public:
    explicit CShapeGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    CIntegerEdit* AngleEdit() const { return m_pAngle; }

protected:
    CIntegerEdit* m_pAngle;
};

class CRectGeneralPropertiesDlgBar : public CShapeGeneralPropertiesDlgBar {
    Q_OBJECT
public:
    explicit CRectGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    CIntegerEdit* WidthEdit() const { return m_pWidth; }
    CIntegerEdit* HeightEdit() const { return m_pHeight; }
    CIntegerEdit* RoundnessEdit() const { return m_pRoundness; }

private:
    void OnSize(bool width, int value);
    void TakeProportionBase() override;
    CIntegerEdit* m_pWidth;
    CIntegerEdit* m_pHeight;
    CIntegerEdit* m_pRoundness;
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
};

class CEllipseGeneralPropertiesDlgBar : public CShapeGeneralPropertiesDlgBar {
    Q_OBJECT
public:
    explicit CEllipseGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    CIntegerEdit* RadiusXEdit() const { return m_pRadiusX; }
    CIntegerEdit* RadiusYEdit() const { return m_pRadiusY; }

private:
    void OnRadius(bool horizontal, int value);
    void TakeProportionBase() override;
    CIntegerEdit* m_pRadiusX;
    CIntegerEdit* m_pRadiusY;
    int m_nBaseX = 0;
    int m_nBaseY = 0;
};

// Polygons, and through the text bar texts and symbols: the scale in percent per axis.
class CPolygonGeneralPropertiesDlgBar : public CShapeGeneralPropertiesDlgBar {
    Q_OBJECT
public:
    explicit CPolygonGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    CIntegerEdit* ScaleXEdit() const { return m_pScaleX; }
    CIntegerEdit* ScaleYEdit() const { return m_pScaleY; }
    // The ranges and values of the scale edits for a shape of this unscaled extent.
    void SetScaleRanges(double width, double height, double sx, double sy, bool text);

private:
    void OnScale(bool horizontal, int value);
    CIntegerEdit* m_pScaleX;
    CIntegerEdit* m_pScaleY;
};

class CTextGeneralPropertiesDlgBar : public CPolygonGeneralPropertiesDlgBar {
    Q_OBJECT
public:
    explicit CTextGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    void Reset();
    // Into a new text or symbol object before it is inserted.
    void StoreInto(CFrameObject& object, CObjectInstance& instance, CTextShape& shape) const;
    // After the bar created the object: the controls on again and its name shown.
    void LoadAfterCreation();
    void Disable() { EnableChildWindows(false); }
};

// Stroke and fill of ellipses, rectangles and polygons.
class CFillStrokeDialogBar : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    explicit CFillStrokeDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    QCheckBox* StrokeCheck() const { return m_pStroke; }
    QCheckBox* FillCheck() const { return m_pFill; }
    CIntegerEdit* WidthEdit() const { return m_pWidth; }
    CColorButton* StrokeColor() const { return m_pStrokeColor; }
    CColorButton* FillColor() const { return m_pFillColor; }
    CFillPreviewButton* ModeButton(int mode) const { return m_pModes[mode]; }
    int CheckedMode() const { return m_nChecked; }
    QLabel* Label1() const { return m_pLabel1; }
    QLabel* Label2() const { return m_pLabel2; }

private:
    void ShowModes(unsigned color1, unsigned color2, int mode);
    void OnMode(int mode);
    QCheckBox* m_pStroke;
    QCheckBox* m_pFill;
    CIntegerEdit* m_pWidth;
    CColorButton* m_pStrokeColor;
    CColorButton* m_pFillColor;
    CFillPreviewButton* m_pModes[6];
    QLabel* m_pLabel1;
    QLabel* m_pLabel2;
    int m_nChecked = -1;
};

// Colours, fill mode and outline of texts and symbols.
class CShapeAppearancePropertiesDlgBar : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    explicit CShapeAppearancePropertiesDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    void Reset();
    void StoreInto(CTextShape& shape) const;
    void LoadAfterCreation();
    void Disable() { EnableChildWindows(false); }
    CColorButton* Color1() const { return m_pColor1; }
    CColorButton* Color2() const { return m_pColor2; }
    CColorButton* OutlineColor() const { return m_pOutlineColor; }
    QCheckBox* OutlineCheck() const { return m_pOutline; }
    CIntegerEdit* ThicknessEdit() const { return m_pThickness; }
    CIntegerEdit* OutlineTransparencyEdit() const { return m_pTransparency; }
    CIntegerEdit* SmoothnessEdit() const { return m_pSmoothness; }
    CFillPreviewButton* ModeButton(int mode) const { return m_pModes[mode]; }
    int CheckedMode() const { return m_nChecked; }

private:
    void ShowModes(unsigned color1, unsigned color2, int mode);
    void EnableOutline(bool on);
    void OnMode(int mode);
    CColorButton* m_pColor1;
    CColorButton* m_pColor2;
    CColorButton* m_pOutlineColor;
    QCheckBox* m_pOutline;
    CIntegerEdit* m_pThickness;
    CIntegerEdit* m_pTransparency;
    CIntegerEdit* m_pSmoothness;
    QList<QWidget*> m_outlineControls;
    CFillPreviewButton* m_pModes[6];
    int m_nChecked = -1;
};

class CObjectShadowDialogBar : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    explicit CObjectShadowDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    QCheckBox* ShadowCheck() const { return m_pShadow; }
    CColorButton* ColorButton() const { return m_pColor; }
    // Types 1 to 9.
    CIconToggleButton* TypeButton(int type) const { return m_pTypes[type - 1]; }
    int CurrentType() const { return m_nType; }
    CIntegerEdit* OffsetXEdit() const { return m_pOffsetX; }
    CIntegerEdit* OffsetYEdit() const { return m_pOffsetY; }
    CIntegerEdit* TransparencyEdit() const { return m_pTransparency; }
    CIntegerEdit* SizeEdit() const { return m_pSize; }
    CIntegerEdit* SmoothEdit() const { return m_pSmooth; }
    CIntegerEdit* SkewEdit() const { return m_pSkew; }
    CIntegerEdit* PerspectiveEdit() const { return m_pPerspective; }

protected:
    void LoadShadow(const CFrameObject& object);
    void ShowTypeControls();
    void EnableValues(bool on);
    void CheckType(int type);
    QCheckBox* m_pShadow;
    CColorButton* m_pColor;
    CIconToggleButton* m_pTypes[9];
    CIntegerEdit* m_pOffsetX;
    CIntegerEdit* m_pOffsetY;
    CIntegerEdit* m_pTransparency;
    CIntegerEdit* m_pSize;
    CIntegerEdit* m_pSmooth;
    CIntegerEdit* m_pSkew;
    CIntegerEdit* m_pPerspective;
    QList<QWidget*> m_valueControls;
    QList<QWidget*> m_offsetControls;
    QList<QWidget*> m_castControls;
    int m_nType = 4;

private:
    void OnCheck(bool on);
    void OnType(int type);
};

class CTextObjShadowDialogBar : public CObjectShadowDialogBar {
    Q_OBJECT
public:
    explicit CTextObjShadowDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    void Reset();
    void StoreInto(CFrameObject& object) const;
    bool WantsShadow() const;
    void LoadAfterCreation();
    void Disable() { EnableChildWindows(false); }
};

// The symbols of a font, 16 a row, codes 33 to 255, drawn through the program's own font
// engine so that the grid shows what the object will render.
class CSymbolsListWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSymbolsListWnd(QWidget* parent = nullptr);
    void SetFaceName(const QString& face);
    QString FaceName() const { return m_face; }
    int PressedCell() const { return m_nPressed; }
    int HoveredCell() const { return m_nHovered; }
    QScrollBar* HorizontalBar() const { return m_pH; }
    QScrollBar* VerticalBar() const { return m_pV; }
    // The grid as painted.
    QImage Render() const;

signals:
    void symbolPicked(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int CellAt(QPoint p) const;
    QRect Area() const;
    QString m_face;
    int m_nPressed = -1;
    int m_nHovered = -1;
    QScrollBar* m_pH;
    QScrollBar* m_pV;
};

// What the text and symbol bars share: the rich edit, the font and size combos and the style
// buttons, and the rule that creates, updates or deletes the object as the text changes.
class CTextBarBase : public CAttachedObjDialogBar {
    Q_OBJECT
public:
    CTextBarBase(CObjectPropertiesTabedBar& owner, bool symbol);
    CRichTextEdit* RichEdit() const { return m_pEdit; }
    QFontComboBox* FontCombo() const { return m_pFont; }
    CXFontSizeComboBox* SizeCombo() const { return m_pSize; }
    CIconToggleButton* BoldButton() const { return m_pBold; }
    CIconToggleButton* ItalicButton() const { return m_pItalic; }
    CIconToggleButton* OutlineButton() const { return m_pOutline; }
    // The runs a new object takes.
    virtual void StoreInto(CTextShape& shape) const;
    // The object's runs for what the edit holds.
    virtual CTextRunArray Runs() const;

protected:
    // Creates, updates or deletes the object after an edit of the text or its styles.
    void ChangeRule();
    // The shape renders; the object takes the picture and the views follow.
    void TextTail();
    // A value that changes the text's measured size: its action also keeps the scale.
    template <class Action>
    void PushMeasured(CTextShape* shape, int& field, int value);
    // The combo shows the face: its entry of that name, else what the toolkit matches to it.
    void ShowFace(const QString& face);
    bool m_bSymbol;
    CRichTextEdit* m_pEdit;
    QFontComboBox* m_pFont;
    CXFontSizeComboBox* m_pSize;
    CIconToggleButton* m_pBold;
    CIconToggleButton* m_pItalic;
    CIconToggleButton* m_pOutline;
};

class CEditTextDlgBar : public CTextBarBase {
    Q_OBJECT
public:
    explicit CEditTextDlgBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    void Reset();
    void StoreInto(CTextShape& shape) const override;
    // The controls follow the format of the selection (what the caret timer does).
    void FollowCaret();
    int Alignment() const { return m_nAlignment; }
    CBitmapCheckButton* AlignButton(int alignment) const;
    CIntegerEdit* LineSpacingEdit() const { return m_pLineSpacing; }
    CIntegerEdit* OffsetEdit() const { return m_pOffset; }
    CIntegerEdit* SpacingEdit() const { return m_pSpacing; }

private:
    void OnAlign(int alignment);
    void ShowAlignment(int alignment);
    // A character format to the selection with an object, else as the default.
    void ApplyFormat(const CharFormat& f);
    int m_nAlignment = 0;
    CIconToggleButton* m_pLeft;
    CIconToggleButton* m_pCentre;
    CIconToggleButton* m_pRight;
    CIntegerEdit* m_pLineSpacing;
    CIntegerEdit* m_pOffset;
    CIntegerEdit* m_pSpacing;
    QTimer* m_pCaretTimer;
};

class CEditSymbolDialogBar : public CTextBarBase {
    Q_OBJECT
public:
    explicit CEditSymbolDialogBar(CObjectPropertiesTabedBar& owner);
    void UpdateFromObject() override;
    void Reset();
    CSymbolsListWnd* Grid() const { return m_pGrid; }
    CTextRunArray Runs() const override;
    // What the grid says about its font ("" when it shows a symbol font).
    QLabel* FontNote() const { return m_pNote; }
    void OnSymbolPicked(int code);

private:
    void ApplyFormat();
    void SetFace(const QString& face);
    CSymbolsListWnd* m_pGrid;
    QLabel* m_pNote;
    bool m_bNoSymbolFont = false;
    // Without a symbol font: the first face listed that has every character of the grid.
    int m_nPlainFace = 0;
};

}  // namespace animotra::gui
