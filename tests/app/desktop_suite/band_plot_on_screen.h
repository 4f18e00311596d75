#pragma once
// The band plot as it stands on the screen: its plot frame and its bars (the first curve's colour,
// with the red hold marker on top), found in a screenshot below a given row.
#include <vector>

#include "tests/app/desktop_suite/screen_picture.h"

struct BandBarOnScreen {
    int left, right; // columns
    int top;         // the highest row of the bar or of its hold marker
};

class BandPlotOnScreen {
public:
    // False when there is no band plot with bars below the row.
    bool Find(const ScreenPicture& picture, int below);
    // The level of a row by the plot's linear level mapping from yMin (bottom) to yMax (top).
    double Level(int row, double yMin, double yMax) const;
    // The bar with the highest top; -1 without bars.
    int Highest() const;

    int top = 0, bottom = 0, left = 0, right = 0;
    std::vector<BandBarOnScreen> bars;
};
