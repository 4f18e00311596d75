#pragma once
// A plot as it stands on the screen: the band plot's frame and bars (the first curve's colour, with
// the red hold marker on top) found below a given row, a level trace and its frame between rows, or the
// highest point of a curve.
#include <vector>

#include "tests/app/desktop_suite/screen_picture.h"

struct BandBarOnScreen {
    int left, right; // columns
    int top;         // the highest row of the bar or of its hold marker
};

class DesktopSession;

class BandPlotOnScreen {
public:
    // False when there is no band plot with bars below the row.
    bool Find(const ScreenPicture& picture, int below);
    // The band plot in the lower half of the program's main window; its top in windowTop.
    bool FindInLowerHalf(const DesktopSession& s, const ScreenPicture& picture, int* windowTop);
    // The level of a row by the plot's linear level mapping from yMin (bottom) to yMax (top).
    double Level(int row, double yMin, double yMax) const;
    // The bar with the highest top; -1 without bars.
    int Highest() const;
    // A level trace (the first curve's colour) between two rows of a plot whose left frame line lies
    // within 3 columns of the given one, its frame found by its top and bottom lines: in top, bottom
    // and traceRow, the frame's rows and the trace's highest row, traceLeft the first column of that
    // row the trace reaches; false without a frame or a trace.
    bool FindTrace(const ScreenPicture& picture, int from, int to, int column);

    int traceRow = -1, traceLeft = -1;
    // The highest point of a curve (the first curve's colour) within rows from .. to - 1 and columns
    // left .. right - 1: its row in peakRow, the middle of the columns that reach it in peakColumn; false
    // without the colour there.
    bool FindPeak(const ScreenPicture& picture, int from, int to, int left, int right);
    int peakRow = -1, peakColumn = -1;

    int top = 0, bottom = 0, left = 0, right = 0;
    std::vector<BandBarOnScreen> bars;
};
