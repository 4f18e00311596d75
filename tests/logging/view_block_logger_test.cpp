// The measurement view's device timer with the logging subsystem's commands installed: a rating
// interval of DIN 15905 block logging that has ended is saved, listed and the logger measures on.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/path_helpers.h"
#include "common/text_list_file.h"
#include "logging/spl_longterm_commands.h"
#include "logging/terzanalyzer.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

namespace live_view {
IMPLEMENT_DYNCREATE(Frame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CountingView, CSndView)
BEGIN_MESSAGE_MAP(CountingView, CSndView)
ON_MESSAGE(0x408, OnLoadDefaultIni)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(NotingWnd, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
int CountingView::s_loadDefaultIni = 0;
} // namespace live_view

namespace {

class ViewBlockLogger : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        engine.m_pAnalyser[0] = &first;
        SetViewLoggerNeighbour(&commands);
    }
    void TearDown() override {
        first.logger.m_data.m_DIN15905_block_info.m_blockLogging = 0;
        first.stop();
        SetViewLoggerNeighbour(nullptr);
        live_view::Fixture::TearDown();
        engine.m_pAnalyser[0] = nullptr;
    }
    TempDir dir{"view_block_logger"};
    CTerzanalyzer first;
    CSPL_LongtermCommands commands;
};

TEST_F(ViewBlockLogger, TheDeviceTimerSavesAnEndedRatingIntervalAndRestartsTheLogger) {
    CSPL_Statistics_data& d = first.logger.m_data;
    CDIN15905_block_info& din = d.m_DIN15905_block_info;
    first.sampleRate = 8000.0;
    first.bandsEnabled = 0;
    first.init(0);
    first.logger.m_startThreads = false;
    commands.PrepareLogger(0, 0.1, 100, 0.0, 8000.0);
    d.m_nDIN15905on = 1;
    din.m_blockLogging = 1;
    din.m_ratingInterval = 120.0;
    din.m_folder = dir.path().c_str();
    // Opened long ago, so its first interval has ended by the first tick.
    ASSERT_EQ(first.openAt(CTime(2024, 5, 1, 13, 0, 30)), 1);
    first.start();
    std::vector<float> x(8000, 0.25f);
    first.process(x.data(), static_cast<int>(x.size()));
    ASSERT_GT(commands.GetBlockCount(0), 0);
    commands.m_nLastRestartMs = 12345;

    NewDocument(1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("blocks.list"))) << "saved before the device timer";
    Advance(500); // one tick of the device timer
    CStringArray list;
    ASSERT_EQ(LoadStringArray(JoinPath(din.m_folder, "blocks.list"), list), 0);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].Left(2), "1_");
    EXPECT_TRUE(std::filesystem::exists(JoinPath(din.m_folder, list[0]).GetString()));
    ASSERT_EQ(first.logger.m_DIN15905_blocks.size(), 1u);
    // Measuring again from an empty ring, with the time the restart took noted in the logger.
    EXPECT_TRUE(commands.IsLoggerRunning());
    EXPECT_EQ(commands.GetBlockCount(0), 0);
    EXPECT_NE(commands.m_nLastRestartMs, 12345u);
    EXPECT_EQ(static_cast<uint32_t>(din.m_startStopWriteMs), commands.m_nLastRestartMs);
    EXPECT_EQ(din.m_auto_next_save_time, CTime(2024, 5, 1, 13, 4, 0));
}

} // namespace
