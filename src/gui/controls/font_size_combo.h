// An editable list of font sizes in points; sizes travel in twips (1/20 point).
#pragma once

#include <QComboBox>
#include <vector>

namespace animotra::gui {

class CXFontSizeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CXFontSizeComboBox(QWidget* parent = nullptr);

    // "12" for 240 twips, "12.5" for 250: whole points, or halves with one decimal; empty for
    // a negative size.
    static QString TwipsToText(long long twips);
    // Blanks and tabs around the number are ignored. -1 for an empty text, -2 for anything that
    // is not a number (or one too large to hold in twips), 0 for a negative number, else the
    // points times 20 with the fraction dropped.
    static int TextToTwips(const QString& text);
    // The sizes a face offers, in twips: empty for a scalable face (any size), else each size
    // of its bitmap strikes at the given pixels per inch; nullopt when the face is unknown.
    static std::optional<std::vector<int>> FaceSizes(const QString& face, int pixelsPerInch);

    void SetTwips(int twips);
    int GetTwips() const;
    // The first entry of exactly that size, else the first nearest; -1 when no entry parses.
    int FindNearestSize(int twips) const;
    // Lists the sizes of the face: 8 to 128 for a scalable face, else its strike sizes.
    void FillSizes(const QString& face);
    int PixelsPerInch() const { return m_nPixelsPerInch; }

private:
    int m_nPixelsPerInch = 96;
};

}  // namespace animotra::gui
