// Loading a saved level measurement into a measurement window: the channel files, the failure message
// and the set-up of the views.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

using namespace live_view;

namespace {

// Records each call as one string or pair, so a single comparison checks both the arguments and
// their order. It writes no curve data of its own: a test that binds the plot has to fill curves
// and times itself.
class LoadingLogger : public TestLogger {
public:
    // The call is recorded before the failure check, so a failing channel still appears in loads.
    // Only a success moves the count: with channels 0 and 1 loaded and channel 2 failing, channels
    // stays at 2.
    int LoadChannelFile(int channel, const CString& path) override {
        loads.push_back(std::to_string(channel) + " " + path.GetString());
        if (channel == failingChannel)
            return -3;
        channels = channel + 1;
        return 0;
    }
    int GetWidebandConfigCount(int) override { return widebands; }
    // Answers -1 whatever the frequency, the same number the tests expect as the last field of
    // each fill.
    int FindNearestBand(int channel, double frequency) override {
        nearest.push_back({channel, frequency});
        return -1;
    }
    void FillViewerCurve(int channel, int quantity, int wideband, int band) override {
        fills.push_back(std::to_string(channel) + " " + std::to_string(quantity) + " " +
                        std::to_string(wideband) + " " + std::to_string(band));
    }
    bool GetBandFrequencyRange(int, double* low, double* high) override {
        *low = 25.0;
        *high = 12500.0;
        return true;
    }
    std::vector<std::string> loads, fills;
    std::vector<std::pair<int, double>> nearest;
    // -1 matches no channel, so loads succeed unless a test picks a channel to fail.
    int failingChannel = -1;
    // Decides the third field of the expected fills: three configurations give selection 1, one
    // gives 0.
    int widebands = 3;
};

class NewWindowApp : public TestApp {
public:
    CString GetNewWindowPath() override { return path; }
    CString path;
};

// Lays out one measurement as the load expects it: channel 0 in the root folder, each further
// channel under the same file name in a folder with a one-based number. Channel 1 is therefore in
// CH2 and channel 2 in CH3, and there is no CH1.
class SplLoad : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetViewLoggerNeighbour(&loading);
        SetViewAppNeighbour(&newWindow);
        // The folders must exist before the files are written, because an ofstream does not create
        // them and would fail without a word.
        for (int ch = 2; ch <= 3; ++ch)
            std::filesystem::create_directories(dir.file("CH" + std::to_string(ch)));
        // The content hardly matters, since LoadingLogger never reads it; the files only have to
        // exist. Each temporary stream closes at the end of its statement, so the file is complete
        // before a test starts.
        for (const char* f : {"run.spl", "CH2/run.spl", "CH3/run.spl"})
            std::ofstream(dir.file(f)) << "[x]\n";
        newWindow.path = dir.file("run.spl").c_str();
    }
    // The base doubles go back in before the base teardown, because loading and newWindow are
    // members here and must not stay registered once the fixture is destroyed.
    void TearDown() override {
        SetViewAppNeighbour(&app);
        SetViewLoggerNeighbour(&logger);
        Fixture::TearDown();
    }
    // Gives the load list for the first n channels. For n = 3 these are "0 run.spl", "1
    // CH2/run.spl" and "2 CH3/run.spl", each path with the temporary folder in front.
    std::vector<std::string> ExpectedLoads(int n) const {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.push_back(std::to_string(i) + " " +
                        (i == 0 ? dir.file("run.spl") : dir.file("CH" + std::to_string(i + 1) + "/run.spl")));
        return v;
    }
    TempDir dir;
    LoadingLogger loading;
    NewWindowApp newWindow;
};

TEST_F(SplLoad, ThreeChannelFilesSetTheChannelCountAndTheViewerShowsThreeCurves) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->mode9 = 1; // the polar plot has no frequency axis
    ASSERT_EQ(v->IsFrequencyXAxis(), 0);
    // Three curves of four points. The last check compares addresses, so these vectors must not be
    // resized after this point.
    loading.curves.assign(3, std::vector<float>(4, 1.0f));
    loading.times.assign(4, 0.0f);
    v->SendMessage(WM_COMMAND, 33121);
    EXPECT_EQ(loading.loads, ExpectedLoads(3));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(engine.m_nSPLChannels, 3);
    EXPECT_EQ(v->GetSPLChannelCount(), 3);
    // Quantity 8193 of weighting selection 1 (three widebands) at the wideband "frequency" -1.
    EXPECT_EQ(loading.fills, (std::vector<std::string>{"0 8193 1 -1", "1 8193 1 -1", "2 8193 1 -1"}));
    // One lookup serves all three channels; it is not repeated for each.
    ASSERT_EQ(loading.nearest.size(), 1u);
    EXPECT_EQ(loading.nearest[0].second, -1.0);
    EXPECT_EQ(v->m_pSettings->m_longTermValue, -1.0);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(v->m_pSettings->channels.get(ch).active, 1) << ch;
    // The posted switch to the level viewer runs with the queue; the viewer then binds three curves.
    Pump();
    EXPECT_EQ(v->GetViewMode(), MODE_SPL_VIEWER);
    v->BindPlotData();
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(v->m_pPlot->m_channelData[ch], loading.curves[static_cast<size_t>(ch)].data()) << ch;
}

