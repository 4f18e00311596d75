// The one-step presets: the engine settings they leave, the generator record they send, what follows
// the record, the missing generator program, the production-test set-up and the quick reports.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "tests/engine/generator_window_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "view/measured_param_view.h"

namespace {

// Notes the help contexts asked for, so a test can check which page a preset opens.
class HelpApp : public live_view::TestApp {
public:
    void ShowHelp(UINT context) override { help.push_back(context); }
    std::vector<UINT> help;
};

class Presets : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        SetViewAppNeighbour(&helpApp);
        // With this folder empty, a preset reaches a generator only while the test keeps a
        // GeneratorWindowRecorder alive.
        engine.m_strProgramFolder = programs.path().c_str(); // holds no generator program
        NewDocument(1);
        view = ViewOf(0);
    }
    void TearDown() override {
        // helpApp is a member of this class and is gone before the base fixture is destroyed, so
        // the base's own application object is put back first.
        SetViewAppNeighbour(&app);
        live_view::Fixture::TearDown();
    }
    // Finds the first box with exactly this text. Text and caption are paired by index, so a test
    // that reads captions has to clear both lists together.
    bool Saw(const std::string& text, std::string* caption = nullptr) const {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == text) {
                if (caption)
                    *caption = captions[i];
                return true;
            }
        return false;
    }

    HelpApp helpApp;
    TempDir programs{"presets-"};
    CSndView* view = nullptr;
};

// One preset and what it must leave: first the engine settings, then the fields of the generator
// record. An mlsLength of -1 means the length is not checked. att3, att10 and att20 are compared
// with m_attenuators at 2, 4 and 5.
struct Row {
    UINT command;
    int mlsSize, fftSize, windowType, weightType;
    int flag, mode, mlsLength, att3, att10, att20, mute;
};

} // namespace

TEST_F(Presets, EachPresetLeavesItsEngineSettingsAndSendsItsRecord) {
    // A dash of the table (an unchanged setting) is the value set before the command: 777 and 3.
    const Row rows[] = {
        {32838, 65535, 16384, 1, 0, 0x400, 4, 65535, 1, 0, 0, 0},
        {32840, 65535, 65536, 1, 0, 0x400, 4, 65535, 0, 1, 0, 1},
        {32961, 65535, 65536, 1, 0, 0x400, 4, 65535, 1, 0, 0, 1},
        {32841, 777, 2048, 2, 3, 0x400, 0, -1, 1, 0, 0, 1},
        {32843, 4095, 1024, 2, 0, 0x400, 4, 4095, 0, 0, 1, 1},
    };
    for (const Row& r : rows) {
        // A new recorder for each row, so received[0] is the first record of this preset and not
        // one from the row before.
        GeneratorWindowRecorder generator;
        boxes.clear();
        engine.mls_size = 777;
        engine.m_nWeightType = 3;
        view->SendMessage(WM_COMMAND, r.command);
        SCOPED_TRACE(r.command);
        EXPECT_EQ(engine.mls_size, r.mlsSize);
        EXPECT_EQ(engine.fft_size, r.fftSize);
        EXPECT_EQ(engine.m_nWindowType, r.windowType);
        EXPECT_EQ(engine.m_nWeightType, r.weightType);
        // An ASSERT, because the next line reads the first element.
        ASSERT_GE(generator.received.size(), 1u);
        const CSigGen_settings& g = generator.received[0].record;
        EXPECT_EQ(g.m_flag, r.flag);
        EXPECT_EQ(g.m_mode, r.mode);
        if (r.mlsLength >= 0) {
            EXPECT_EQ(g.m_MLS_length, r.mlsLength);
        }
        EXPECT_EQ(g.m_attenuators[2], r.att3);
        EXPECT_EQ(g.m_attenuators[4], r.att10);
        EXPECT_EQ(g.m_attenuators[5], r.att20);
        EXPECT_EQ(g.m_mute, r.mute);
        EXPECT_EQ(boxes.size(), r.command == 32961 ? 1u : 0u) << "only the delay preset's information";
        EXPECT_TRUE(engine.IsRunning()) << "the input was restarted";
        // The input is stopped and the engine closed, so that IsRunning in the next row proves a
        // new start.
        view->OnStop();
        engine.Close();
    }
}

