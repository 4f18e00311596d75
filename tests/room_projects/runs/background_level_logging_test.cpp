// The background-noise level step of the room report runs on a real channel analyser of the engine:
// the blocks of a step, the logger's set-up, a logged noise and its report sections.
#include "room_projects/runs/background_level_logging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/html_writer.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/terzanalyzer.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// The engine and the app hold plain pointers to members of this fixture, so each test runs against
// its own analyser, engine and folder tree, and TearDown has to take the pointers back before
// those members are destroyed.
class BackgroundLevel : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetLangString(1);
        tree = std::make_unique<CFolderTree>(CString(root.path().c_str()), 0);
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
        // The rate is set before init and has to match the 48000 in Feed; at this rate a block of
        // 0.125 s is 6000 samples.
        analyser.sampleRate = 48000.0;
        analyser.notifyStop = 0;
        analyser.init(0);
        engine.m_pAnalyser[0] = &analyser;
        SetSoundIn(&engine);
    }
    void TearDown() override {
        // The global engine pointer goes first, then the analyser slot and the tree, while the
        // objects behind them still exist.
        SetSoundIn(nullptr);
        engine.m_pAnalyser[0] = nullptr;
        SetAppFolderTree(nullptr);
        ConfigHomeTest::TearDown();
    }
    // A 1-kHz sine of the amplitude for the seconds, in pieces as the engine hands them over.
    void Feed(double amplitude, double seconds) {
        // One second is 48000 samples: 46 full pieces of 1024 make 47104, and the last piece
        // carries the remaining 896.
        const int total = static_cast<int>(seconds * 48000.0);
        std::vector<float> x(1024);
        for (int p = 0; p < total; p += 1024) {
            const int n = std::min(1024, total - p);
            for (int i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] =
                    static_cast<float>(amplitude * std::sin(2 * M_PI * 1000.0 * (p + i) / 48000.0));
            analyser.process(x.data(), n);
        }
    }

    TempDir root{"background-level-"};
    std::unique_ptr<CFolderTree> tree;
    CSoundIn engine;
    CTerzanalyzer analyser;
};

// A file that can't be opened gives an empty string, so the searches in the report test fail
// instead of passing unnoticed.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(BackgroundLevelBlocks, TruncatedEighthsOfASecondAndNoneForATimeThatIsNoDuration) {
    const double inf = std::numeric_limits<double>::infinity();
    // Eight blocks make a second and the fraction is dropped: 10.1 s is 80.8, so 80, and 0.124 s
    // is 0.992, so 0. Negative, infinite and NaN times give 0, as does 1e300, whose block count no
    // int64_t could hold.
    const struct {
        double seconds;
        int64_t blocks;
    } cases[] = {{0.0, 0},  {10.0, 80}, {10.1, 80}, {0.124, 0},        {0.125, 1},
                 {-3.0, 0}, {inf, 0},   {-inf, 0},  {std::nan(""), 0}, {1e300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BackgroundLevelBlocks(c.seconds), c.blocks) << c.seconds;
}

TEST_F(BackgroundLevel, PrepareSetsUpTheFirstChannelsLoggerWithTheEngineOffsetOnlyWhenItIsSet) {
    analyser.enabled = 0;
    engine.m_fCalibrationOffset_dB = 12.5f;
    // The offset is already 12.5 while the flag is 0, so the 0.0 expected below shows that the
    // flag decides and not the value.
    engine.m_bCalibrated = 0;
    PrepareBackgroundLevelLogging(10.1);
    // A reference to the live data, so the checks after the second prepare see the new values
    // through it.
    const CSPL_Statistics_data& d = analyser.logger.m_data;
    EXPECT_EQ(analyser.enabled, 1);
    EXPECT_EQ(d.m_dInterval, 0.125);
    EXPECT_EQ(d.m_dIntervalFast, 0.125);
    EXPECT_EQ(d.m_nDataBlocks, 80);
    EXPECT_EQ(analyser.resultState, 2); // no result yet
    EXPECT_EQ(d.m_dCalibrationOffset, 0.0);

    engine.m_bCalibrated = 1;
    PrepareBackgroundLevelLogging(std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.m_nDataBlocks, 0);
    EXPECT_EQ(d.m_dCalibrationOffset, 12.5);
}

TEST_F(BackgroundLevel, ALoggedNoiseIsEvaluatedOverTheWholeRecordingAndReportedInOrder) {
    // Two seconds prepare 16 blocks, of which the one second fed below fills 8.
    PrepareBackgroundLevelLogging(2.0);
    StartBackgroundLevelLogging();
    EXPECT_TRUE(analyser.logger.isRunning());
    Feed(0.5, 1.0); // half the step: the run stops the logging when its own wait has passed
    EXPECT_EQ(StopBackgroundLevelLogging(), 1);
    EXPECT_FALSE(analyser.logger.isRunning());
    EXPECT_EQ(analyser.logger.m_data.m_nDataBlocksCnt.load(), 8);
    // LAeq of the whole recording: the sine's rms (A-weighting is 0 dB at 1 kHz).
    EXPECT_NEAR(20.0 * std::log10(analyser.logger.m_summary.LAEQ), 20.0 * std::log10(0.5 / std::sqrt(2.0)),
                0.2);

    CHtmlWriter page;
    page.m_path = (root.path() + "/noise.htm").c_str();
    ASSERT_EQ(page.Open(), 1);
    WriteBackgroundLevelReport(page, analyser.logger);
    page.Close();
    const std::string html = ReadAll(root.path() + "/noise.htm");
    // Each part must start strictly after the one before it, which proves the order of the
    // sections as well as their presence.
    size_t last = 0;
    for (const char* part :
         {"TA_Lärm Parameter", "RTA_LEQ.png", "Statistiken 1/3 Oktav", "RTA_LEQtime_Z.png"}) {
        // The assert below leaves the test on a missing part, so npos never gets into last.
        const size_t at = html.find(part);
        ASSERT_NE(at, std::string::npos) << part;
        EXPECT_GT(at, last) << part;
        last = at;
    }
    // 0.5 / sqrt(2) is 0.3536, or -9.03 dB, which the report shows with one decimal.
    EXPECT_NE(html.find("LEQ:  -9.0dB"), std::string::npos);
}

TEST_F(BackgroundLevel, WithoutAnAnalyserNothingIsLoggedAndStopSaysSo) {
    engine.m_pAnalyser[0] = nullptr;
    PrepareBackgroundLevelLogging(10.0);
    StartBackgroundLevelLogging();
    EXPECT_EQ(StopBackgroundLevelLogging(), 0);
    EXPECT_EQ(GetBackgroundLevelLogger(0), nullptr);
    // A prepare that reached this logger would have set 80 blocks for 10 s, so the 100 still there
    // tells the two apart.
    EXPECT_EQ(analyser.logger.m_data.m_nDataBlocks, 100); // untouched
}
