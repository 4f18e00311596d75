// The result tables, the measurement archive and the sweep plots of a view's store.
#include <cmath>
#include <cstring>

#include "dialogs/sweep_dialog_templates.h"
#include "plot/plot_engine.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/special_folders.h"
#include "production/windows/measurement_archive.h"
#include "sweep_fixture.h"
#include "tests/support/file_contents.h"

namespace {

// A store of N points and C channels with values that differ per point and channel.
void Fill(CTHDmeterHistory& s, int N, int C, int H, int runType) {
    // The old arrays go first and the counts are set before alloc, because the loops below index
    // the arrays by these counts.
    s.free();
    s.m_nSteps = N;
    s.m_nChannels = C;
    s.m_nHarmonics = H;
    s.m_nSweepKind = runType;
    s.m_dSampleRate = 48000.0;
    s.alloc();
    // Arrays per point are indexed by n, and arrays per channel hold one channel after the other:
    // with N = 3, point 0 of the second channel is at 3. Harmonics are filled for the first
    // channel only, as k + n * H. Levels here are linear except the peak and in-band levels, which
    // are already in dB.
    for (int n = 0; n < N; ++n) {
        s.m_trackingFrequency[static_cast<size_t>(n)] = 1000.0 * (n + 1);
        s.m_trackingLevel[static_cast<size_t>(n)] = 0.1 * (n + 1);
        s.m_phaseDifference[static_cast<size_t>(n)] = 10.0 * n;
        for (int k = 0; k < H; ++k)
            s.m_harmonics[static_cast<size_t>(k + n * H)] = 0.01 / (k + 1);
        for (int c = 0; c < C; ++c) {
            const size_t i = static_cast<size_t>(n + c * N);
            s.m_RMS[i] = 0.5 * (c + 1);
            s.m_RMStrack[i] = 0.25;
            s.m_THD[i] = 0.001;
            s.m_THDN[i] = 0.01;
            s.m_peakLevel[i] = -6.0 - c;
            // Kept 1 % off the tracking frequency, so that a test can tell the measured x from the
            // set one.
            s.m_peakPosition[i] = 990.0 * (n + 1);
            s.m_inbandLevel[i] = -3.0;
        }
    }
}

// Only text closed by a newline becomes a line; a rest after the last newline is dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Compares whole lines, so a title with one column more or less does not match.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(SweepTest, OneChannelTableHasNoChannelLinesAndOnlyTheFirstTitle) {
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    // Turns off the harmonics columns.
    m_view->m_pSettings->thdMarking = 0;
    m_view->SaveSweepResults(0);
    const std::string text = ReadFile(Path("sweep.log"));
    EXPECT_EQ(text.find("CHANNEL #"), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_TRUE(Has(lines, "track_frequency\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency[Hz]\t"
                           "inband_level[dB]\tTHDN[dB]\tTHD[dB]"));
    // The table converts linear values: 0.5 becomes -6.02 dB, 0.25 becomes -12.04, 0.01 becomes
    // -40 and 0.001 becomes -60. The peak level of -6 and the in-band level of -3 pass unchanged.
    EXPECT_TRUE(Has(lines, "1000.000000\t-6.020600\t-12.041200\t-6.000000\t990.000000\t-3.000000\t-40.000000\t"
                           "-60.000000"));
    EXPECT_NE(text.find("Measurement intervall="), std::string::npos);
    EXPECT_EQ(m_view->m_sweepType, 0);
}

TEST_F(SweepTest, ThreeChannelTablesCarryThdHarmonicsAndPhaseAsEachChannelHas) {
    // One point, three channels and two harmonics, as a level sweep, so the x column is the track
    // level of 0.1, or -20 dB.
    Fill(m_view->m_sweepResults, 1, 3, 2, 1);
    m_view->m_pSettings->thdMarking = 1;
    m_view->SaveSweepResults(1);
    const std::vector<std::string> lines = Lines(ReadFile(Path("sweep.log")));
    // The three titles differ on purpose: harmonics stand only in the first table, the phase
    // difference only in the second, and THD is missing from the third. The later titles also
    // write peak_frequency without its unit, which an exact comparison notices.
    const char* first = "track_level[dB]\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency[Hz]\t"
                        "inband_level[dB]\tTHDN[dB]\tTHD[dB]\tharmonics[dB]";
    const char* second = "track_level[dB]\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency\t"
                         "inband_level[dB]\tTHDN[dB]\tTHD[dB]\tphase difference [deg]";
    const char* third = "track_level[dB]\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency\t"
                        "inband_level[dB]\tTHDN[dB]";
    EXPECT_TRUE(Has(lines, first));
    EXPECT_TRUE(Has(lines, second));
    EXPECT_TRUE(Has(lines, third));
    for (const char* c : {"CHANNEL #1", "CHANNEL #2", "CHANNEL #3"})
        EXPECT_TRUE(Has(lines, c)) << c;
    // x is the output level in dB; the first row adds the two harmonics, the second the phase.
    EXPECT_TRUE(Has(lines, "-20.000000\t-6.020600\t-12.041200\t-6.000000\t990.000000\t-3.000000\t-40.000000\t"
                           "-60.000000\t-40.000000\t-46.020600"));
    EXPECT_TRUE(Has(lines, "-20.000000\t0.000000\t-12.041200\t-7.000000\t990.000000\t-3.000000\t-40.000000\t"
                           "-60.000000\t0.000000"));
    // The third channel's RMS is 0.5 x 3 = 1.5, or 3.52 dB, and its peak level is -6 - 2 = -8.
    EXPECT_TRUE(Has(lines, "-20.000000\t3.521825\t-12.041200\t-8.000000\t990.000000\t-3.000000\t-40.000000"));
}

TEST_F(SweepTest, TableRowsFollowTheStoreNotTheSharedStepCount) {
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    m_engine.m_datalog_steps = 500; // another view's sweep set this
    m_view->SaveSweepResults(0);
    const std::vector<std::string> lines = Lines(ReadFile(Path("sweep.log")));
    // Counts lines that begin with the x value of either stored point; rfind with position 0 tests
    // only the start of the line. Rows taken from the shared count of 500 would not match the
    // store's two points.
    int rows = 0;
    for (const std::string& l : lines)
        rows += l.rfind("1000.000000\t", 0) == 0 || l.rfind("2000.000000\t", 0) == 0;
    EXPECT_EQ(rows, 2);
}

TEST_F(SweepTest, ALogThatCannotBeMadeIsSkippedAndTheResultsStay) {
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    // The parent folder does not exist, so the log cannot be opened. The view must still keep its
    // store and change to the sweep's mode, because the plot does not depend on the log.
    m_view->m_strSweepLogFile = Path("missing/folder/x.log").c_str();
    m_view->SaveSweepResults(0);
    EXPECT_EQ(m_view->m_sweepResults.m_nSteps, 2);
    EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
}

TEST_F(SweepTest, DataloggerTimeColumnTakesTheTruncatedInterval) {
    // 333.3 gives rows at 0, 333 and 666 ms; a rounded 2 x 333.3 would show 667.
    m_engine.m_sweep_interval = 333.3;
    m_view->m_pSettings->thdMarking = 0;
    m_view->m_dataloggerSnapshots.resize(3);
    // One flagged snapshot out of three is enough to add the Tonzuschlag column to the title.
    m_view->m_dataloggerSnapshots[0].tonalFlag = 1;
    m_view->m_dataloggerSnapshots[0].tonal = 3.0;
    m_view->OnDataloggerDone(0, 0);
    const std::vector<std::string> lines = Lines(ReadFile(Path("sweep.log")));
    EXPECT_TRUE(Has(lines, "time [ms]\tpeak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]\tTHDN[dB]\tTHD[dB]"
                           "\tTonzuschlag[dB]"));
    // Data rows are recognised by a field of exactly 0.000000, which the untouched snapshots
    // supply; the text before the first tab is the time.
    std::vector<std::string> times;
    for (const std::string& l : lines)
        if (l.find("\t0.000000\t") != std::string::npos)
            times.push_back(l.substr(0, l.find('\t')));
    EXPECT_EQ(times, (std::vector<std::string>{"0", "333", "666"}));
    // The completion uses up the snapshots, so a later run starts from an empty list.
    EXPECT_TRUE(m_view->m_dataloggerSnapshots.empty());
}

TEST_F(SweepTest, CurveTableOnAPathThatCannotBeMadeWritesNothing) {
    // The return value is 0 here and for the table that gets written below, so the files on disk
    // are what tells the two cases apart.
    EXPECT_EQ(m_view->WriteCurveTable(Path("no/such/folder/curves.txt").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("no/such/folder")));
    EXPECT_EQ(m_view->WriteCurveTable(Path("curves.txt").c_str()), 0);
    EXPECT_EQ(ReadFile(Path("curves.txt")).rfind("XVAL", 0), 0u);
}

// --- archive

TEST_F(SweepTest, ArchiveHasItsLayoutAndSavesBackToTheSameBytes) {
    // The size traced: 4 + 5168 + 24 bytes come first, then doubles. 3N = 9 are for the values per
    // point, N x C x H = 12 for the harmonics and 8 x N x C = 48 for the values per channel; the
    // terms with S vanish. That makes 69 doubles or 552 bytes, 5748 in all.
    const int N = 3, C = 2, H = 2;
    Fill(m_view->m_sweepResults, N, C, H, 0);
    const std::string path = Path("a.mta");
    m_view->SaveMeasurementArchive(path.c_str());
    const std::string bytes = ReadFile(path);
    const int S = 0;
    EXPECT_EQ(bytes.size(), static_cast<size_t>(4 + 5168 + 24 + 8 * (3 * N + N * C * S + S + N * C * H + 8 * N * C)));
    const unsigned char start[] = {0x02, 0x1C, 0, 0, 0x02, 0, 0, 0, 0x30, 0x14, 0, 0};
    ASSERT_GE(bytes.size(), sizeof start);
    EXPECT_EQ(std::memcmp(bytes.data(), start, sizeof start), 0);
    // Emptied first, so that the store can get its points back only from the file.
    m_view->m_sweepResults.free();
    m_view->LoadMeasurementArchive(path.c_str());
    EXPECT_EQ(m_view->m_sweepResults.m_nSteps, N);
    // Equal bytes after a load and a second save show that everything the archive holds survives
    // the round trip, without comparing the store field by field.
    m_view->SaveMeasurementArchive(Path("b.mta").c_str());
    EXPECT_EQ(ReadFile(Path("b.mta")), bytes);
}

TEST_F(SweepTest, ArchiveWithoutPointsIsNotWritten) {
    // The store was never filled, and the save must not leave even an empty file behind.
    m_view->SaveMeasurementArchive(Path("none.mta").c_str());
    EXPECT_FALSE(std::filesystem::exists(Path("none.mta")));
}

TEST_F(SweepTest, TwoDimensionalArchiveLoadsItsRunTypeAndLeavesTheMode) {
    Fill(m_view->m_sweepResults, 4, 1, 0, 2);
    m_view->SaveMeasurementArchive(Path("grid.mta").c_str());
    m_view->m_sweepResults.free();
    // Set to 0 so that a change of mode by the load would show; an archive of a frequency sweep
    // does switch the view, as the command test further down expects.
    m_view->SetViewMode(0);
    m_view->LoadMeasurementArchive(Path("grid.mta").c_str());
    EXPECT_EQ(m_view->m_sweepResults.m_nSweepKind, 2);
    EXPECT_EQ(m_view->m_sweepType, 2);
    EXPECT_EQ(m_view->GetViewMode(), 0);
}

TEST_F(SweepTest, BadArchivesLeaveTheResultsAsTheyWere) {
    Fill(m_view->m_sweepResults, 3, 1, 0, 0);
    m_view->SaveMeasurementArchive(Path("good.mta").c_str());
    const std::string good = ReadFile(Path("good.mta"));
    // The store now differs from the good archive in both counts (2 points and 2 channels against
    // 3 and 1), so a load that takes over even part of a bad file is noticed.
    Fill(m_view->m_sweepResults, 2, 2, 1, 1);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message; // null: the framework's archive message
    };
    std::string wrongMagic = good;
    wrongMagic[0] = 0x03;
    std::string wrongSize = good;
    // Turns the stored header size from 0x1430, which is 5168, into 5169.
    wrongSize[8] = 0x31;
    std::string bigCount = good;
    const int32_t huge = 0x7fffffff;
    // The first count follows the 4 leading bytes and the 5168-byte header. The largest 32-bit
    // value asks for far more data than the file has, and must be refused before anything is
    // replaced.
    std::memcpy(&bigCount[4 + 5168], &huge, 4);
    const Case cases[] = {
        {"wrong magic", wrongMagic, "This file is not a valid measurement archive"},
        {"truncated", good.substr(0, good.size() - 5), nullptr},
        {"header size", wrongSize, nullptr},
        {"count beyond the bytes", bigCount, nullptr},
        {"trailing bytes", good + "x", nullptr},
    };
    for (const Case& c : cases) {
        WriteFile(Path("bad.mta"), c.bytes);
        // Emptied for each case, so that exactly one message box belongs to this load.
        m_boxes.texts.clear();
        m_view->LoadMeasurementArchive(Path("bad.mta").c_str());
        ASSERT_EQ(m_boxes.texts.size(), 1u) << c.name;
        if (c.message) {
            EXPECT_EQ(m_boxes.texts[0], c.message) << c.name;
        }
        EXPECT_EQ(m_view->m_sweepResults.m_nSteps, 2) << c.name;
        EXPECT_EQ(m_view->m_sweepResults.m_nChannels, 2) << c.name;
        // Both stores hold 0.5 here, so this shows that the arrays were not freed, while the
        // counts above tell the stores apart.
        EXPECT_EQ(m_view->m_sweepResults.m_RMS[0], 0.5) << c.name;
    }
}

