/*
 * Computes pixel positions and sizes for the grid stored in GridLayout; init clears both size
 * lists, addColumn and addRow append to them in order, and every query is recomputed from the
 * stored sizes.
 */
#include "dialog/GridLayout.h"

namespace {

int total(const std::vector<int>& sizes, int margin, int gap)
{
    // Both margins, plus each size with one gap, less the trailing gap: widths 100 and 50 with
    // margin 8 and gap 4 give 16 + 104 + 54 - 4 = 170.
    int sum = 2 * margin;
    for (const int s : sizes)
        sum += s + gap;
    return sum - gap;
}

int edge(const std::vector<int>& sizes, int origin, int margin, int gap, int index)
{
    int pos = origin + margin;
    // An index past the last entry gives the end of the list plus one gap.
    for (int i = 0; i < index && i < static_cast<int>(sizes.size()); ++i)
        pos += sizes[i] + gap;
    return pos;
}

int span(const std::vector<int>& sizes, int gap, int first, int count)
{
    if (count <= 0)
        return 0;
    // A gap is counted for every requested entry, but indices outside the list add no size.
    int sum = (count - 1) * gap;
    for (int i = first; i < first + count; ++i)
        if (i >= 0 && i < static_cast<int>(sizes.size()))
            sum += sizes[i];
    return sum;
}

}  // namespace

void GridLayout::init(int ox, int oy, int mx, int my, int gx, int gy)
{
    originX = ox;
    originY = oy;
    marginX = mx;
    marginY = my;
    gapX = gx;
    gapY = gy;
    columnWidths.clear();
    rowHeights.clear();
}

void GridLayout::addColumn(int width) { columnWidths.push_back(width); }
void GridLayout::addRow(int height) { rowHeights.push_back(height); }

int GridLayout::totalWidth() const { return total(columnWidths, marginX, gapX); }
int GridLayout::totalHeight() const { return total(rowHeights, marginY, gapY); }
int GridLayout::columnX(int c) const { return edge(columnWidths, originX, marginX, gapX, c); }
int GridLayout::rowY(int r) const { return edge(rowHeights, originY, marginY, gapY, r); }
int GridLayout::spanWidth(int first, int count) const { return span(columnWidths, gapX, first, count); }
int GridLayout::spanHeight(int first, int count) const { return span(rowHeights, gapY, first, count); }
