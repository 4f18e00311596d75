#include "app/channel_analyser_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/sound_in.h"
#include "logging/terzanalyzer.h"
#include "logging/terzanalyzer_multithread.h"
#include "tests/support/config_home_test.h"

namespace {

class ChannelAnalyserSetTest : public ConfigHomeTest {
protected:
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
};

} // namespace

TEST_F(ChannelAnalyserSetTest, RemoveTakesBackOnlyItsOwnAnalysers) {
    CSoundIn& e = *m_engine;
    CChannelAnalyserSet set;
    set.Install(e);
    EXPECT_TRUE(set.IsInstalledIn(e));
    EXPECT_EQ(e.m_pAnalyser[63], set.Analyser(63));
    EXPECT_EQ(set.Analyser(64), nullptr);
    // Another owner has replaced channel 5's analyser and the runner meanwhile.
    CTerzanalyzer foreign;
    CTerzanalyzerMultithread foreignRunner;
    e.m_pAnalyser[5] = &foreign;
    e.m_pMultithreadAnalyser = &foreignRunner;
    EXPECT_FALSE(set.IsInstalledIn(e));
    set.Remove(e);
    EXPECT_EQ(e.m_pAnalyser[0], nullptr);
    EXPECT_EQ(e.m_pAnalyser[5], &foreign);
    EXPECT_EQ(e.m_pMultithreadAnalyser, &foreignRunner);
    e.m_pAnalyser[5] = nullptr;
    e.m_pMultithreadAnalyser = nullptr;
}

TEST_F(ChannelAnalyserSetTest, RemoveEndsTheThreadsOfARunnerLeftOpen) {
    CSoundIn& e = *m_engine;
    CChannelAnalyserSet set;
    set.Install(e);
    ASSERT_EQ(set.Runner()->open(2, 48000.0, e.m_pAnalyser, 0, 0), 0);
    set.Remove(e);
    EXPECT_FALSE(set.Runner()->isOpen());
    EXPECT_EQ(set.Runner()->threads[0], nullptr);
}
