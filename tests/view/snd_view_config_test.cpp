// The view's configuration file (write, read, load) and the state dump for diagnosis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "remote/remote_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/voice_blocks.h"
#include "tests/view/live_view_fixture.h"

namespace {

// Copies the whole stream buffer in one step, line ends included, so two files compare equal only
// when every character matches. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// getline drops the line end and adds no empty entry after the final one, so the size of the
// result is the number of lines written.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The view needs an application folder tree when it writes dumps or looks up numbered files. This
// fixture roots one in a temporary folder and installs it before the document is made, then offers
// the first view to the tests.
class ViewConfig : public live_view::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()));
        tree->CreateFolders();
        // The tree is handed over as a raw pointer and stays owned by the fixture, so it has to
        // outlive its use by the application.
        SetAppFolderTree(tree.get());
        NewDocument(1);
        view = ViewOf(0);
        // Inside SetUp a failed ASSERT keeps the test body from running, so the tests can use view
        // and m_pSettings without checking them again.
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pSettings, nullptr);
    }
    void TearDown() override {
        // Clears the application's pointer while the tree still exists; the unique_ptr frees it
        // only when the fixture object itself is destroyed, after TearDown.
        SetAppFolderTree(nullptr);
        Fixture::TearDown();
    }
    CString File(const char* name) const { return dir.file(name).c_str(); }

    // Declared before the tree because members are destroyed in reverse order: the tree goes
    // first, then the folder it stands on.
    TempDir dir{"viewcfg"};
    std::unique_ptr<CFolderTree> tree;
    CSndView* view = nullptr;
};

} // namespace

