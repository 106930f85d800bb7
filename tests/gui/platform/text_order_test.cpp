// Right-to-left text objects against the toolkit's own text layout (bidirectional reordering and
// shaping): the ink of our object and of the toolkit's drawing of the same word in the same
// font runs the same way from left to right.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../gui_test_app.h"
#include "gui/platform/image_qt.h"
#include "model/text_shape.h"

namespace animotra::gui {
namespace {

// The ink of each column within the ink's own box, resampled to a fixed number of bins and
// scaled to unit length, so two drawings of one word compare whatever their sizes.
std::vector<double> InkProfile(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<double> columns(size_t(img.width()), 0.0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) columns[size_t(x)] += qAlpha(img.pixel(x, y));
    auto first = std::find_if(columns.begin(), columns.end(), [](double v) { return v > 0; });
    auto last = std::find_if(columns.rbegin(), columns.rend(), [](double v) { return v > 0; });
    std::vector<double> ink(first, last.base());
    constexpr int kBins = 64;
    std::vector<double> bins(kBins, 0.0);
    for (size_t i = 0; i < ink.size(); ++i) bins[i * kBins / ink.size()] += ink[i];
    double norm = 0;
    for (double v : bins) norm += v * v;
    for (double& v : bins) v /= std::sqrt(norm);
    return bins;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0;
    for (size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    return dot;
}

QImage ObjectImage(std::u16string_view text) {
    CTextRun run;
    run.m_strFace = "DejaVu Sans";
    run.m_nSize = 720;
    run.SetText(text);
    CTextRunArray runs;
    runs.push_back(std::move(run));
    CTextShape shape;
    shape.SetRuns(runs);
    shape.m_FillMode.crFill = RGB(0, 0, 0);
    ImagePtr image = shape.Render();
    return image ? DibToQImage(image.get()) : QImage();
}

// The word drawn by the toolkit's layout in the object's font: 36 points at 96 dpi are 48
// pixels.
QImage ToolkitImage(const QString& text, QSize size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    QImage img(size.width() * 2, size.height() * 2, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(img.width());
    layout.endLayout();
    QPainter painter(&img);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(0, 0));
    return img;
}

TEST(TextOrder, HebrewAndArabicInkRunsAsTheToolkitLaysItOut) {
    test::App();
    struct Case {
        const char* what;
        std::u16string word;
    } cases[] = {
        {"hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        {"arabic", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage ours = ObjectImage(c.word);
        ASSERT_FALSE(ours.isNull());
        // The letters as typed, held left to right and unjoined: what the object drew before.
        const QImage typed = ObjectImage(u"\u202D" + c.word);
        const QString text = QString::fromUtf16(c.word.data(), qsizetype(c.word.size()));
        const QImage toolkit = ToolkitImage(text, ours.size());
        const std::vector<double> reference = InkProfile(toolkit);
        const double shown = Similarity(InkProfile(ours), reference);
        const double asTyped = Similarity(InkProfile(typed), reference);
        std::printf("%s: shown %.3f typed %.3f\n", c.what, shown, asTyped);
        EXPECT_GT(shown, 0.9);
        EXPECT_GT(shown, asTyped + 0.05);
    }
}

}  // namespace
}  // namespace animotra::gui