TEST_F(SweepTest, SaveAndLoadResultsCommandsAskForAnArchiveInTheDocumentsFolder) {
    Fill(m_view->m_sweepResults, 3, 2, 1, 0);
    // The fixture answers both dialogs with this path, so the load reads what the save has just
    // written.
    m_filePath = Path("saved.mta");
    m_view->SendMessage(WM_COMMAND, 32900, 0);
    ASSERT_EQ(m_fileRequests.size(), 1u);
    const std::string documents = GetMyDocumentsFolder().GetString();
    // The save request is checked in the first pass, which then sends the load command; the second
    // pass checks the request that this produced.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "load" : "save");
        // Refers into the request vector, which may move when the load command adds a request, so
        // r must not be used after that.
        const FileDialogRequest& r = m_fileRequests.back();
        EXPECT_EQ(r.open, open);
        EXPECT_EQ(r.defaultExtension, ".mta");
        EXPECT_EQ(r.filter, "Measurement data (*.mta) | *.mta||");
        EXPECT_EQ(std::string(r.initialFolder.GetString()), documents);
        // Only a save may overwrite something, so only its dialog asks.
        EXPECT_EQ((r.flags & OFN_OVERWRITEPROMPT) != 0, !open);
        if (!open) {
            ASSERT_TRUE(std::filesystem::exists(Path("saved.mta")));
            // Another run's results, then the chosen archive loaded over them.
            Fill(m_view->m_sweepResults, 2, 1, 0, 1);
            m_view->SendMessage(WM_COMMAND, 32899, 0);
            ASSERT_EQ(m_fileRequests.size(), 2u);
        }
    }
    // A reference to the view's store, not a copy, so the checks after the cancelled dialogs see
    // its state at that time.
    const CTHDmeterHistory& store = m_view->m_sweepResults;
    EXPECT_EQ(store.m_nSteps, 3);
    EXPECT_EQ(store.m_nChannels, 2);
    EXPECT_EQ(store.m_nSweepKind, 0);
    EXPECT_EQ(store.m_trackingFrequency[2], 3000.0);
    EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);

    // Cancelled dialogs write nothing and leave the results.
    m_filePath.clear();
    std::filesystem::remove(Path("saved.mta"));
    Fill(m_view->m_sweepResults, 2, 1, 0, 1);
    m_view->SendMessage(WM_COMMAND, 32900, 0);
    m_view->SendMessage(WM_COMMAND, 32899, 0);
    EXPECT_EQ(m_fileRequests.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(Path("saved.mta")));
    EXPECT_EQ(store.m_nSteps, 2);
    EXPECT_EQ(store.m_nSweepKind, 1);
}

