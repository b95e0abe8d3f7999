#include "dialog/GridLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The settings window's grid: margins 8, no gaps.
GridLayout settingsGrid()
{
    GridLayout g;
    g.init(0, 0, 8, 8, 0, 0);
    for (const int w : {1, 4, 105, 300, 4, 1})
        g.addColumn(w);
    for (const int h : {18, 2, 1, 4, 22, 2, 22, 2, 22, 2, 22, 2, 22, 4, 1, 8, 18, 2, 1, 4, 22, 4, 1, 16, 26})
        g.addRow(h);
    return g;
}

TEST(GridLayout, SettingsGridColumnsAndRows)
{
    const GridLayout g = settingsGrid();
    EXPECT_EQ(g.totalWidth(), 431);
    EXPECT_EQ(g.totalHeight(), 266);
    const std::vector<int> edges{8, 9, 13, 118, 418, 422, 423};
    for (int c = 0; c <= 6; ++c)
        EXPECT_EQ(g.columnX(c), edges[c]) << "column " << c;

    struct Span { int first, count, width; };
    for (const Span s : {Span{0, 6, 415}, Span{2, 2, 405}, Span{1, 4, 413}, Span{3, 0, 0}, Span{40, 0, 0}})
        EXPECT_EQ(g.spanWidth(s.first, s.count), s.width) << s.first << "+" << s.count;

    struct Row { int index, y; };
    for (const Row r : {Row{0, 8}, Row{4, 33}, Row{16, 164}, Row{20, 189}, Row{24, 232}})
        EXPECT_EQ(g.rowY(r.index), r.y) << "row " << r.index;
    EXPECT_EQ(g.spanHeight(2, 13), 128);
    EXPECT_EQ(g.spanHeight(18, 5), 32);
}

TEST(GridLayout, OriginGapsAndEmptyLayouts)
{
    GridLayout g;
    g.init(100, 50, 8, 6, 3, 2);
    // No columns: one gap less than both margins.
    EXPECT_EQ(g.totalWidth(), 13);
    EXPECT_EQ(g.totalHeight(), 10);
    EXPECT_EQ(g.columnX(0), 108);
    EXPECT_EQ(g.rowY(-2), 56);

    g.addColumn(10);
    EXPECT_EQ(g.totalWidth(), 26);  // the origin is not part of the size
    EXPECT_EQ(g.spanWidth(0, 1), 10);
    g.addColumn(20);
    g.addColumn(30);
    EXPECT_EQ(g.totalWidth(), 16 + 60 + 6);
    EXPECT_EQ(g.columnX(2), 108 + 13 + 23);
    EXPECT_EQ(g.columnX(3), g.columnX(2) + 33);  // one past the last: plus one gap
    // With gaps a span is one gap short of the edge difference.
    EXPECT_EQ(g.spanWidth(1, 2), g.columnX(3) - g.columnX(1) - 3);

    g.addRow(7);
    EXPECT_EQ(g.spanHeight(0, 1), 7);
    EXPECT_EQ(g.totalHeight(), 19);

    // init empties both lists again.
    g.init(0, 0, 1, 1, 0, 0);
    EXPECT_TRUE(g.columnWidths.empty());
    EXPECT_TRUE(g.rowHeights.empty());
    EXPECT_EQ(g.totalWidth(), 2);
}

}  // namespace
