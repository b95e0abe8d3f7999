#pragma once

#include <vector>

// Columns of fixed widths and rows of fixed heights inside an outer margin,
// with an optional gap between neighbours. All values are window pixels.
class GridLayout {
public:
    void init(int originX, int originY, int marginX, int marginY, int gapX, int gapY);
    void addColumn(int width);
    void addRow(int height);

    int totalWidth() const;
    int totalHeight() const;
    int columnX(int c) const;
    int rowY(int r) const;
    int spanWidth(int first, int count) const;
    int spanHeight(int first, int count) const;

    int originX = 0;
    int originY = 0;
    int marginX = 0;
    int marginY = 0;
    int gapX = 0;
    int gapY = 0;
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
};