// --- plots

TEST_F(SweepTest, KindOnePlotsFrequencySweepsInModeNinetySixAndLevelSweepsInOneTwentyEight) {
    Fill(m_view->m_sweepResults, 3, 1, 0, 0);
    m_view->FillSweepPlot(THD_ITEM_RMS);
    EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
    // The x values are the tracking frequencies, 1000 x 3 at the third point, and the y values
    // stay linear: 0.5, not -6 dB.
    EXPECT_EQ(m_view->m_pSweepX[2], 3000.0f);
    EXPECT_EQ(m_view->m_pSweepY[0], 0.5f);
    Fill(m_view->m_sweepResults, 3, 1, 0, 1);
    m_view->FillSweepPlot(THD_ITEM_RMS);
    EXPECT_EQ(m_view->GetViewMode(), MODE_LEVEL_SWEEP);
    // Plotting an empty store falls back to mode 0 and clears the chosen kind, which resultCount
    // holds despite its name.
    m_view->m_sweepResults.free();
    m_view->FillSweepPlot(THD_ITEM_RMS);
    EXPECT_EQ(m_view->GetViewMode(), 0);
    EXPECT_EQ(m_view->m_pSettings->resultCount, 0);
}

TEST_F(SweepTest, FrequencySweepKindsShareTheirYRangeByPreset) {
    Fill(m_view->m_sweepResults, 3, 1, 0, 0);
    // Each step: the kind plotted, the y range then expected, and the range the user then zooms to
    // (none: left as it is).
    struct Step {
        int kind;
        double yMin, yMax;
        bool zoom;
        double zoomMin, zoomMax;
    };
    // The range in force when the plot leaves a kind is kept for that kind's group: RMS, tracked
    // RMS, peak and in-band level share one, THD and THD+N have one each, the phase none. So the
    // -80 to 0 set under RMS is back for the peak level after THD was zoomed to -120 to -40. The
    // order of the steps matters, as each starts from the range the one before left.
    const Step steps[] = {
        {THD_ITEM_RMS, -50.0, 10.0, true, -80.0, 0.0},         // no preset yet: the range stays
        {THD_ITEM_THD, -80.0, 0.0, true, -120.0, -40.0},       // THD has none yet either
        {THD_ITEM_PEAK_LEVEL, -80.0, 0.0, false, 0.0, 0.0},    // the levels share the first range
        {THD_ITEM_THDN, -80.0, 0.0, true, -100.0, -20.0},      // THD+N has its own, none yet
        {THD_ITEM_THD, -120.0, -40.0, false, 0.0, 0.0},        // THD's own comes back
        {THD_ITEM_PHASE, -120.0, -40.0, true, -180.0, 180.0},  // the phase has none and keeps the range
        {THD_ITEM_RMS_TRACK, -80.0, 0.0, false, 0.0, 0.0},     // the phase's range is nobody's preset
        {THD_ITEM_THDN, -100.0, -20.0, true, -90.0, -30.0},
        {THD_ITEM_INBAND_LEVEL, -80.0, 0.0, false, 0.0, 0.0},
        {THD_ITEM_THDN, -90.0, -30.0, false, 0.0, 0.0},        // the last zoom of THD+N was kept
    };
    // A first plot brings the view into the sweep's mode before the range of its axis is set, and
    // the first step then plots the same kind again.
    m_view->FillSweepPlot(THD_ITEM_RMS);
    m_view->CurrentAxis().yMin = -50.0;
    m_view->CurrentAxis().yMax = 10.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kind);
        m_view->FillSweepPlot(s.kind);
        EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
        EXPECT_EQ(m_view->CurrentAxis().yMin, s.yMin);
        EXPECT_EQ(m_view->CurrentAxis().yMax, s.yMax);
        if (s.zoom) {
            m_view->CurrentAxis().yMin = s.zoomMin;
            m_view->CurrentAxis().yMax = s.zoomMax;
        }
    }
    // A level sweep's plot takes no preset.
    Fill(m_view->m_sweepResults, 3, 1, 0, 1);
    m_view->FillSweepPlot(THD_ITEM_THD);
    EXPECT_EQ(m_view->GetViewMode(), MODE_LEVEL_SWEEP);
    const double levelMin = m_view->CurrentAxis().yMin;
    m_view->FillSweepPlot(THD_ITEM_RMS);
    EXPECT_EQ(m_view->CurrentAxis().yMin, levelMin);
}