TEST_F(SplLoad, AFailingChannelLeavesTheOthersLoadedAndShowsTheMessageOnce) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // A start value of 1 differs from the 2 channels the logger ends with, so the last check can
    // tell whether the engine's count was touched.
    engine.m_nSPLChannels = 1;
    loading.failingChannel = 2;
    v->SendMessage(WM_COMMAND, 33121);
    // The failing channel is in the list too, as its call is recorded before it returns -3.
    EXPECT_EQ(loading.loads, ExpectedLoads(3));
    EXPECT_EQ(loading.channels, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to load SPL file '" + dir.file("CH3/run.spl") + "' code -3");
    // The views are not set up and the channel count stays.
    EXPECT_TRUE(loading.fills.empty());
    EXPECT_EQ(engine.m_nSPLChannels, 1);
}

TEST_F(SplLoad, WithoutAPathOrWithOneWidebandTheLoadFollowsItsRules) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->mode9 = 1; // the polar plot has no frequency axis
    // SetUp has already stored a path, so it has to be emptied to reach the case without one.
    newWindow.path.Empty();
    v->SendMessage(WM_COMMAND, 33121);
    EXPECT_TRUE(loading.loads.empty());
    EXPECT_TRUE(boxes.empty());

    // A single file and a logger with one wideband configuration: weighting selection 0.
    std::filesystem::remove_all(dir.file("CH2"));
    newWindow.path = dir.file("run.spl").c_str();
    loading.widebands = 1;
    v->SendMessage(WM_COMMAND, 33121);
    // CH3 still exists, yet only channel 0 is loaded: the search ends at the first folder that is
    // missing. The first half of the test recorded nothing, so loads needs no clearing.
    EXPECT_EQ(loading.loads, ExpectedLoads(1));
    EXPECT_EQ(loading.fills, std::vector<std::string>{"0 8193 0 -1"});
    EXPECT_EQ(engine.m_nSPLChannels, 1);
}

TEST_F(SplLoad, ASpectrumViewTakesTheBandTablesXRangeAndTheBandLevelsYRange) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_EQ(v->IsFrequencyXAxis(), 1);
    const int mode = v->GetViewMode();
    // Bands at 1, 2, 3 and 4 kHz; LEQ 0.5 x (b + 1), maximum 2 x (b + 1); band 3 has no meter.
    analyser.m_nBands = 4;
    analyser.withoutMeter = {3};
    engine.m_pAnalyser[0] = &analyser;
    std::filesystem::remove_all(dir.file("CH2"));
    v->SendMessage(WM_COMMAND, 33121);
    EXPECT_TRUE(boxes.empty());
    // With a frequency axis no viewer curve is filled; the axis limits are set instead.
    EXPECT_TRUE(loading.fills.empty());
    const CAxisProp& axis = v->CurrentAxis();
    EXPECT_DOUBLE_EQ(axis.xMin, 25.0);
    EXPECT_DOUBLE_EQ(axis.xMax, 12500.0);
    // The lowest LEQ is 0.5 in band 0, about -6.02 dB, and 5 dB of margin makes -11.02.
    EXPECT_NEAR(axis.yMin, 20.0 * std::log10(0.5) - 5.0, 1e-4);
    // The highest maximum counted is 2 x 3 = 6 in band 2, about 15.56 dB, so the limit is 20.56.
    // Band 3 would have given 8 and a limit of 23.06, which shows that a band without a meter is
    // left out.
    EXPECT_NEAR(axis.yMax, 20.0 * std::log10(6.0) + 5.0, 1e-4);
    EXPECT_EQ(v->m_pSettings->channels.get(0).active, 1);
    // Any mode switch would be posted, so the queue has to run before the unchanged mode proves
    // anything.
    Pump();
    EXPECT_EQ(v->GetViewMode(), mode);
}

TEST_F(SplLoad, TheLoadCommandsAskBeforeAndOpenTheChosenFileInANewWindow) {
    struct PendingApp : NewWindowApp {
        void SetPendingCommand(const CString& text, UINT, WPARAM wParam, LPARAM) override {
            pending.push_back(std::to_string(wParam) + " " + text.GetString());
        }
        std::vector<std::string> pending;
    } pendingApp;
    // pendingApp lives only in this test, so the last line must register another neighbour before
    // it goes out of scope.
    SetViewAppNeighbour(&pendingApp);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CString initialFolder;
    // The lambda refers to locals of the test; the old responder is put back at the end for that
    // reason.
    FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest& r) {
        initialFolder = r.initialFolder;
        return FileDialogAnswer{true, CString(dir.file("run.spl").c_str()), 1};
    });
    v->SendMessage(WM_COMMAND, 33134);
    EXPECT_EQ(pendingApp.pending, std::vector<std::string>{"33119 " + dir.file("run.spl")});
    EXPECT_FALSE(initialFolder.IsEmpty());

    // While the logger runs the user is asked first; Yes saves instead of loading.
    loading.running = true;
    std::vector<std::string> asked;
    MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        asked.push_back(r.text.GetString());
        return IDYES;
    });
    v->SendMessage(WM_COMMAND, 33134);
    EXPECT_EQ(asked, std::vector<std::string>{"Data has been modified. Do you want to save it?"});
    // Still the one entry from the first command, so answering Yes opened no second window.
    EXPECT_EQ(pendingApp.pending.size(), 1u);
    MSG m;
    bool saveQueued = false;
    // Takes the messages out without dispatching them, so the save is seen but not carried out.
    // The |= keeps a hit when other messages follow it.
    while (PeekMessage(&m, v->GetSafeHwnd(), 0, 0, PM_REMOVE))
        saveQueued |= m.message == WM_COMMAND && m.wParam == 33073;
    EXPECT_TRUE(saveQueued);
    SetMessageBoxResponder(previous);
    SetFileDialogResponder(old);
    SetViewAppNeighbour(&newWindow);
}

} // namespace