// A round trip in three steps: write one set of values, overwrite them all in memory with a second
// set, read the file and expect the first set again. The playback device is the exception and has
// to keep the value it had just before the read.
TEST_F(ViewConfig, SavedFileRestoresEveryKeyAndKeepsThePlaybackDevice) {
    engine.fft_size = 8192;
    engine.m_nSampleRate = 48000;
    engine.m_nAverage = 7;
    engine.m_nWindowType = 4;
    engine.m_bLevelOffset = 1;
    engine.m_fLevelOffset_dB = -12.5f;
    engine.m_nPlaybackDevice = 3;
    engine.mls_size = 4095;
    engine.m_dTriggerLevel = 0.25;
    engine.m_nTriggerChannel = 5;
    engine.m_nSweepSteps = 31;
    engine.m_dSweepStop = 16000.0;
    engine.m_bNotch1kHz = 1;
    engine.m_dDisplayLevelMin_dB = -120.0;
    engine.m_SigGenSettings.m_frequency = 997.0;
    engine.m_SigGenSettings.m_attenuators[4] = 1;
    engine.m_LevelMonitor.averageTime = 2.0;
    engine.m_LevelMonitor.samples = 4321;
    view->m_pSettings->refreshMs = 250;
    view->m_pSettings->harmonicsMask = 1;
    view->m_pSettings->maxHarmonics = 9;
    view->m_pSettings->levelView = 1;
    const CString path = File("saved.ini");
    view->writeConfig(path);

    // Each value here differs from the one saved above. A key that is missing from the file, or
    // that is not read back, therefore leaves its second value behind and fails its own check
    // below.
    engine.fft_size = 512;
    engine.m_nSampleRate = 44100;
    engine.m_nAverage = 1;
    engine.m_nWindowType = 2;
    engine.m_bLevelOffset = 0;
    engine.m_fLevelOffset_dB = 0.0f;
    engine.m_nPlaybackDevice = 1;
    engine.mls_size = 1023;
    engine.m_dTriggerLevel = 0.01;
    engine.m_nTriggerChannel = 0;
    engine.m_nSweepSteps = 10;
    engine.m_dSweepStop = 10000.0;
    engine.m_bNotch1kHz = 0;
    engine.m_dDisplayLevelMin_dB = -100.0;
    engine.m_SigGenSettings.m_frequency = 1000.0;
    engine.m_SigGenSettings.m_attenuators[4] = 0;
    engine.m_LevelMonitor.averageTime = 0.125;
    engine.m_LevelMonitor.samples = 1000;
    view->m_pSettings->refreshMs = 100;
    view->m_pSettings->harmonicsMask = 3;
    view->m_pSettings->maxHarmonics = 5;
    view->m_pSettings->levelView = 0;
    ASSERT_EQ(view->ReadConfigIni(path), 0);

    EXPECT_EQ(engine.fft_size, 8192);
    EXPECT_EQ(engine.m_nSampleRate, 48000u);
    EXPECT_EQ(engine.m_nAverage, 7);
    EXPECT_EQ(engine.m_nWindowType, 4);
    EXPECT_EQ(engine.m_bLevelOffset, 1);
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -12.5f);
    // The device was 3 when the file was written and 1 when it was read. Staying at 1 shows that
    // loading a configuration does not switch the output device.
    EXPECT_EQ(engine.m_nPlaybackDevice, 1);
    EXPECT_EQ(engine.mls_size, 4095);
    EXPECT_DOUBLE_EQ(engine.m_dTriggerLevel, 0.25);
    EXPECT_EQ(engine.m_nTriggerChannel, 5);
    EXPECT_EQ(engine.m_nSweepSteps, 31);
    EXPECT_DOUBLE_EQ(engine.m_dSweepStop, 16000.0);
    EXPECT_EQ(engine.m_bNotch1kHz, 1);
    EXPECT_DOUBLE_EQ(engine.m_dDisplayLevelMin_dB, -120.0);
    EXPECT_DOUBLE_EQ(engine.m_SigGenSettings.m_frequency, 997.0);
    EXPECT_EQ(engine.m_SigGenSettings.m_attenuators[4], 1);
    EXPECT_DOUBLE_EQ(engine.m_LevelMonitor.averageTime, 2.0);
    EXPECT_EQ(engine.m_LevelMonitor.samples, 4321);
    EXPECT_EQ(view->m_pSettings->refreshMs, 250);
    EXPECT_EQ(view->m_pSettings->harmonicsMask, 1);
    EXPECT_EQ(view->m_pSettings->maxHarmonics, 9);
    EXPECT_EQ(view->m_pSettings->levelView, 1);

    // Written twice, the file is the same: nothing was lost on the way.
    const CString again = File("again.ini");
    // The read left the device at 1, so it is put back to 3 by hand. The settings then match those
    // of the first write, and a difference between the two files can only come from a value lost
    // in the round trip.
    engine.m_nPlaybackDevice = 3;
    view->writeConfig(again);
    EXPECT_EQ(ReadAll(path.GetString()), ReadAll(again.GetString()));
}

// Compares complete files instead of single fields: the settings are written before and after
// reading a file with one key, and the second text must equal the first with just that key
// changed. This also covers settings the test does not name.
TEST_F(ViewConfig, AFileWithOnlyTheFFTSizeChangesNothingElse) {
    main->MoveWindow(10, 20, 800, 600, TRUE);
    const CString before = File("before.ini"), after = File("after.ini"), only = File("only.ini");
    view->writeConfig(before);
    CIniWriter(only).WriteInt("Settings", "FFT size", 4096);
    ASSERT_EQ(view->ReadConfigIni(only), 0);
    EXPECT_EQ(engine.fft_size, 4096);
    view->writeConfig(after);
    std::string expected = ReadAll(before.GetString());
    // Relies on the engine starting with an FFT size of 512. With another start value the search
    // finds nothing and the ASSERT stops the test before replace is called with an invalid
    // position.
    const std::string from = "FFT size=512";
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, from.size(), "FFT size=4096");
    EXPECT_EQ(ReadAll(after.GetString()), expected);
    CRect r;
    main->GetWindowRect(&r);
    // MoveWindow takes a width and a height while CRect holds edges: 10 + 800 = 810 and 20 + 600 =
    // 620. A file without window keys must leave the main window where it was.
    EXPECT_EQ(r, CRect(10, 20, 810, 620));
}