TEST_F(SweepTest, LevelSweepInWattsWithTheMeasuredLevelPlotsRmsSquaredOverR) {
    Fill(m_view->m_sweepResults, 2, 1, 0, 1);
    m_view->m_sweepResults.m_RMS[0] = 2.0;
    m_view->m_sweepResults.m_RMS[1] = 1.0;
    m_engine.m_load_impedance = 8.0;
    // Both option bits are needed together: one part selects watts, the other the measured level
    // as x, so the x values come from m_RMS and not from the tracking level.
    m_view->m_pSettings->axisOptions = (2 << 1) | (1 << 5);
    m_view->FillSweepPlot(THD_ITEM_RMS);
    // Measured x is sorted: 1/8 W before 4/8 W.
    EXPECT_NEAR(m_view->m_pSweepX[0], 0.125f, 1e-6);
    EXPECT_NEAR(m_view->m_pSweepX[1], 0.5f, 1e-6);
    // The y value moves with its x when the points are sorted: the RMS of 1.0 was second in the
    // store and is now first.
    EXPECT_EQ(m_view->m_pSweepY[0], 1.0f);
}

TEST_F(SweepTest, PlotBuffersGrowButNeverShrink) {
    // Room for 10 points and 2 channels. The smaller request that follows must keep the same
    // memory, so a pointer taken before it stays valid.
    m_view->EnsureSweepPlotBuffers(10, 2);
    float* x = m_view->m_pSweepX;
    m_view->EnsureSweepPlotBuffers(5, 1);
    EXPECT_EQ(m_view->m_pSweepX, x);
    EXPECT_EQ(m_view->m_nSweepPlotCapacityPoints, 10);
    m_view->EnsureSweepPlotBuffers(11, 1);
    EXPECT_EQ(m_view->m_nSweepPlotCapacityPoints, 11);
    // Growing sizes the y buffer for the new request, 11 points x 1 channel. Pointers taken before
    // a growing call must be fetched again.
    EXPECT_EQ(m_view->m_sweepPlotYBuffer.size(), 11u);
}