TEST_F(Presets, ImpulsePresetsPickTheStimulusAndTheEnergyDecayPresetShowsTheDecay) {
    GeneratorWindowRecorder generator;
    // Set to 1 beforehand, so the 0 checked below shows that the preset switched from chirp to
    // sweep.
    engine.m_bChirp = 1;
    view->SendMessage(WM_COMMAND, 32840);
    EXPECT_EQ(engine.m_bChirp, 0);
    EXPECT_EQ(engine.m_bSweep, 1);
    EXPECT_EQ(engine.m_nSweepSubMode, 2);

    // These two limits must come back in the record below, which shows that the preset takes them
    // from the engine.
    engine.m_dChirpStart = 150.0;
    engine.m_dChirpStop = 12000.0;
    // Drops the record of the first command, so that received[0] belongs to the chirp preset.
    generator.received.clear();
    view->SendMessage(WM_COMMAND, 41015);
    EXPECT_EQ(engine.m_bChirp, 1);
    ASSERT_GE(generator.received.size(), 1u);
    const CSigGen_settings& chirp = generator.received[0].record;
    EXPECT_EQ(chirp.m_flag, 0x408);
    EXPECT_EQ(chirp.m_chirpSize, 65536);
    EXPECT_EQ(chirp.m_sweepStart, 150.0);
    EXPECT_EQ(chirp.m_sweepStop, 12000.0);
    EXPECT_EQ(chirp.m_attenuators[4], 1);
    EXPECT_EQ(chirp.m_attenuators[2], 0);
    EXPECT_EQ(chirp.m_mute, 1);

    view->m_pSettings->roomBandPlot = 1; // the preset clears it, the energy-decay command sets it again
    view->SendMessage(WM_COMMAND, 32838);
    EXPECT_EQ(view->m_pSettings->roomBandPlot, 1);
    EXPECT_TRUE(engine.IsRunning());
}

TEST_F(Presets, WithoutTheGeneratorProgramEachPresetReportsItAndKeepsItsEngineSettings) {
    for (UINT command : {32838u, 32840u, 41015u, 32961u, 32841u, 32843u}) {
        boxes.clear();
        captions.clear();
        // A size that none of these presets leaves, so any other value afterwards shows that the
        // settings were written although the generator was not found.
        engine.fft_size = 512;
        view->SendMessage(WM_COMMAND, command);
        SCOPED_TRACE(command);
        std::string caption;
        ASSERT_TRUE(Saw("Failed Finding Signal Generator Application", &caption));
        EXPECT_EQ(caption, "Error");
        EXPECT_NE(engine.fft_size, 512) << "the settings stay written";
        EXPECT_FALSE(engine.IsRunning());
        // The measuring windows are opened only once the generator has been found.
        EXPECT_EQ(view->m_ParamViews.GetCount(), 0);
    }
}

TEST_F(Presets, DelayPresetOpensItsHelpAndShowsTheDelayWindowsAfterTheGeneratorWasFound) {
    // Starts from the left channel alone with the second channel inactive, so the checks below
    // show that the preset turns both on. The first pass runs without a generator, the second with
    // one.
    engine.m_nChannelMode = CHANNEL_LEFT;
    view->m_pSettings->channels.get(1).active = 0;
    view->SendMessage(WM_COMMAND, 32961);
    EXPECT_EQ(helpApp.help, std::vector<UINT>{102});
    // Stops the test on an empty list, since boxes[0] and styles[0] are read next.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "This wizard configures Vexmora to measure delays.\nPlease look at the help "
                        "information for the connections.\n");
    EXPECT_TRUE(styles[0] & 0x4000) << "with a Help button";
    EXPECT_EQ(engine.m_nChannelMode, CHANNEL_DUAL);
    EXPECT_EQ(view->m_pSettings->channels.get(0).active, 1);
    EXPECT_EQ(view->m_pSettings->channels.get(1).active, 1);
    EXPECT_EQ(view->m_ParamViews.GetCount(), 0) << "no generator program: no windows";

    GeneratorWindowRecorder generator;
    view->AddParamViewOfKind(8); // an earlier window is removed
    view->SendMessage(WM_COMMAND, 32961);
    // Two and not three: the window of kind 8 added above has to be gone. The ASSERT also guards
    // the GetWindow calls that follow.
    ASSERT_EQ(view->m_ParamViews.GetCount(), 2);
    EXPECT_EQ(view->m_ParamViews.GetWindow(0)->m_kind, 15);
    EXPECT_EQ(view->m_ParamViews.GetWindow(1)->m_kind, 16);
    CRect first, second;
    view->m_ParamViews.GetWindow(0)->GetWindowRect(&first);
    view->m_ParamViews.GetWindow(1)->GetWindowRect(&second);
    // Equal top edges, with the first window ending at or before the left edge of the second, mean
    // that they sit side by side without overlapping.
    EXPECT_EQ(first.top, second.top) << "aligned side by side";
    EXPECT_LE(first.right, second.left);
}

