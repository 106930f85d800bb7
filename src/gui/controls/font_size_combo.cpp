/*
 * Converts between the text of an editable combo box and sizes in twips, and fills its list with
 * the sizes fontconfig reports for a face. Typed text and list entries go through the same parser,
 * so GetTwips and FindNearestSize agree on what counts as a size. FillSizes turns the three
 * possible answers of FaceSizes into a full range, a strike list or an empty list.
 */
#include "gui/controls/font_size_combo.h"

#include <fontconfig/fontconfig.h>

#include <QLineEdit>
#include <charconv>
#include <climits>
#include <cmath>

#include "text/listed_face.h"

namespace animotra::gui {

CXFontSizeComboBox::CXFontSizeComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

QString CXFontSizeComboBox::TwipsToText(long long twips) {
    if (twips < 0) return {};
    // Rounds to the nearest half point, upward on a tie: 244 twips give 24 halves and "12", 245
    // give 25 halves and "12.5". An even count is a whole point and is printed without a decimal.
    const long long halves = (twips + 5) / 10;
    if (halves % 2 == 0) return QString::number((twips + 5) / 20);
    return QString::asprintf("%.1f", double(halves) * 0.5);
}

int CXFontSizeComboBox::TextToTwips(const QString& text) {
    const std::string s = text.toStdString();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    if (i == s.size()) return -1;
    size_t end = s.size();
    while (end > i && blank(s[end - 1])) --end;
    // The number is read without the locale, so "10.5" means the same everywhere.
    if (s[i] == '+' && i + 1 < end && s[i + 1] != '-') ++i;
    double points = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + end, points);
    if (ec != std::errc() || ptr != s.data() + end || !std::isfinite(points)) return -2;
    if (points < 0) return 0;
    const double twips = points * 20;
    // Tested before the cast, because converting a double outside the range of int is undefined.
    if (twips >= 2147483648.0) return -2;
    return int(twips);
}

void CXFontSizeComboBox::SetTwips(int twips) {
    setEditText(TwipsToText(twips));
}

int CXFontSizeComboBox::GetTwips() const {
    return TextToTwips(currentText());
}

int CXFontSizeComboBox::FindNearestSize(int twips) const {
    int best = -1;
    long long bestDiff = 0;
    for (int i = 0; i < count(); ++i) {
        const int size = TextToTwips(itemText(i));
        if (size < 0) continue;
        if (size == twips) return i;
        const long long diff = std::llabs(static_cast<long long>(size) - twips);
        // The strict comparison keeps the earlier entry on a tie: for 180 twips and the entries 8
        // and 10 (160 and 200) the answer is index 0.
        if (best < 0 || diff < bestDiff) {
            best = i;
            bestDiff = diff;
        }
    }
    return best;
}

std::optional<std::vector<int>> CXFontSizeComboBox::FaceSizes(const QString& face,
                                                              int pixelsPerInch) {
    if (face.isEmpty() || pixelsPerInch <= 0) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    AddListedFace(pattern, face.toStdString());
    FcObjectSet* objects = FcObjectSetBuild(FC_SCALABLE, FC_OUTLINE, FC_PIXEL_SIZE, nullptr);
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    std::optional<std::vector<int>> result;
    if (fonts && fonts->nfont > 0) {
        result.emplace();
        for (int i = 0; i < fonts->nfont; ++i) {
            FcBool scalable = FcFalse;
            FcBool outline = FcFalse;
            FcPatternGetBool(fonts->fonts[i], FC_SCALABLE, 0, &scalable);
            FcPatternGetBool(fonts->fonts[i], FC_OUTLINE, 0, &outline);
            // One scalable or outline font is enough to make the whole face scalable, so strikes
            // gathered so far are thrown away and the empty list is returned.
            if (scalable || outline) {
                result->clear();
                break;
            }
            double pixels = 0;
            if (FcPatternGetDouble(fonts->fonts[i], FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch)
                continue;
            // An inch has 1440 twips, so a 16 pixel strike at 96 pixels per inch is 240 twips, or
            // 12 points.
            result->push_back(int(std::lround(pixels * 1440.0 / pixelsPerInch)));
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return result;
}

void CXFontSizeComboBox::FillSizes(const QString& face) {
    if (face.isEmpty()) return;
    // Clearing the list also clears the edit text, and the first item added becomes the current
    // one, so the text is saved here and put back at the end. An unknown face leaves the list
    // empty but keeps the text.
    const QString shown = currentText();
    clear();
    m_nPixelsPerInch = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const auto sizes = FaceSizes(face, m_nPixelsPerInch);
    if (sizes && sizes->empty()) {
        for (int pt = 8; pt <= 128; ++pt) addItem(QString::number(pt));
    } else if (sizes) {
        for (int twips : *sizes) addItem(TwipsToText(twips));
    }
    setEditText(shown);
}

}  // namespace animotra::gui
