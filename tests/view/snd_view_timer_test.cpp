/*
 * Lets time pass for views with running timers and checks what the ticks do: drawing, window
 * titles, start-up actions, MP3 conversion, device messages and logger restarts. The shared
 * live_view fixture supplies the engine, the substitutes and Advance, whose argument is in
 * milliseconds. A test usually sets its state first, opens a document, advances past the period of
 * interest and compares counters or recorded calls. Some jobs run only in view 0 while others run
 * in every view, so the number of the view under test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/window_dc.h"
#include "tests/support/temp_dir.h"

namespace {

using Timers = live_view::Fixture;

CString TitleOf(CWnd* w) {
    CString t;
    w->GetWindowText(t);
    return t;
}

} // namespace

TEST_F(Timers, WithoutAWindowTheFirstTimerFailsAndTheRestIsNotTried) {
    CSndView lone;
    lone.StartViewTimers();
    // The view has no window to attach a timer to. One box, not one for each timer, shows that
    // starting stops at the first failure.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Not enough timers available for this window.");
    EXPECT_EQ(captions[0], "Rodav Odud ");
    EXPECT_EQ(styles[0], static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(Timers, ASecondViewRunsNoProgramWideJobs) {
    engine.m_bConvertToMp3 = 1;
    engine.m_RecorderFiles.Add("/nonexistent/a.wav");
    engine.m_RecorderFiles.Add("/nonexistent/b.wav");
    engine.m_RecorderFiles.Add("/nonexistent/c.wav");
    // Leaves index 1 ready for conversion, so a wrongly running conversion timer would move this
    // number.
    engine.m_nLastConvertedFile = 0;
    NewDocument(2);
    CSndView* second = ViewOf(1);
    ASSERT_NE(second, nullptr);
    // With view 0 closed, whatever still happens comes from view 1 alone.
    ViewOf(0)->GetParentFrame()->DestroyWindow();
    Pump();
    // A known wrong title shows later that the title timer has overwritten it.
    main->SetWindowText("untouched");
    Advance(3500);
    EXPECT_EQ(engine.m_nLastConvertedFile, 0) << "timer 256 runs in view 0 only";
    EXPECT_EQ(app.m_bStartupActionsDone, 0);
    EXPECT_EQ(live_view::CountingView::s_loadDefaultIni, 0) << "timer 2 runs in view 0 only";
    EXPECT_EQ(windows.syncs, 0) << "the generator coupling is view 0's";
    EXPECT_EQ(std::string(TitleOf(main).GetString()), "Tessavo: ") << "timer 3 runs in every view";
    EXPECT_GT(second->m_nDraws, 0u) << "timer 1 runs in every view";
}

TEST_F(Timers, RefreshDrawsEveryPeriodUntilTheCounterFallsBehind) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_EQ(v->m_pSettings->refreshMs, 100);
    Advance(500); // past the one full update that timer 10 asks for
    const uint64_t before = v->m_nDraws;
    Advance(1000);
    // One draw for each 100 ms period gives 10 in 1000 ms.
    EXPECT_EQ(v->m_nDraws - before, 10u);
    EXPECT_EQ(v->m_nDrawRequests, v->m_nDraws);

    engine.m_nPublished = 7; // a new block
    Advance(100);
    EXPECT_EQ(v->m_nLastBlockCount, 7);
    EXPECT_EQ(v->m_pPlot->m_bNewData, 1);
    // The count now lies below the 7 that the view remembers, and ordinary drawing stops until a
    // full update.
    engine.m_nPublished = 0; // the engine reopened its input
    const uint64_t stopped = v->m_nDraws;
    Advance(1000);
    EXPECT_EQ(v->m_nDraws, stopped);
    // Falling bar peaks are drawn even so.
    v->m_pPlot->m_bandBarMode = 1;
    v->m_pPlot->m_peakHold = 1;
    Advance(300);
    // Three periods give three draws, although the block count is still behind.
    EXPECT_EQ(v->m_nDraws, stopped + 3);
    v->m_pPlot->m_bandBarMode = 0;
    // The full update gets normal drawing going again, and two more periods bring the total to
    // stopped + 5.
    v->SndViewUpdate();
    Advance(200);
    EXPECT_EQ(v->m_nDraws, stopped + 5);
    // Nothing while the view prints, nor while updates are suspended.
    v->m_bPrinting = 1;
    Advance(300);
    EXPECT_EQ(v->m_nDraws, stopped + 5);
    v->m_bPrinting = 0;
    engine.m_bDisplayUpdate = 0;
    Advance(300);
    EXPECT_EQ(v->m_nDraws, stopped + 5);
    engine.m_bDisplayUpdate = 1;
}

TEST_F(Timers, SettingsChangedBehindTheViewGetsOneFullUpdate) {
    NewDocument(1);
    Advance(500);
    EXPECT_EQ(engine.m_bSettingsChanged, 0) << "timer 10's request was served";
    engine.m_bSettingsChanged = 1;
    Advance(100);
    EXPECT_EQ(engine.m_bSettingsChanged, 0);
}

// The input reopened with a larger FFT: the first view's tick answers the change, and the document's
// other view (say an FFT plot) takes the new point count at once, not after some later full update.
TEST_F(Timers, AFullUpdateOnOneViewsTickReachesEveryViewOfTheDocument) {
    NewDocument(2);
    Advance(500);
    CSndView* first = ViewOf(0);
    CSndView* second = ViewOf(1);
    ASSERT_NE(second, nullptr);
    const int before = second->m_pPlot->m_data.m_pointCount;
    ASSERT_EQ(before, engine.fft_size / 2);
    // The point count is half the FFT size, so a size eight times larger must lead to eight times
    // the points.
    engine.fft_size *= 8;
    first->OnResetSoundCard();
    ASSERT_EQ(engine.m_nHalfFFT, 8 * before);
    ASSERT_EQ(engine.m_bSettingsChanged, 1);
    // One tick is sent to the first view only and no time passes. A change in the second view can
    // therefore only come from that tick.
    first->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(engine.m_bSettingsChanged, 0);
    EXPECT_EQ(second->m_pPlot->m_data.m_pointCount, engine.m_nHalfFFT);
}

TEST_F(Timers, DisplayLockRemovesTheMainMenu) {
    auto* menu = new CMenu; // the frame owns its menu
    ASSERT_TRUE(menu->CreateMenu());
    main->SetMenu(menu);
    NewDocument(1);
    ASSERT_NE(main->GetMenu(), nullptr);
    engine.m_bDisplayLock = 1;
    // A single refresh period is enough for the lock to take effect.
    Advance(100);
    EXPECT_EQ(main->GetMenu(), nullptr);
}

namespace {

// The x of the plot column with the most pixels of the first curve's colour, and that count.
std::pair<int, int> SpikeColumn(CSndView* v) {
    CPlotEngine& plot = *v->m_pPlot;
    CClientDC dc(v);
    const COLORREF curve = plot.m_curveStyles[0].GetColor();
    int bestX = -1, bestCount = 0;
    // The margins keep the lines of the plot's border out of the count.
    for (int x = plot.m_plot.left + 2; x < plot.m_plot.right - 2; ++x) {
        int count = 0;
        for (int y = plot.m_plot.top + 1; y < plot.m_plot.bottom - 1; ++y)
            count += dc.GetPixel(x, y) == curve;
        // The strict comparison keeps the leftmost of equally full columns. If no pixel matches,
        // the result is {-1, 0}.
        if (count > bestCount) {
            bestCount = count;
            bestX = x;
        }
    }
    return {bestX, bestCount};
}

} // namespace

TEST_F(Timers, EveryNewBlockIsDrawnWithItsOwnValues) {
    NewDocument(1);
    engine.m_nSampleRate = 4096;
    engine.fft_size = 512;
    engine.m_nHalfFFT = 256;
    // The test writes 256 values straight into the display buffer, so the buffer must have room
    // for them.
    ASSERT_GE(engine.m_nDisplayBufferSize, 256);
    float* spectrum = engine.m_pDisplayBuffer[0];
    // A small positive floor keeps a logarithmic level finite, which zero would not.
    std::fill(spectrum, spectrum + 256, 1e-8f);
    spectrum[125] = 1.0f; // 1000 Hz at 8 Hz per bin
    CSndView* v = ViewOf(0);
    v->GetParentFrame()->MoveWindow(0, 0, 1024, 600);
    v->MoveWindow(0, 0, 1024, 600);
    v->SndViewUpdate();
    Advance(600);
    CPlotEngine& plot = *v->m_pPlot;
    POINT first{}, second{};
    plot.ValueToPixel(&first, 1000.0, plot.m_view.m_yMax);
    plot.ValueToPixel(&second, 1504.0, plot.m_view.m_yMax);
    // The two tones must lie clearly apart on the screen, or a curve that had not moved could
    // still pass within the 2 pixel tolerance.
    ASSERT_GT(second.x - first.x, 20);
    EXPECT_NEAR(SpikeColumn(v).first, first.x, 2);
    // The next block has its tone elsewhere: the curve follows it.
    std::fill(spectrum, spectrum + 256, 1e-8f);
    spectrum[188] = 1.0f; // 1504 Hz
    // The new count announces the block. The changed values have to be on the screen after the
    // following ticks.
    engine.m_nPublished = 1;
    Advance(600);
    const std::pair<int, int> spike = SpikeColumn(v);
    // Requiring a quarter of the plot height rules out a few stray pixels of the same colour.
    EXPECT_GT(spike.second, (plot.m_plot.bottom - plot.m_plot.top) / 4);
    EXPECT_NEAR(spike.first, second.x, 2);
}

TEST_F(Timers, SinePeakInThePixelColumnOfItsFrequency) {
    NewDocument(1);
    engine.m_nSampleRate = 4096;
    engine.fft_size = 512;
    engine.m_nHalfFFT = 256;
    ASSERT_GE(engine.m_nDisplayBufferSize, 256);
    float* spectrum = engine.m_pDisplayBuffer[0];
    std::fill(spectrum, spectrum + 256, 1e-8f);
    spectrum[125] = 1.0f; // 1000 Hz at 8 Hz per bin
    CSndView* v = ViewOf(0);
    v->GetParentFrame()->MoveWindow(0, 0, 1024, 600);
    v->MoveWindow(0, 0, 1024, 600);
    v->SndViewUpdate();
    Advance(600);
    CPlotEngine& plot = *v->m_pPlot;
    ASSERT_GT(plot.m_plot.right - plot.m_plot.left, 100);
    // 4096 / 512 gives 8 Hz per point, so index 125 lies at 1000 Hz.
    ASSERT_EQ(plot.m_xSpacing, 8.0);
    POINT at{};
    plot.ValueToPixel(&at, 1000.0, plot.m_view.m_yMax);
    // The spike of the peak is the column with the most curve pixels in the plot area.
    CClientDC dc(v);
    const COLORREF curve = plot.m_curveStyles[0].GetColor();
    int bestX = -1, bestCount = 0;
    for (int x = plot.m_plot.left + 2; x < plot.m_plot.right - 2; ++x) {
        int count = 0;
        for (int y = plot.m_plot.top + 1; y < plot.m_plot.bottom - 1; ++y)
            count += dc.GetPixel(x, y) == curve;
        if (count > bestCount) {
            bestCount = count;
            bestX = x;
        }
    }
    EXPECT_GT(bestCount, (plot.m_plot.bottom - plot.m_plot.top) / 4);
    ASSERT_GE(bestX, 0) << "no curve pixel found";
    EXPECT_NEAR(bestX, at.x, 2);
}

TEST_F(Timers, Mp3ConversionLeavesTheNewestFile) {
    TempDir dir("mp3tick");
    engine.m_bConvertToMp3 = 1;
    for (const char* name : {"r1.wav", "r2.wav", "r3.wav"})
        engine.m_RecorderFiles.Add(dir.file(name).c_str());
    engine.m_nLastConvertedFile = 0;
    NewDocument(1);
    Advance(500);
    // Of the indexes 0 to 2, 0 counts as done and 2 is the newest, which leaves just index 1 to
    // convert.
    EXPECT_EQ(engine.m_nLastConvertedFile, 1);
    Advance(1000);
    EXPECT_EQ(engine.m_nLastConvertedFile, 1) << "index 2 is still being recorded";
    // A fourth file means that index 2 is no longer the newest, so it may be converted now.
    engine.m_RecorderFiles.Add(dir.file("r4.wav").c_str());
    Advance(500);
    EXPECT_EQ(engine.m_nLastConvertedFile, 2);
    // With conversion switched off, index 3 stays unconverted even though r5 has made it an older
    // file.
    engine.m_bConvertToMp3 = 0;
    engine.m_RecorderFiles.Add(dir.file("r5.wav").c_str());
    Advance(1000);
    EXPECT_EQ(engine.m_nLastConvertedFile, 2);
}

TEST_F(Timers, SlaveShowsAndHidesTheFrontPanelInOneTick) {
    live_view::NotingWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_OVERLAPPED, 10, 10, 200, 100, nullptr, nullptr));
    app.panel = &panel;
    app.m_bSlave = 1;
    // A length that is set marks the placement as stored. Without it the panel is shown in its
    // default way, as the USB test below expects.
    app.m_frontPanelPlacement.length = sizeof(WINDOWPLACEMENT);
    panel.GetWindowPlacement(&app.m_frontPanelPlacement);
    app.m_bFrontPanelVisible = 1;
    NewDocument(1);
    // The start-up actions come about three seconds after opening, so at 2900 ms nothing may have
    // happened, while 200 ms more is past that point.
    Advance(2900);
    EXPECT_TRUE(panel.shows.empty());
    Advance(200);
    ASSERT_GE(panel.shows.size(), 2u);
    EXPECT_EQ(panel.shows.front(), 1) << "the stored placement was visible";
    EXPECT_EQ(panel.shows.back(), 0) << "a slave hides it again";
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(app.m_bStartupActionsDone, 1);
    EXPECT_EQ(panel.commands, (std::vector<int>{1519})) << "a slave presses the third-octave button";
    // Timer 253 remembers the placement and that the panel is hidden now.
    Advance(500);
    EXPECT_EQ(app.m_frontPanelPlacement.length, 44u);
    EXPECT_EQ(app.m_bFrontPanelVisible, 0);
    EXPECT_EQ(live_view::CountingView::s_loadDefaultIni, 1);
    // The application must not keep a pointer to the local panel once its window is destroyed.
    app.panel = nullptr;
    panel.DestroyWindow();
}

TEST_F(Timers, UsbMicrophoneIsAnnouncedOncePerRun) {
    live_view::NotingWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_OVERLAPPED, 10, 10, 200, 100, nullptr, nullptr));
    app.panel = &panel;
    engine.m_App.m_nInterfaceType = 11;
    app.m_bDocumentOpened = 1;
    NewDocument(1);
    Advance(3100);
    EXPECT_EQ(windows.green, (std::vector<std::string>{"'Microtech Gefell USB Microphone' detected"}));
    EXPECT_EQ(panel.commands, (std::vector<int>{1519}));
    EXPECT_EQ(panel.shows, (std::vector<int>{1})) << "no stored placement: shown";
    EXPECT_EQ(live_view::CountingView::s_loadDefaultIni, 0) << "a document from a file keeps its settings";
    EXPECT_EQ(app.m_bDocumentOpened, 0);
    // The new document has a view 0 again, so its start-up actions run a second time, but the
    // announcement must not be repeated.
    NewDocument(1); // a later first view in the same run
    Advance(3100);
    EXPECT_EQ(windows.green.size(), 1u);
    app.panel = nullptr;
    panel.DestroyWindow();
}

TEST_F(Timers, ReceivingRoomTitleWithin200ms) {
    NewDocument(1);
    Advance(200);
    EXPECT_EQ(std::string(TitleOf(main).GetString()), "Tessavo: ");
    engine.m_nRoomRole = 1;
    Advance(200);
    EXPECT_EQ(std::string(TitleOf(main).GetString()), "Tessavo: SENDERAUM ");
    engine.m_nRoomRole = 2;
    Advance(200);
    EXPECT_EQ(std::string(TitleOf(main).GetString()), "Tessavo: EMPFANGSRAUM ");
    // Role 1 is the sending room in a normal instance, yet a slave shows the receiving room's
    // title for the same role.
    engine.m_nRoomRole = 1;
    app.m_bSlave = 1;
    Advance(200);
    EXPECT_EQ(std::string(TitleOf(main).GetString()), "Tessavo: EMPFANGSRAUM ");
    // A title in the view's settings goes to the frame of that view and not to the main window.
    ViewOf(0)->m_pSettings->windowTitle = "Hall";
    Advance(200);
    EXPECT_EQ(std::string(TitleOf(ViewOf(0)->GetParentFrame()).GetString()), ".Tessavo: / Hall");
    EXPECT_GT(windows.syncs, 0);
}

TEST_F(Timers, OnlyTheFirstDeviceWarningOncePerRun) {
    engine.m_App.m_nInterfaceType = 2;
    engine.m_App.m_nSPLRange = 2;
    engine.m_dBlockMeanSquare[0] = 0.01;
    engine.m_dBlockMeanSquare[1] = 0.0101;
    // Makes the reinitialisation message due as well. Only the measuring range warning may appear,
    // and the later ticks must not bring up the second message.
    engine.m_InterfaceReinit.count = 1;
    NewDocument(1);
    Advance(500);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Im empfindlichsten Messbereich muss bei Windows der 2-Kanal Modus aktiviert werden. "
                        "Bitte beachten Sie die Hinweise in der Bedienungsanleitung.");
    Advance(1500);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Timers, ReinitialisationMessageCarriesTheRecord) {
    // The elapsed time in the text is the difference of the two times in the record: 3.5 - 1.0 =
    // 2.5 s.
    engine.m_InterfaceReinit = CSoundIn::InterfaceReinit{1, 1.0, 3.5, 512, 48000.0, 8, 0.25};
    NewDocument(1);
    Advance(500);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Das Messinterface wurde neu initialisiert und kalibriert.\nZum Abschluss des Vorgangs "
              "schliessen Sie bitte das USB Gerät erneut an und starten Sie die Software neu.\n"
              "Elapsed=2.500000s\nBlocksize=512\nFs=48000Hz\nAVG_cnt=8\nMean_deviation=0.250000\n");
}

TEST_F(Timers, ProgressBarFollowsTheTicksSinceTheLastBlock) {
    // Without a Measurements window there is no bar; the ticks still count while the generator runs.
    windows.runState = 2;
    windows.ownsNoWindows = true;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    Advance(500);
    v->m_nTicksSinceBlock = 0;
    Advance(600);
    // A lower bound instead of an exact number, as the test only needs the ticks to keep counting
    // without a bar to update.
    EXPECT_GE(v->m_nTicksSinceBlock, 2);
}

TEST_F(Timers, DueBlockIsSavedAndTheLoggerRestarted) {
    engine.m_pAnalyser[0] = &analyser;
    // The analyser and the logger write into one list, which makes the order of calls across the
    // two objects visible.
    analyser.steps = &logger.steps;
    logger.m_nLastRestartMs = 12345;
    NewDocument(1);
    Advance(500);
    EXPECT_EQ(std::count(logger.steps.begin(), logger.steps.end(), "save"), 0);
    logger.steps.clear();
    logger.blockDue = 1;
    Advance(500);
    // The logger is stopped before the block is saved and reset before it starts again, so
    // recording does not go on during the save.
    EXPECT_EQ(logger.steps, (std::vector<std::string>{"stop", "save", "reset", "start"}));
    EXPECT_LT(logger.m_nLastRestartMs, 12345u) << "the restart's duration is kept";
    Advance(1000);
    // One due block leads to one restart, and the next second adds no further steps.
    EXPECT_EQ(logger.steps.size(), 4u);
}

TEST_F(Timers, AutostartPressesThePanelsStartButton) {
    live_view::NotingWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_OVERLAPPED, 10, 10, 200, 100, nullptr, nullptr));
    app.panel = &panel;
    app.m_bAutostart = 1;
    NewDocument(1);
    Advance(3100);
    // Autostart presses just the start button, and here too only after the three seconds of the
    // start-up delay.
    EXPECT_EQ(panel.commands, (std::vector<int>{1762}));
    app.panel = nullptr;
    panel.DestroyWindow();
}