TEST_F(SweepTest, HarmonicCurvesAreNamedAndEndBelowTheirNyquistShare) {
    // 48 kHz: K2 (3rd multiple... m = 0 is 2 f) ends where 2 f reaches 0.98 x 24 kHz.
    const int N = 20;
    Fill(m_view->m_sweepResults, N, 1, 3, 0);
    for (int n = 0; n < N; ++n)
        m_view->m_sweepResults.m_trackingFrequency[static_cast<size_t>(n)] = 1000.0 * (n + 1);
    m_view->m_pSettings->maxHarmonics = 3;
    m_view->m_pSettings->harmonicsMask = 3;
    m_view->OnPlotHarmonics();
    // The limit is 23520 Hz, and curve m belongs to the multiple m + 2 of the tracking frequency.
    // So 2 f stays below it up to 11 kHz (11 points), 3 f up to 7 kHz (7 points) and 4 f up to 5
    // kHz (5 points).
    const double limit = 0.98 * 24000.0;
    for (int m = 0; m < 3; ++m) {
        const int curve = m_view->GetCurveIndexOfOverlay(m);
        EXPECT_EQ(std::string(m_view->GetCurveName(curve).GetString()), "K" + std::to_string(m + 1) + " ");
        int expected = 0;
        // The comparison is strict, and the curve is cut at the first point that fails it.
        while (expected < N && (m + 2) * 1000.0 * (expected + 1) < limit)
            ++expected;
        EXPECT_EQ(m_view->GetCurveLength(curve), expected) << m;
    }
}