TEST_F(Presets, ProductionTestSetUpWarnsOfAMissingFileAndStillSendsTheRecord) {
    TempDir limits("limits-");
    // The limit folder is new and empty, so the first message finds no ProductionTest.ini and has
    // to warn.
    engine.m_ProductionTest_settings.m_strLimitFolder = limits.path().c_str();
    GeneratorWindowRecorder generator;
    // An unusual value that the set-up does not write itself. Finding it in the record shows that
    // the record started from the engine's settings.
    engine.m_SigGenSettings.m_frequency = 1234.0;
    ASSERT_EQ(view->SendMessage(0x407, 0, 0), 0);
    const std::string path = limits.path() + "/ProductionTest.ini";
    EXPECT_TRUE(Saw("Warning: No default setting file found. Please check:\n" + path));
    // The MLS length is 2^12 - 1 = 4095, one less than the FFT size of 4096; the record below must
    // carry the same length.
    EXPECT_EQ(engine.mls_size, 4095);
    EXPECT_EQ(engine.fft_size, 4096);
    EXPECT_EQ(engine.m_nWindowType, 2);
    EXPECT_EQ(engine.m_nSweepSubMode, 0);
    EXPECT_EQ(engine.m_nAverage, 2);
    EXPECT_EQ(engine.m_bSmoothing, 1);
    EXPECT_EQ(engine.m_dSmoothingOctaves, 3.0);
    EXPECT_EQ(engine.m_nSweepSteps, 5);
    EXPECT_EQ(engine.m_nSweepLogStep, 3);
    EXPECT_EQ(engine.m_dSweepStart, 100.0);
    EXPECT_EQ(engine.m_dSweepStop, 1000.0);
    EXPECT_EQ(engine.m_nSweepTimePerStep, 700);
    ASSERT_GE(generator.received.size(), 1u);
    const CSigGen_settings& g = generator.received[0].record;
    EXPECT_EQ(g.m_flag, 0x400);
    EXPECT_EQ(g.m_MLS_length, 4095);
    EXPECT_EQ(g.m_mode, 4);
    EXPECT_EQ(g.m_attenuators[2], 1);
    EXPECT_EQ(g.m_mute, 1);
    EXPECT_EQ(g.m_frequency, 1234.0) << "a copy of the engine's record";
    EXPECT_TRUE(engine.IsRunning());

    // With the file it is read after the settings were written.
    std::ofstream(path) << "[Settings]\nFFT size=8192\n";
    // Cleared so that an empty list afterwards proves the file was found. The set-up writes an FFT
    // size of 4096 and the file says 8192, so reading the file before writing the settings would
    // leave 4096.
    boxes.clear();
    view->SendMessage(0x407, 0, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(engine.fft_size, 8192);
}

TEST_F(Presets, ProductionTestSetUpWithoutGeneratorProgramLeavesTheInputStopped) {
    TempDir config("pt-config-");
    // Puts the application's folder tree under a temporary root, so the folder looked up below
    // lies inside it.
    GetAppFolderTree().SetRootPath(config.path().c_str());
    GetAppFolderTree().CreateFolders();
    // No limit folder yet: the file is looked for in the folder that start-up gives the production test.
    engine.m_ProductionTest_settings.m_strLimitFolder = "";
    const CString path = CSndView::GetProductionTestIniPath();
    CString folder = GetAppFolderTree().GetPath(FOLDER_PRODUCTION_TEST);
    // Trailing slashes are cut because the expected path adds its own: "x/" must give
    // "x/ProductionTest.ini" without a double slash.
    while (folder.Right(1) == "/")
        folder = folder.Left(folder.GetLength() - 1);
    EXPECT_EQ(path, folder + "/ProductionTest.ini");
    view->SendMessage(0x407, 0, 0);
    EXPECT_TRUE(Saw("Warning: No default setting file found. Please check:\n" + std::string(path)));
    EXPECT_TRUE(Saw("Failed Finding Signal Generator Application"));
    EXPECT_FALSE(engine.IsRunning());
    // The settings are written even though the generator is missing; only the start of the input
    // is left out.
    EXPECT_EQ(engine.fft_size, 4096);
}
