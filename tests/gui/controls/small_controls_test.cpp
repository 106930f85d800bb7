/*
 * Checks the small controls on two levels. The arithmetic behind them (hit testing, point and twip
 * conversion, scroll bar layout) runs over tables of inputs with no widget built, while the
 * widgets are driven by clicks, setters or an emitted signal and judged by the signals, values and
 * pixels that come out. Each test builds its own controls, so no control state passes between
 * tests. Tests that build a widget call test::App() first, because Qt needs its application object
 * before any QWidget exists.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "../gui_test_app.h"
#include "gui/controls/font_size_combo.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/preview_windows.h"
#include "gui/controls/zoom_button_bar.h"

namespace animotra::gui {
namespace {

// A cell is a third of the long side, rounded down: 50 / 3 gives 16, so x = 47 is in cell 2 and x
// = 48 is past it. A long side of 2 leaves cells of no width, and every point then misses.
TEST(ZoomButtonBar, HitTest) {
    struct {
        QSize size;
        bool horizontal;
        QPoint pt;
        int button;
    } const cases[] = {
        {{50, 16}, true, {0, 5}, 0},    {{50, 16}, true, {15, 5}, 0},
        {{50, 16}, true, {16, 5}, 1},   {{50, 16}, true, {47, 5}, 2},
        {{50, 16}, true, {48, 5}, -1},  // the two pixels right of the third cell
        {{50, 16}, true, {49, 5}, -1},  {{16, 50}, false, {3, 33}, 2},
        {{16, 50}, false, {3, 48}, -1}, {{2, 16}, true, {1, 3}, -1},  // narrower than 3 px
        {{0, 0}, true, {0, 0}, -1},     {{16, 2}, false, {3, 1}, -1},
        {{50, 16}, true, {-1, 5}, -1},  {{50, 16}, true, {10, 16}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomButtonHitTest(c.size, c.horizontal, c.pt), c.button)
            << c.size.width() << "x" << c.size.height() << " at " << c.pt.x() << "," << c.pt.y();
}

TEST(ZoomButtonBar, ClickSendsTheEnabledButtonOnly) {
    test::App();
    CZoomButtonBar bar(true);
    bar.resize(50, 16);
    bar.show();
    QSignalSpy spy(&bar, &CZoomButtonBar::zoomButtonClicked);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(49, 8));
    bar.EnableButton(0, false);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(3, 8));
    bar.EnableButton(0, true);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(3, 8));
    // Two of the four clicks count: x = 20 hits button 1, x = 49 hits the leftover pixels, and x =
    // 3 hits button 0 once while disabled and once enabled.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
    EXPECT_EQ(bar.PressedButton(), -1);
}

// A point is 20 twips, so 7.77 gives 155.4 and is cut to 155. Blank text gives -1, text that is no
// finite number -2, and a negative size is raised to 0. The last entry lands exactly on the
// largest int.
TEST(FontSizeCombo, TextAndTwips) {
    const std::pair<const char*, int> toTwips[] = {
        {" 10.5\t ", 210}, {"10pt", -2},
        {"", -1},          {" \t", -1},
        {"-3", 0},         {"12", 240},
        {"+9", 180},       {"x", -2},
        {"1e300", -2},     {"nan", -2},
        {"inf", -2},       {"7.77", 155},
        {"1 2", -2},       {"107374182.35", 2147483647},
    };
    for (auto [text, twips] : toTwips)
        EXPECT_EQ(CXFontSizeComboBox::TextToTwips(text), twips) << '"' << text << '"';
    // Text goes in half points: 235 twips are 11.75 points and round up to 12, while 4 twips round
    // down to 0.
    const std::pair<long long, const char*> toText[] = {
        {240, "12"}, {250, "12.5"}, {230, "11.5"}, {235, "12"}, {0, "0"}, {-1, ""}, {4, "0"},
    };
    for (auto [twips, text] : toText)
        EXPECT_EQ(CXFontSizeComboBox::TwipsToText(twips).toStdString(), text) << twips;
}

TEST(FontSizeCombo, NearestSizeAndScalableFaces) {
    test::App();
    CXFontSizeComboBox combo;
    EXPECT_EQ(combo.FindNearestSize(240), -1);
    for (const char* s : {"x", "10", "12", "14", "12"}) combo.addItem(s);
    // Index 2 is the first of the two "12" entries; a duplicate never replaces an earlier match.
    EXPECT_EQ(combo.FindNearestSize(240), 2);
    EXPECT_EQ(combo.FindNearestSize(260), 2);  // 12 and 14 are as near: the first wins
    // Half a point is nearest to 10 at index 1: the "x" at index 0 is no number and is passed
    // over.
    EXPECT_EQ(combo.FindNearestSize(10), 1);
    // 12.5 points is not in the list, and must survive both here and when FillSizes replaces the
    // items.
    combo.SetTwips(250);
    EXPECT_EQ(combo.GetTwips(), 250);
    // DejaVu Sans is an outline face: every size from 8 to 128.
    combo.FillSizes("DejaVu Sans");
    ASSERT_EQ(combo.count(), 121);
    EXPECT_EQ(combo.itemText(0), "8");
    EXPECT_EQ(combo.itemText(120), "128");
    EXPECT_EQ(combo.GetTwips(), 250);
    combo.FillSizes("");
    EXPECT_EQ(combo.count(), 121);
    EXPECT_FALSE(CXFontSizeComboBox::FaceSizes("No Such Face Anywhere", 96).has_value());
}

// The frame adds 4 pixels to each side of the image, and a range is the image side plus 3. One bar
// can force the other: 147 + 4 exceeds 150, the horizontal bar leaves 135 rows, and 140 + 4 no
// longer fits in them.
TEST(ImagePreview, ScrollBars) {
    struct {
        QSize zoomed, window;
        bool h, v;
        int hRange, hPage, vRange, vPage;
    } const cases[] = {
        {{100, 50}, {150, 150}, false, false, 0, 0, 0, 0},
        {{200, 50}, {150, 150}, true, false, 203, 150, 0, 0},
        {{146, 146}, {150, 150}, false, false, 0, 0, 0, 0},  // the frame just fits
        {{147, 147}, {150, 150}, true, true, 150, 135, 150, 135},
        {{147, 140}, {150, 150}, true, true, 150, 135, 143, 135},  // the bar costs 15 px
        {{300, 300}, {150, 150}, true, true, 303, 135, 303, 135},
    };
    for (const auto& c : cases) {
        const PreviewScrollLayout l = LayoutPreviewScrollBars(c.zoomed, c.window, 15);
        EXPECT_EQ(l.horizontal, c.h);
        EXPECT_EQ(l.vertical, c.v);
        if (c.h) {
            EXPECT_EQ(std::pair(l.hRange, l.hPage), std::pair(c.hRange, c.hPage));
        }
        if (c.v) {
            EXPECT_EQ(std::pair(l.vRange, l.vPage), std::pair(c.vRange, c.vPage));
        }
    }
    EXPECT_EQ(ZoomedImageSize({200, 100}, -2), QSize(100, 50));
    EXPECT_EQ(ZoomedImageSize({200, 100}, 3), QSize(600, 300));
}

TEST(SmallControls, PaintTheirState) {
    test::App();
    // The swatch fills its inside with the colour, or the face with a text when it has none.
    CColorSwatchWnd swatch;
    swatch.resize(40, 20);
    // Colours keep red in the low byte, so 0x0000FF is red and not blue.
    swatch.SetColor(0x0000FF);
    QImage shot = swatch.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(255, 0, 0));
    swatch.SetColor(CColorSwatchWnd::kNoColor);
    shot = swatch.grab().toImage();
    EXPECT_NE(shot.pixelColor(3, 3), QColor(255, 0, 0));

    // A fill preview of style 1 runs between its two colours.
    CFillPreviewButton fill;
    fill.SetFill(1, 0x000000, 0xFFFFFF, 0);
    const QImage preview = fill.PreviewImage({20, 20});
    EXPECT_NE(preview.pixelColor(0, 0), preview.pixelColor(19, 19));
    fill.SetFill(0, 0, 0, 0x00FF00);
    fill.resize(20, 20);
    EXPECT_EQ(fill.grab().toImage().pixelColor(10, 10), QColor(0, 255, 0));

    CIconToggleButton toggle(18);
    EXPECT_FALSE(CIconToggleButton::OptionIcon(18).isNull());
    toggle.SetCheck(true);
    // Setting the same state twice must not flip it; only Toggle does that.
    toggle.SetCheck(true);
    EXPECT_TRUE(toggle.GetCheck());
    toggle.Toggle();
    EXPECT_FALSE(toggle.GetCheck());
}

TEST(SmallControls, HyperLinkSendsItsCommand) {
    test::App();
    CCommandHyperLink link(32980, "Support");
    QSignalSpy spy(&link, &CCommandHyperLink::command);
    // The link text "#" carries no meaning here: the id given to the constructor is what is sent.
    emit link.linkActivated("#");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 32980);
}

}  // namespace
}  // namespace animotra::gui