TEST_F(SweepTest, PlotHarmonicsWithoutHarmonicsSaysSo) {
    // The store has points but was filled with no harmonics, so the command answers with a single
    // message.
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    m_view->OnPlotHarmonics();
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_NE(m_boxes.texts[0].find("THD "), std::string::npos);
}

TEST_F(SweepTest, CopyWithOneViewSaysThereIsOnlyOneWindow) {
    // The store is checked before the other views are: with one view in both calls, the empty
    // store is reported first and the missing second window only once there are results.
    m_view->OnCopySweepResults();
    EXPECT_TRUE(m_boxes.saw("Window contains no sweep measurement data"));
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    m_view->OnCopySweepResults();
    EXPECT_TRUE(m_boxes.saw("There is only one window."));
}

class TwoViewSweepTest : public SweepTest {
protected:
    // Read by the fixture's SetUp, so the document has a second view to copy to before the test
    // body starts.
    int Views() const override { return 2; }
};

TEST_F(TwoViewSweepTest, CopyReplacesTheOtherViewsStoreCompletely) {
    auto* other = dynamic_cast<CSndView*>(m_doc->findView(1));
    ASSERT_NE(other, nullptr);
    // The target starts larger in every count and with another kind of sweep, so anything left
    // over from it would show.
    Fill(other->m_sweepResults, 7, 3, 2, 1);
    Fill(m_view->m_sweepResults, 2, 1, 0, 0);
    m_view->OnCopySweepResults();
    EXPECT_EQ(other->m_sweepResults.m_nSteps, 2);
    EXPECT_EQ(other->m_sweepResults.m_nChannels, 1);
    EXPECT_EQ(other->m_sweepResults.m_nHarmonics, 0);
    EXPECT_EQ(other->m_sweepResults.m_nSweepKind, 0);
    // 2 points x 1 channel; the 21 values of the old store must not remain behind the copied ones.
    EXPECT_EQ(other->m_sweepResults.m_RMS.size(), 2u);
    EXPECT_EQ(other->GetViewMode(), MODE_FREQ_SWEEP);
}

} // namespace

