// Journeys through the main window's own controls: the options bar's smoothing box while the window
// grows, and the settings dialog's "Oscilloscope" view of a played tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/desktop/window_stack.h"
#include "tests/app/desktop_suite/desktop_session.h"
#include "tests/app/desktop_suite/played_signal.h"

namespace {

// "Options" on the menu bar; "Settings" its first entry.
constexpr int kOptionsMenuX = 98;
// The settings dialog's "Oscilloscope" button (template 172, 170 in the dialog's units) in its client area.
constexpr int kScopeButton[2] = {264, 262};
// Start on the main tool bar, in the main window's client area.
constexpr int kStart[2] = {164, 37};
// The options bar (its smoothing box and its one button) in the main window's client area.
constexpr int kBoxLeft = 0, kBoxTop = 52, kBoxRight = 80, kBoxBottom = 75;

// The first channel's curve: its lowest row in each column of the area (-1 where the column has none).
std::vector<int> CurveBottoms(const ScreenPicture& shot, int left, int top, int right, int bottom) {
    std::vector<int> rows;
    for (int x = left; x < right; ++x) {
        int lowest = -1;
        for (int y = top; y < bottom; ++y) {
            const RgbPixel p = shot.At(x, y);
            if (p.b > 150 && p.r < 60 && p.g < 60)
                lowest = y;
        }
        rows.push_back(lowest);
    }
    return rows;
}

// The runs of columns where the curve reaches the lowest third of its rows: a tone's troughs, one a period
// on a linear axis (a spectrum of the tone rises from its floor once).
int Dips(const std::vector<int>& rows) {
    int lo = 1 << 30, hi = -1;
    for (int r : rows)
        if (r >= 0) {
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
    int dips = 0;
    bool in = false;
    for (int r : rows) {
        const bool low = r >= 0 && r > lo + 2 * (hi - lo) / 3;
        dips += low && !in ? 1 : 0;
        in = low;
    }
    return dips;
}

// Where the picture's area lies in the other picture, looked for in the rows given: the place where the
// fewest pixels differ clearly, and how many do there.
int FindArea(const ScreenPicture& area, int left, int top, int right, int bottom, const ScreenPicture& in,
             int fromRow, int toRow, int* x, int* y) {
    int best = 1 << 30;
    for (int yy = fromRow; yy + (bottom - top) <= toRow; ++yy)
        for (int xx = 0; xx + (right - left) <= in.Width(); ++xx) {
            int differ = 0;
            for (int dy = 0; differ < best && dy < bottom - top; ++dy)
                for (int dx = 0; dx < right - left; ++dx) {
                    const RgbPixel p = area.At(left + dx, top + dy), q = in.At(xx + dx, yy + dy);
                    differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
                }
            if (differ < best) {
                best = differ;
                *x = xx;
                *y = yy;
            }
        }
    return best;
}

} // namespace

// The main window made larger keeps the smoothing box in its place in the options bar, one line high
// (it was drawn as high as its open list and moved into the bar above). "Oscilloscope" chosen in the
// settings dialog shows the played 1 kHz tone as a time signal: its periods across the plot.
TEST(MainWindow, TheSmoothingBoxStaysInItsBarAndTheOscilloscopeShowsTheTone) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    const std::string tone = s.Folder() + "/tone.wav";
    ASSERT_TRUE(PlayedSignal::Make(tone, "30 sine 1000 vol 0.5"));
    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tone, true));
    const std::string main = s.Window("^Tessavo: ", 1);
    const char* display = getenv("DISPLAY");
    int ox = 0, oy = 0;
    ASSERT_TRUE(display && ScreenOrigin(display, std::stoul(main), ox, oy));

    const ScreenPicture before = s.Shot("main-window-before-growing");
    ASSERT_FALSE(before.Empty());
    int dark = 0;
    for (int y = oy + kBoxTop; y < oy + kBoxBottom; ++y)
        for (int x = ox + kBoxLeft; x < ox + kBoxRight; ++x)
            dark += before.At(x, y).r + before.At(x, y).g + before.At(x, y).b < 300 ? 1 : 0;
    ASSERT_GT(dark, 30) << "no smoothing box (its text and arrow) in the options bar at " << ox << ", " << oy;
    s.Run("windowsize " + main + " 1800 1000");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const ScreenPicture grown = s.Shot("main-window-grown");
    ASSERT_FALSE(grown.Empty());
    // The bars are docked anew in the wider window: the box goes with its bar, whole and one line high,
    // with the bar's face around it, and stays among the tool bars above the views.
    int bx = -1, by = -1;
    const int differ = FindArea(before, ox + kBoxLeft, oy + kBoxTop, ox + kBoxRight, oy + kBoxBottom, grown,
                                oy + 20, oy + 110, &bx, &by);
    EXPECT_LE(differ, (kBoxRight - kBoxLeft) * (kBoxBottom - kBoxTop) / 50)
        << "the smoothing box is not whole in a tool bar: best at " << bx - ox << ", " << by - oy;

    s.Menu(kOptionsMenuX, "Down Return");
    const std::string dialog = s.Window("^settings$", 20);
    ASSERT_FALSE(dialog.empty()) << "no settings dialog";
    s.Settle(dialog);
    s.Run("mousemove --window " + dialog + " " + std::to_string(kScopeButton[0]) + " " +
          std::to_string(kScopeButton[1]) + " sleep 0.2 click 1 sleep 0.3 key Return");
    ASSERT_TRUE(s.Gone("^settings$", 10));
    s.Run("mousemove --window " + main + " " + std::to_string(kStart[0]) + " " + std::to_string(kStart[1]) +
          " click 1");
    // 1 kHz over the 512 samples at 44.1 kHz shown (11.6 ms) on the linear amplitude axis: one trough a
    // period, eleven across the plot (the front panel may hide a few). A display in decibels would dip
    // at every zero crossing instead, twice a period. The trace is flat until the tone has come through
    // the sound server (seconds under the thread checker), so the picture is taken again until it shows.
    std::vector<int> rows;
    int troughs = 0;
    for (int second = 0; second < 30 && troughs < 7; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const ScreenPicture scope = s.Shot("oscilloscope");
        ASSERT_FALSE(scope.Empty());
        // The view fills the grown window: its plot spans its 1800 columns right of the axis labels.
        rows = CurveBottoms(scope, ox + 100, oy + 100, ox + 1790, oy + 700);
        troughs = Dips(rows);
    }
    const int columns =
        static_cast<int>(std::count_if(rows.begin(), rows.end(), [](int r) { return r >= 0; }));
    EXPECT_GT(columns, 1200) << "no curve across the plot";
    EXPECT_GE(troughs, 7) << "no periods of the tone";
    EXPECT_LE(troughs, 14) << "the time signal is not drawn on a linear axis";
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}