// Keys that share one array or one bit mask must not disturb their neighbours, so the file holds
// only a few of them and the rest is expected to stay as it was.
TEST_F(ViewConfig, SingleKeysSwitchOnlyTheirOwnSettings) {
    // Set in memory and left out of the file. It must survive the read, although another
    // attenuator of the same array is changed by it.
    engine.m_SigGenSettings.m_attenuators[2] = 1;
    const CString path = File("keys.ini");
    CIniWriter ini(path);
    ini.WriteInt("Generator Settings", "Attenuator 1dB", 1);
    ini.WriteInt("THD Settings", "Even harmonics", 0);
    ini.WriteInt("THD Settings", "Odd harmonics", 1);
    ini.WriteInt("Settings", "Mode", MEASURE_IMPEDANCE);
    ASSERT_EQ(view->ReadConfigIni(path), 0);
    EXPECT_EQ(engine.GetMeasureMode(), MEASURE_IMPEDANCE);
    // Index 0 comes from the "Attenuator 1dB" key and index 2 from the value set before the read;
    // the others stay off.
    const int expected[CSigGen_settings::kAttenuators] = {1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < CSigGen_settings::kAttenuators; ++i)
        EXPECT_EQ(engine.m_SigGenSettings.m_attenuators[i], expected[i]) << i;
    // Even harmonics off clears the bit of value 1, and odd harmonics on sets the bit of value 2,
    // which leaves 2.
    EXPECT_EQ(view->m_pSettings->harmonicsMask, 2);
}

// The view setting takes the number in the file unchanged, while the engine's monitor goes on for
// 1 alone. With 2 the view shows something else, so levelView becomes 2 and the monitor stays off.
TEST_F(ViewConfig, TheLevelMonitorIsSwitchedOnOnlyWhenTheViewThenShowsIt) {
    const struct {
        int enable;
        int switchedOn;
    } cases[] = {{1, 1}, {2, 0}, {0, 0}}; // 2 is the simple scope
    for (const auto& c : cases) {
        // Switched off before each read, so an earlier case with Enable 1 cannot make a later one
        // look switched on.
        engine.m_LevelMonitor.enable = 0;
        const CString path = File("monitor.ini");
        CIniWriter(path).WriteInt("Level Monitor", "Enable", c.enable);
        ASSERT_EQ(view->ReadConfigIni(path), 0);
        EXPECT_EQ(view->m_pSettings->levelView, c.enable);
        EXPECT_EQ(engine.m_LevelMonitor.enable, c.switchedOn) << c.enable;
    }
}

// "Min ON time" is how long a tone must be held before it counts as a note, "xcorr threshold" how
// periodic a block must be to be voiced (a normalised autocorrelation peak never exceeds 1).
TEST_F(ViewConfig, ThePhonetogramSectionSetsTheToneDurationAndTheVoicingThreshold) {
    CToneAnalyzer& tones = engine.m_ToneAnalyzer;
    const struct {
        const char* key;
        double value; // 0: key not in the file
        int points;   // voiced blocks kept of six 200 Hz blocks of 0.512 s
        int notes;
    } cases[] = {
        {"Min ON time", 0.0, 6, 2}, // 1 s: the 2.56 s tone makes two notes
        {"Min ON time", 0.5, 6, 5}, // a note after every block
        {"Min ON time", 3.0, 6, 0}, // held shorter than 3 s: no note
        {"xcorr threshold", 0.9, 6, 2}, {"xcorr threshold", 1.01, 0, 0},
    };
    // Both settings go back to known values first, because a key that is absent from the file
    // keeps what is in memory. The first case writes no key at all and so shows the result of 1 s
    // and 0.55.
    for (const auto& c : cases) {
        tones.m_dSegmentLength = 1.0;
        tones.m_dVoicingThreshold = 0.55;
        const CString path = File("tones.ini");
        // Starts each case without the keys of the one before. A "Min ON time" of 3.0 left over
        // from the third case would suppress the two notes that the fourth expects.
        std::remove(path.GetString());
        CIniWriter ini(path);
        if (c.value != 0.0)
            ini.WriteDouble("Phonetogram", c.key, c.value);
        ASSERT_EQ(view->ReadConfigIni(path), 0);
        tones.m_bOn = 1;
        // Clears the points and notes of the previous case after the new settings are loaded, so
        // the counts below belong to this case alone.
        tones.Reset();
        VoiceBlocks blocks(tones);
        blocks.Calibrate();
        // Six blocks span five steps of 0.512 s, which is 2.56 s of tone. A limit of 1 s is
        // reached after two steps (1.024 s), so two notes fit and the fifth step is left over. A
        // limit of 0.5 s is reached by each step and gives five notes, and 3 s is not reached at
        // all.
        for (int i = 0; i < 6; ++i)
            blocks.Block(200.0, 0.1);
        // The point count stands two above the number of voiced blocks. With a threshold of 1.01
        // no block is voiced and the count is still 2, hence the subtraction.
        EXPECT_EQ(tones.m_nPointCount - 2, c.points) << c.key << " " << c.value;
        EXPECT_EQ(tones.Segment(), c.notes) << c.key << " " << c.value;
    }
    tones.m_bOn = 0;
}