namespace {

TEST_F(SweepTest, PlotResultsWithoutPointsSaysTheSweepIsNotAvailable) {
    // A kind is chosen although the store is empty, so the message comes from the missing points
    // and not from a missing choice.
    m_view->m_pSettings->resultCount = THD_ITEM_THD;
    m_view->OnPlotSweepResults();
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_NE(m_boxes.texts[0].find("not available"), std::string::npos);
    EXPECT_NE(m_view->GetViewMode(), MODE_FREQ_SWEEP);
}

TEST_F(SweepTest, PlotResultsFillsTheChosenKindAndKeepsTheOptions) {
    Fill(m_view->m_sweepResults, 3, 1, 0, 0);
    m_view->m_pSettings->resultCount = THD_ITEM_THD;
    m_view->m_pSettings->axisOptions = 1; // measured frequency as x
    m_view->OnPlotSweepResults();
    EXPECT_TRUE(m_boxes.texts.empty());
    EXPECT_EQ(m_view->m_pSettings->resultCount, THD_ITEM_THD);
    EXPECT_EQ(m_view->m_pSettings->axisOptions & 1, 1);
    EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
    // Option bit 0 puts the measured 990 Hz on the x axis in place of the tracking frequency of
    // 1000 Hz, and y is the THD as stored, 0.001.
    EXPECT_FLOAT_EQ(m_view->m_pSweepX[0], 990.0f);
    EXPECT_FLOAT_EQ(m_view->m_pSweepY[0], 0.001f);
}

TEST_F(SweepTest, PlotResultsResetsTheSecondaryAxesOnlyForALevelSweepShownAnew) {
    ASSERT_NE(m_view->m_pPlot, nullptr);
    CPlotXYMapping& shown = m_view->m_pPlot->m_view;
    // Taken before the first plot, as the value a reset has to bring back.
    const double defaultOffset = m_view->m_pPlot->m_data.m_xOffset;
    struct Case {
        int runType;
        bool toggleMeasuredLevel;
        bool reset;
    };
    // Only the first case resets: a level sweep with the measured level switched over. The same
    // sweep without that change and a frequency sweep with it both keep the shifted offset.
    const Case cases[] = {{1, true, true}, {1, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        Fill(m_view->m_sweepResults, 3, 1, 0, c.runType);
        m_view->m_pSettings->resultCount = THD_ITEM_RMS;
        // Cleared for each case, so the click on the measured level always switches it on,
        // whatever the case before left.
        m_view->m_pSettings->axisOptions = 0;
        // Moved off its default, so a reset can be told from an offset that was never touched.
        shown.m_xOffset = defaultOffset + 7.0;
        const bool toggle = c.toggleMeasuredLevel;
        // Queued before the command, which does not return until its dialog is closed. The script
        // ends with OK, and the option is clicked before that so that the command sees it.
        PushDialogScript([toggle](CDialog& dlg) {
            if (toggle)
                ClickDlgButton(dlg, IDC_SWRES_MEASURED_LEVEL);
            ClickDlgButton(dlg, IDOK);
        });
        m_view->OnPlotSweepResults();
        EXPECT_EQ(shown.m_xOffset == defaultOffset, c.reset) << c.runType << " " << c.toggleMeasuredLevel;
    }
}

} // namespace
