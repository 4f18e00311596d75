#include "tests/app/desktop_suite/band_plot_on_screen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/app/desktop_suite/desktop_session.h"

namespace {

bool Blue(RgbPixel p) {
    return p.b > 200 && p.r < 60 && p.g < 60;
}

bool Red(RgbPixel p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}

} // namespace

bool BandPlotOnScreen::Find(const ScreenPicture& picture, int below) {
    bars.clear();
    const int w = picture.Width(), h = picture.Height();
    // The bars stand on the plot's bottom: their lowest blue row lies just above it.
    int lowest = -1;
    std::vector<int> columnTop(static_cast<size_t>(w), -1);
    for (int x = 0; x < w; ++x)
        for (int y = below; y < h; ++y)
            if (Blue(picture.At(x, y))) {
                if (columnTop[static_cast<size_t>(x)] < 0)
                    columnTop[static_cast<size_t>(x)] = y;
                if (y > lowest)
                    lowest = y;
            }
    if (lowest < 0)
        return false;
    bottom = lowest + 1;
    // A bar's columns hold its colour somewhere above the value texts at its foot; the 2-pixel gaps
    // between bands hold none.
    const auto barColumn = [&](int x) {
        for (int y = std::max(below, lowest - 120); y <= lowest; ++y)
            if (Blue(picture.At(x, y)))
                return true;
        return false;
    };
    for (int x = 0; x < w;) {
        if (!barColumn(x)) {
            ++x;
            continue;
        }
        BandBarOnScreen bar{x, x, h};
        while (x < w && barColumn(x)) {
            bar.right = x;
            int t = columnTop[static_cast<size_t>(x)];
            // A hold marker may sit on the bar.
            while (t - 1 > below && Red(picture.At(x, t - 1)))
                --t;
            if (t < bar.top)
                bar.top = t;
            ++x;
        }
        bars.push_back(bar);
    }
    if (bars.empty())
        return false;
    // The plot frame: the dark vertical line left of the first bar, from the plot's top to its bottom.
    for (left = bars.front().left - 1; left > 0; --left) {
        bool line = true;
        for (int y = bottom - 40; y < bottom - 2 && line; ++y)
            line = picture.Dark(left, y);
        if (line)
            break;
    }
    top = bottom - 2;
    while (top > below && picture.Dark(left, top - 1))
        --top;
    right = bars.back().right;
    return left > 0 && bottom - top > 50;
}

bool BandPlotOnScreen::FindInLowerHalf(const DesktopSession& s, const ScreenPicture& picture,
                                       int* windowTop) {
    const std::string main = s.Window("^Tessavo: ", 1);
    const std::string geometry = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
    const size_t y = geometry.find("Y="), h = geometry.find("HEIGHT=");
    if (y == std::string::npos || h == std::string::npos)
        return false;
    *windowTop = std::atoi(geometry.c_str() + y + 2);
    return Find(picture, *windowTop + std::atoi(geometry.c_str() + h + 7) / 2);
}

double BandPlotOnScreen::Level(int row, double yMin, double yMax) const {
    return yMax - (row - top) * (yMax - yMin) / static_cast<double>(bottom - top);
}

int BandPlotOnScreen::Highest() const {
    int best = -1;
    for (size_t i = 0; i < bars.size(); ++i)
        if (best < 0 || bars[i].top < bars[static_cast<size_t>(best)].top)
            best = static_cast<int>(i);
    return best;
}

bool BandPlotOnScreen::FindTrace(const ScreenPicture& picture, int from, int to, int column) {
    // The frame's top and bottom lines: dark (the bottom one also in the curve's colour, where the
    // trace lies on it) from the left line on over 200 columns. A line along the left frame line is
    // no frame: the trace drawn from the record's first point runs over it, and its colours mix there.
    const auto line = [&](int y, int x0) {
        for (int x = x0; x < std::min(picture.Width(), x0 + 200); ++x)
            if (!picture.Dark(x, y) && !Blue(picture.At(x, y)))
                return false;
        return x0 + 200 <= picture.Width();
    };
    top = bottom = left = -1;
    for (int y = std::max(0, from); y < to && top < 0; ++y)
        for (int x = std::max(0, column - 3); x <= column + 3 && top < 0; ++x)
            if (picture.Dark(x, y) && line(y, x)) {
                top = y;
                left = x;
            }
    for (int y = std::min(to, picture.Height()) - 1; top >= 0 && y > top + 50 && bottom < 0; --y)
        if (line(y, left))
            bottom = y;
    traceRow = traceLeft = -1;
    if (top < 0 || bottom < 0)
        return false;
    // The trace's highest row inside the frame: a steady level drawn from the start of the record.
    for (int y = top + 1; y < bottom - 1 && traceRow < 0; ++y)
        for (int x = left + 1; x < picture.Width() && traceRow < 0; ++x)
            if (Blue(picture.At(x, y)))
                traceRow = y;
    for (int x = left; traceRow >= 0 && x < picture.Width() && traceLeft < 0; ++x)
        if (Blue(picture.At(x, traceRow)))
            traceLeft = x;
    return traceRow >= 0;
}

bool BandPlotOnScreen::FindPeak(const ScreenPicture& picture, int from, int to, int left, int right) {
    peakRow = peakColumn = -1;
    from = std::max(0, from);
    to = std::min(to, picture.Height());
    left = std::max(0, left);
    right = std::min(right, picture.Width());
    for (int y = from; y < to && peakRow < 0; ++y)
        for (int x = left; x < right && peakRow < 0; ++x)
            if (Blue(picture.At(x, y))) {
                // The first run of the colour in the highest row it reaches: a flat top of a few pixels.
                int last = x;
                while (last + 1 < right && Blue(picture.At(last + 1, y)))
                    ++last;
                peakRow = y;
                peakColumn = (x + last) / 2;
            }
    return peakRow >= 0;
}