// The histogram keys act on both channels' pulse analysers as the block path runs them. The block:
// 20 rectangular pulses of 0.2, 10 samples long every 50 samples; its differences are +0.2 and -0.2
// times the scale.
TEST_F(ViewConfig, TheHistogramSectionSetsBothPulseAnalysersAsTheBlocksShowThem) {
    // Each period of 50 samples begins and ends at zero, so the first pulse (samples 20 to 29) and
    // the last (970 to 979) have both edges inside the block. That gives 20 lengths and, between
    // neighbouring pulses, 19 distances.
    std::vector<float> block(1000, 0.0f);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = i % 50 >= 20 && i % 50 < 30 ? 0.2f : 0.0f;
    struct Key {
        const char* name;
        double value;
    };
    // A scale of 2 turns the steps of 0.2 into 0.4, which passes the swing limit of 0.3; without
    // it the block stops at status 2. An "RMS threshold" of 0.5 lies above the scaled swing of 0.4
    // as well as the scaled RMS of about 0.18, so that case ends with status 1.
    const struct {
        std::vector<Key> keys;
        int automatic;
        int status; // 0 analysed, 1 below "RMS threshold", 2 below the second swing limit (0.3)
        int pulses; // lengths counted; the distances are one fewer
        // Needed beside the status, since status 0 is also the reset value. A switched-off
        // analyser and one that finds no pulse both show status 0 and no pulses; only the analysed
        // time tells them apart.
        bool analysed;
    } cases[] = {
        {{{"Enable", 0}, {"Linear scale", 2}}, 1, 0, 0, false},
        {{{"Enable", 1}}, 1, 2, 0, false}, // swing 0.2
        {{{"Enable", 1.9}, {"Linear scale", 2}}, 1, 0, 20, true},
        {{{"Enable", 1}, {"Linear scale", 2}, {"RMS threshold", 0.5}}, 1, 1, 0, false},
        {{{"Enable", 1}, {"Linear scale", 2}, {"Auto scale factor", 1.5}}, 1, 0, 0, true},
        // Fixed thresholds (a document's setting) come from the file: 0.4 passes 0.3, not 0.5.
        {{{"Enable", 1}, {"Linear scale", 2}, {"Level threshold max", 0.3}, {"Level threshold min", -0.3}},
         0,
         0,
         20,
         true},
        {{{"Enable", 1}, {"Linear scale", 2}, {"Level threshold max", 0.5}, {"Level threshold min", -0.5}},
         0,
         0,
         0,
         true},
    };
    for (const auto& c : cases) {
        // Both analysers start each case from the same values, because keys missing from the file
        // leave the current ones alone. The start thresholds of 0.05 and -0.05 differ from those
        // in the file, so a fixed threshold that was not read would show in the pulse count.
        for (CPulseHistogram& h : engine.m_PulseHistogram) {
            h.m_bEnabled = 0;
            h.m_bAutoThreshold = c.automatic;
            h.m_dThresholdFactor = 0.7;
            h.m_dMinSwing = 0.05;
            h.m_fInputGain = 1.0f;
            h.m_fUpper = 0.05f;
            h.m_fLower = -0.05f;
            h.m_nStatus = 0;
            h.reset();
        }
        const CString path = File("histogram.ini");
        // Removes the keys of the previous case, such as a "Linear scale" that the second case
        // must not have.
        std::remove(path.GetString());
        CIniWriter ini(path);
        for (const Key& k : c.keys)
            ini.WriteDouble("Histogram Settings", k.name, k.value);
        ASSERT_EQ(view->ReadConfigIni(path), 0);
        // ProcessResults gets a writable pointer, so it works on a copy and the pattern stays
        // intact for the next case.
        std::vector<float> x = block;
        engine.ProcessResults(x.data(), static_cast<int>(x.size()), static_cast<int>(x.size()));
        const CPulseHistogram& h = engine.m_PulseHistogram[0];
        const std::string name = c.keys.back().name;
        EXPECT_EQ(h.m_nStatus, c.status) << name;
        EXPECT_EQ(h.m_nLengthCount, c.pulses) << name;
        // Distances lie between pulses, so 20 pulses give 19; the test for zero keeps the expected
        // value from becoming -1.
        EXPECT_EQ(h.m_nDistanceCount, c.pulses ? c.pulses - 1 : 0) << name;
        EXPECT_EQ(h.m_dAnalysedTime > 0.0, c.analysed) << name;
        // For the second channel the settings are compared rather than the counts: whatever the
        // file put into the first analyser must have reached this one too.
        const CPulseHistogram& second = engine.m_PulseHistogram[1];
        EXPECT_EQ(second.m_bEnabled, h.m_bEnabled) << name;
        EXPECT_EQ(second.m_fInputGain, h.m_fInputGain) << name;
        EXPECT_EQ(second.m_dMinSwing, h.m_dMinSwing) << name;
        EXPECT_EQ(second.m_dThresholdFactor, h.m_dThresholdFactor) << name;
        if (!c.automatic) { // the first one's automatic thresholds follow its block
            EXPECT_EQ(second.m_fUpper, h.m_fUpper) << name;
        }
    }
    for (CPulseHistogram& h : engine.m_PulseHistogram)
        h.m_bEnabled = 0;
}

