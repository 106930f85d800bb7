// The Optimize page's geometry without windows: the pictures meeting at the divider, the
// smallest panes of each layout, and the palette bar's cells.
#include "gui/optimize/optimize_layout.h"

#include <gtest/gtest.h>

namespace animotra::gui {
namespace {

TEST(OptimizeLayout, ThePicturesMeetAtTheDivider) {
    // The original picture ends 2 from its pane's right edge, the optimised one starts at 2;
    // both are centred vertically, never nearer than 2 to the top.
    EXPECT_EQ(OptimizePaneImageRect({300, 200}, {100, 50}, true), QRect(198, 75, 100, 50));
    EXPECT_EQ(OptimizePaneImageRect({300, 200}, {100, 50}, false), QRect(2, 75, 100, 50));
    // Too narrow or too low: the picture starts 2 in and scrolls.
    EXPECT_EQ(OptimizePaneImageRect({90, 40}, {100, 50}, true), QRect(2, 2, 100, 50));
    EXPECT_EQ(OptimizePaneImageRect({103, 60}, {100, 50}, true), QRect(2, 5, 100, 50));
}

TEST(OptimizeLayout, PanesKeepTheirSmallestSizes) {
    const OptimizePageLayout both = LayOutOptimizePage({300, 200}, false);
    EXPECT_EQ(both.originalPane.size(), QSize(226, 154));
    EXPECT_EQ(both.optimizedPane.size(), QSize(226, 154));
    EXPECT_EQ(both.optimizedPane.left(), both.originalPane.right() + 1 + 5);
    EXPECT_EQ(both.optimizedLabel.left(), both.optimizedPane.left());
    const OptimizePageLayout only = LayOutOptimizePage({300, 200}, true);
    EXPECT_TRUE(only.originalPane.isEmpty());
    EXPECT_EQ(only.optimizedPane, QRect(3, 27, 452, 308));
    EXPECT_EQ(only.optimizedLabel.topLeft(), QPoint(3, 6));
    // A large page: the panes share the width; the buttons stand under the optimised pane's
    // right edge, the check box 8 below the panes.
    const OptimizePageLayout big = LayOutOptimizePage({1008, 700}, false);
    EXPECT_EQ(big.originalPane, QRect(3, 27, 500, 700 - 21 - 46));
    EXPECT_EQ(big.save.right() + 1, big.optimizedPane.right() + 1);
    EXPECT_EQ(big.save.width(), 70);
    EXPECT_EQ(big.preview.left(), big.optimizedPane.right() + 1 - 225);
    EXPECT_EQ(big.onlyOptimized.top(), big.optimizedPane.bottom() + 1 + 8);
}

TEST(OptimizeLayout, PaletteCellsRunThirtyTwoARow) {
    EXPECT_EQ(PaletteCellsLeft(600), 247);
    EXPECT_EQ(PaletteCellsLeft(452), 100);
    // 40 colours and the transparency: 32 cells, then 9 in the second row.
    EXPECT_EQ(PaletteCellRect(31, 600), QRect(247 + 31 * 11, 0, 12, 11));
    EXPECT_EQ(PaletteCellRect(40, 600), QRect(247 + 8 * 11, 10, 12, 11));
    const struct {
        QPoint at;
        int cell;
    } cases[] = {
        {{247, 0}, 0},
        {{257, 9}, 0},
        {{258, 0}, 1},
        {{247 + 8 * 11, 12}, 40},
        {{247 + 9 * 11, 12}, -1},
        {{246, 5}, -1},
        {{247 + 32 * 11, 0}, -1},
        {{247, 25}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteCellAt(c.at, 600, 41), c.cell) << c.at.x() << "," << c.at.y();
}

TEST(OptimizeLayout, ThePaletteTextNamesTheHoveredCell) {
    EXPECT_EQ(PaletteTextLines(41, -1, false, 0, 0, 0), QStringList{"Total Colors: 41"});
    EXPECT_EQ(PaletteTextLines(41, 40, true, 0, 0, 0),
              QStringList({"Total Colors: 41", "Index: 40", "Transparency"}));
    EXPECT_EQ(PaletteTextLines(41, 3, false, 10, 255, 30),
              QStringList({"Total Colors: 41", "Index: 3", "Red: 10", "Green: 255", "Blue: 30"}));
}

TEST(OptimizeLayout, AWiderTextColumnPushesTheCellsOnlyWhereTheyDoNotFit) {
    // Room for both: the cells keep their place at the right edge.
    EXPECT_EQ(PaletteCellsLeft(600, 140), 247);
    EXPECT_EQ(PaletteCellsLeft(600), 247);
    // Too narrow: they start where the text ends, not over it.
    EXPECT_EQ(PaletteCellsLeft(452), 100);
    EXPECT_EQ(PaletteCellsLeft(480, 140), 140);
    EXPECT_EQ(PaletteCellAt({139, 0}, 480, 41, 140), -1);
    EXPECT_EQ(PaletteCellAt({140, 0}, 480, 41, 140), 0);
}

}  // namespace
}  // namespace animotra::gui
