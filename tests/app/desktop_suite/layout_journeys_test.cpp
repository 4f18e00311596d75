// The measurement view on the main window's client area, between the tool bars and the status bar: at
// the first start, at the main window's default size, after the main window is maximised and after it is
// restored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/desktop/window_stack.h"
#include "tests/app/desktop_suite/desktop_session.h"

namespace {

// The status bar's height: its rows are the lowest of the main window.
constexpr int kStatusBarHeight = 20;

struct MainWindowOnScreen {
    int x = 0, y = 0, width = 0, height = 0;
};

MainWindowOnScreen Place(const DesktopSession& s, const std::string& window) {
    MainWindowOnScreen m;
    const std::string g = s.Run("getwindowgeometry --shell " + window + " | tr '\\n' ' '");
    m.width = std::atoi(g.c_str() + g.find("WIDTH=") + 6);
    m.height = std::atoi(g.c_str() + g.find("HEIGHT=") + 7);
    const char* display = getenv("DISPLAY");
    if (!display || !ScreenOrigin(display, std::stoul(window), m.x, m.y))
        m.width = m.height = 0;
    return m;
}

// The plot's x axis and what is written below it, found in the main window above its status bar.
struct XAxisOnScreen {
    int row = -1;          // the axis line (the plot's bottom frame line, blue)
    int right = -1;        // its last column
    std::vector<int> tops; // the rows of texts below the axis: tick labels, then the axis title
    std::vector<int> bottoms;
};

bool AxisBlue(RgbPixel p) {
    return p.b > 150 && p.r < 80 && p.g < 80;
}

// The axis: the lowest row blue across more than half the window. The texts: runs of rows with dark
// pixels in the middle half of the window's columns, from the axis down to the status bar's top.
XAxisOnScreen FindXAxis(const ScreenPicture& shot, const MainWindowOnScreen& m) {
    XAxisOnScreen a;
    const int statusTop = m.y + m.height - kStatusBarHeight;
    for (int y = m.y + m.height / 3; y < statusTop; ++y) {
        int blue = 0, last = -1;
        for (int x = m.x; x < m.x + m.width; ++x)
            if (AxisBlue(shot.At(x, y))) {
                ++blue;
                last = x;
            }
        if (blue > m.width / 2) {
            a.row = y;
            a.right = last;
        }
    }
    if (a.row < 0)
        return a;
    for (int y = a.row + 2; y < statusTop; ++y) {
        bool dark = false;
        for (int x = m.x + m.width / 4; x < m.x + 3 * m.width / 4 && !dark; ++x)
            dark = shot.Dark(x, y);
        // A gap of a row or two lies within a line of small grey text.
        if (dark && (a.bottoms.empty() || y > a.bottoms.back() + 3)) {
            a.tops.push_back(y);
            a.bottoms.push_back(y);
        }
        if (dark)
            a.bottoms.back() = y;
    }
    return a;
}

std::string Runs(const XAxisOnScreen& a) {
    std::string text;
    for (size_t i = 0; i < a.tops.size(); ++i)
        text += " rows " + std::to_string(a.tops[i]) + " to " + std::to_string(a.bottoms[i]);
    return text;
}

// The view reaches down to the status bar and no further: below the axis its tick labels and, last, the
// axis title ("frequency [Hz]", bold and taller than the labels) stand whole above the status bar, the
// title's last row a few pixels above it.
void ExpectTheAxisTitleAboveTheStatusBar(const XAxisOnScreen& a, const MainWindowOnScreen& m) {
    const int statusTop = m.y + m.height - kStatusBarHeight;
    ASSERT_GE(a.row, 0) << "no x axis above the status bar";
    ASSERT_GE(a.tops.size(), 2u) << "no tick labels and axis title between the axis (row " << a.row
                                 << ") and the status bar (row " << statusTop << "):" << Runs(a);
    const int titleTop = a.tops.back(), titleBottom = a.bottoms.back();
    // A whole line of the title, not its upper part cut by the status bar nor a row of tick labels.
    EXPECT_GE(titleBottom - titleTop, 9)
        << "no whole axis title:" << Runs(a) << "; status bar at " << statusTop;
    EXPECT_LT(titleBottom, statusTop - 1);
    EXPECT_GT(titleBottom, statusTop - 40) << "the view does not reach down to the status bar";
}

// The axis once the program laid the window out anew after the desktop framed or sized it: shots until
// the axis title stands whole above the status bar and the axis reaches the column given, at most 5 s;
// the last shot is kept under the name.
XAxisOnScreen SettledXAxis(const DesktopSession& s, const MainWindowOnScreen& m, const std::string& name,
                           int reaching) {
    const int statusTop = m.y + m.height - kStatusBarHeight;
    XAxisOnScreen a;
    for (int i = 0; i < 25; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        a = FindXAxis(s.Shot(name), m);
        if (a.row >= 0 && a.right >= reaching && a.tops.size() >= 2 &&
            a.bottoms.back() - a.tops.back() >= 9 && a.bottoms.back() < statusTop - 1)
            break;
    }
    return a;
}

} // namespace

TEST(Layout, TheViewLiesBetweenTheBarsAtTheFirstStartAndFillsTheMaximisedWindow) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    const std::string main = s.Window("^Tessavo: ", 1);
    s.Settle(main);

    const MainWindowOnScreen first = Place(s, main);
    ASSERT_GT(first.width, 0);
    EXPECT_LT(first.width, 1920) << "the main window starts maximised: its default size is not tested";
    const XAxisOnScreen before = SettledXAxis(s, first, "layout-first-start", 0);
    {
        SCOPED_TRACE("at the default size");
        ExpectTheAxisTitleAboveTheStatusBar(before, first);
    }

    ASSERT_TRUE(AskToMaximise(getenv("DISPLAY"), std::stoul(main)));
    MainWindowOnScreen big = first;
    for (int i = 0; i < 50 && big.width < 1900; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        big = Place(s, main);
    }
    ASSERT_GE(big.width, 1900) << "the window manager did not maximise the main window";
    const int nearTheRightEdge = big.x + big.width - big.width / 30;
    const XAxisOnScreen after = SettledXAxis(s, big, "layout-maximised", nearTheRightEdge);
    {
        SCOPED_TRACE("maximised");
        ExpectTheAxisTitleAboveTheStatusBar(after, big);
        // The plot's frame reaches close to the window's right edge (its right margin, a few pixels a
        // thousand, off it). At the default size the front panel lies over that end of the axis.
        EXPECT_GT(after.right, nearTheRightEdge)
            << "the view keeps its width: its axis ends at " << after.right << " of " << big.x + big.width;
        EXPECT_LE(after.right, big.x + big.width);
    }

    // Restored, the main window has its size of before, and the view follows it back.
    ASSERT_TRUE(AskToMaximise(getenv("DISPLAY"), std::stoul(main), false));
    MainWindowOnScreen back = big;
    for (int i = 0; i < 50 && back.width != first.width; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = Place(s, main);
    }
    ASSERT_EQ(back.width, first.width) << "the window manager did not restore the main window";
    const XAxisOnScreen restored = SettledXAxis(s, back, "layout-restored", 0);
    {
        SCOPED_TRACE("restored");
        ExpectTheAxisTitleAboveTheStatusBar(restored, back);
        EXPECT_EQ(Place(s, main).width, first.width) << "the main window went back to the maximised size";
    }
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}