// A bad value is skipped by itself and does not make the read fail: the call still returns 0. The
// expected values are the ones the engine had before the read.
TEST_F(ViewConfig, ValuesTheEngineCannotUseKeepTheCurrentSetting) {
    const CString path = File("bad.ini");
    CIniWriter ini(path);
    ini.WriteInt("Settings", "FFT size", 1000);
    ini.WriteInt("Settings", "Sample rate", -5);
    // Standard number parsing accepts this text as not-a-number, for which comparisons with a
    // lower or an upper limit are both false, so a plain range test would not catch it.
    ini.WriteString("Trigger Settings", "Level", "nan");
    ini.WriteInt("Trigger Settings", "Channel", 64);
    ASSERT_EQ(view->ReadConfigIni(path), 0);
    EXPECT_EQ(engine.fft_size, 512);
    EXPECT_EQ(engine.m_nSampleRate, 44100u);
    EXPECT_DOUBLE_EQ(engine.m_dTriggerLevel, 0.01);
    EXPECT_EQ(engine.m_nTriggerChannel, 0);
}

// The refusal is told apart from a skipped value by the return code: -1 here, 0 for a file with
// unusable values.
TEST_F(ViewConfig, APathLongerThanTheBufferIsRefused) {
    CString path = File("");
    // Stops at exactly kConfigPathBuffer characters when the folder's path is shorter than that.
    // This is the shortest text that leaves no room for the terminating zero in a buffer of that
    // size.
    while (path.GetLength() < CSndView::kConfigPathBuffer)
        path += "a";
    ASSERT_GE(path.GetLength(), CSndView::kConfigPathBuffer);
    // Differs from the start value of 512, so a reset to the defaults would be noticed as well as
    // a changed setting.
    engine.fft_size = 1024;
    EXPECT_EQ(view->ReadConfigIni(path), -1);
    EXPECT_EQ(engine.fft_size, 1024);
}

TEST_F(ViewConfig, LoadConfigStopsReadsAndStartsAgain) {
    const CString path = File("load.ini");
    CIniWriter(path).WriteInt("Settings", "Average", 12);
    // Begins closed, so the open and running engine seen at the end can only be the work of
    // loadConfig.
    engine.m_nRunState = RUN_CLOSED;
    view->loadConfig(path);
    EXPECT_EQ(engine.m_nAverage, 12);
    // Started again after the file was read: the test tone runs.
    EXPECT_EQ(engine.IsOpen(), 1);
    EXPECT_TRUE(engine.IsRunning());
}

TEST_F(ViewConfig, RemoteCommandLoadsANumberedFileOfTheConfigurationFolder) {
    // The remote command carries just a number. The view must turn 7 into "7.ini" in this folder,
    // so the file is placed there by the same name.
    const CString folder = GetAppFolderTree().GetPath(FOLDER_CONFIG);
    CIniWriter(JoinPath(folder, "7.ini")).WriteInt("Settings", "Average", 9);
    engine.m_nAverage = 3;
    // Packs the command the way WM_COPYDATA does: an identifier, the size in bytes and a pointer.
    // Both structures are locals, which works because SendMessage returns only after the view has
    // handled the message.
    auto send = [&](float number) {
        CRemoteCommand c;
        c.m_nCommand = 20019;
        c.SetFloatArg(0, number);
        COPYDATASTRUCT data{1, sizeof c, &c};
        view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data));
    };
    send(8.0f); // no such file: nothing changes
    EXPECT_EQ(engine.m_nAverage, 3);
    // A large number without a file is ignored in the same way, and the average stays at 3.
    send(1000.0f);
    EXPECT_EQ(engine.m_nAverage, 3);
    send(7.0f);
    EXPECT_EQ(engine.m_nAverage, 9);
}

TEST_F(ViewConfig, TheStateDumpWritesBothFilesAndNamesTheirBase) {
    const std::string base =
        std::string(GetAppFolderTree().GetPath(FOLDER_TEMP).GetString()) + "/TessavoDump";
    // Dumping twice with a changed FFT size shows that the second dump replaces the first: the ini
    // file must give 2048, and the log must hold one set of lines, not two.
    view->saveState();
    engine.fft_size = 2048;
    view->saveState();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.back(), "Settings are saved to '" + base + "'");
    EXPECT_EQ(CIniReader(CString((base + ".ini").c_str())).ReadInt("Settings", "FFT size", 0), 2048);

    // Each line: its text up to the value, then the value's printf form.
    const struct {
        const char* prefix;
        char kind; // i integer, e "%e", f "%f", o ON/OFF, s any text
        const char* suffix;
    } formats[] = {{"Vexmora Version ", 's', ""},
                   {"DSP (SoundIn) mode=", 's', ""},
                   {"View mode=", 's', ""},
                   {"Time domain processing mode=", 'i', ""},
                   {"Freq domain processing mode=", 'i', ""},
                   {"FFT size=", 'i', ""},
                   {"MLS size=", 'i', ""},
                   {"Sample rate=", 'i', ""},
                   {"Input channels=", 'i', ""},
                   {"Channel mode=", 'i', ""},
                   {"Window type=", 's', ""},
                   {"Weight type=", 's', ""},
                   {"Average=", 'i', ""},
                   {"Smoothing=", 'o', ""},
                   {"Smoothing type=", 'i', " octaves"},
                   {"Peak interpolate=", 'o', ""},
                   {"Calibration=", 'o', ""},
                   {"Calibration offset=", 'f', "dB"},
                   {"Axis xmin=", 'e', ""},
                   {"Axis xmax=", 'e', ""},
                   {"Axis ymin=", 'e', ""},
                   {"Axis ymax=", 'e', ""},
                   {"Axis xlog=", 'i', ""},
                   {"Axis ylog=", 'i', ""},
                   {"Plot zoom xcount=", 'i', ""},
                   {"Plot zoom xmin=", 'e', ""},
                   {"Plot zoom xmax=", 'e', ""},
                   {"Plot zoom ymin=", 'e', ""},
                   {"Plot zoom ymax=", 'e', ""},
                   {"Plot zoom xcount=", 'i', ""},
                   {"Plot xmin=", 'e', ""},
                   {"Plot xmax=", 'e', ""},
                   {"Plot ymin=", 'e', ""},
                   {"Plot ymax=", 'e', ""},
                   {"Plot xcount=", 'i', ""},
                   {"Plot y logview=", 'i', ""},
                   {"Plot y log scale=", 'f', ""},
                   {"Plot x logview=", 'i', ""},
                   {"Sweep Steps=", 'i', ""},
                   {"Sweep Start frequency=", 'f', ""},
                   {"Sweep Stop frequency=", 'f', ""},
                   {"Sweep Time per step=", 'f', ""},
                   {"Sweep Log step=", 'i', ""},
                   {"Skipped frames=", 'i', ""},
                   {"MME in m_max_packets=", 'i', ""}};
    const std::vector<std::string> lines = Lines(base + ".log");
    // The table is walked in step with the file, so the counts must agree before indexing. The
    // order matters too: "Plot zoom xcount=" occurs twice and could not be told apart by its text.
    ASSERT_EQ(lines.size(), std::size(formats));
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& f = formats[i];
        const std::string& l = lines[i];
        // Searching backwards from position 0 can only match at position 0, which makes this a
        // test for "starts with".
        ASSERT_EQ(l.rfind(f.prefix, 0), 0u) << l;
        std::string value = l.substr(strlen(f.prefix));
        const std::string suffix = f.suffix;
        // Sizes are unsigned, so a value shorter than its suffix would wrap around in the
        // subtractions below.
        ASSERT_GE(value.size(), suffix.size()) << l;
        EXPECT_EQ(value.substr(value.size() - suffix.size()), suffix) << l;
        value.resize(value.size() - suffix.size());
        char printed[64] = {};
        // The value is parsed and printed again in the expected form, and the result must equal
        // the original text. For kind f, "2.500000" comes back unchanged, while "2.5" would become
        // "2.500000" and fail. For kind o, a text other than ON is printed as OFF, so only those
        // two words pass.
        switch (f.kind) {
        case 'i':
            snprintf(printed, sizeof printed, "%i", atoi(value.c_str()));
            break;
        case 'e':
            snprintf(printed, sizeof printed, "%e", atof(value.c_str()));
            break;
        case 'f':
            snprintf(printed, sizeof printed, "%f", atof(value.c_str()));
            break;
        case 'o':
            snprintf(printed, sizeof printed, "%s", value == "ON" ? "ON" : "OFF");
            break;
        default:
            snprintf(printed, sizeof printed, "%s", value.c_str());
        }
        EXPECT_FALSE(value.empty()) << l;
        EXPECT_EQ(value, std::string(printed).substr(0, value.size() > 63 ? 63 : std::string::npos)) << l;
    }
    EXPECT_EQ(lines[5], "FFT size=2048");
    EXPECT_EQ(lines[0].rfind("Vexmora Version ", 0), 0u);
}

TEST_F(ViewConfig, NoStateDumpAndNoMessageWhenTheLogCannotBeCreated) {
    // The fixture created this folder in SetUp; without it the log file has no place to go and
    // saveState has to give up.
    std::filesystem::remove_all(GetAppFolderTree().GetPath(FOLDER_TEMP).GetString());
    view->saveState();
    EXPECT_TRUE(boxes.empty());
    // Shows that saveState did not create the folder again to write the settings after the log had
    // failed.
    EXPECT_FALSE(std::filesystem::exists(std::string(GetAppFolderTree().GetPath(FOLDER_TEMP).GetString()) +
                                         "/TessavoDump.ini"));
}
