#include <gtest/gtest.h>

#include "engine/performance_monitor.h"
#include "engine/performance_monitor_dlg.h"

namespace {

int64_t Ticks(double seconds) {
    return static_cast<int64_t>(seconds * PerformanceCounterFrequency() + 0.5);
}

} // namespace

TEST(PerformanceTimer, SlowIntervalsAndEmptyStops) {
    CPerformanceMonitor monitor;
    monitor.SetRate(48000.0);
    CPerformanceTimer& t = monitor.m_Timer[2];
    EXPECT_EQ(t.m_dMinRate, 1e99);
    EXPECT_EQ(t.GetAverageRate(), 0.0);

    t.StartAt(1000);
    t.StopAt(1000 + Ticks(0.030), 1024);
    EXPECT_NEAR(t.m_dSlowTime, 0.03, 1e-9);
    EXPECT_NEAR(t.m_dMinRate, 1024 / 0.030, 1e-3);
    EXPECT_EQ(t.m_nLastCount, 1024);

    // An empty stop adds time but no rate.
    t.StartAt(0);
    t.StopAt(Ticks(0.5), 0);
    EXPECT_NEAR(t.m_dTotalSeconds, 0.53, 1e-9);
    EXPECT_NEAR(t.m_dMinRate, 1024 / 0.030, 1e-3);
    EXPECT_NEAR(t.m_dSlowTime, 0.03, 1e-9);
    EXPECT_NEAR(t.GetAverageRate(), 1024 / 0.53, 1e-6);

    // A fast block is no slow time; StopFromMark rates the time since the mark and keeps the totals.
    t.Mark();
    t.StartAt(0);
    t.StopAt(Ticks(0.001), 0);
    t.StopFromMark(4800);
    EXPECT_NEAR(t.m_dSlowTime, 0.03, 1e-9);
    EXPECT_EQ(t.m_nTotalSamples, 1024);
    EXPECT_NEAR(t.m_dTotalSeconds, 0.531, 1e-9);

    monitor.Reset();
    EXPECT_EQ(t.m_dMinRate, 1e99);
    EXPECT_EQ(t.m_dSlowTime, 0.0);
    EXPECT_EQ(t.m_dThreshold, 48000.0);
}

TEST(PerformanceMonitorDlg, FormatsTheValues) {
    CPerformanceMonitorDlg dlg;
    dlg.Update();
    EXPECT_STREQ(dlg.m_strMin[0], "-");
    EXPECT_STREQ(dlg.m_strAverage[2], "0.0kHz");
    EXPECT_STREQ(dlg.m_strRing, "Ringbuffer filled 0% size:0");
    EXPECT_TRUE(dlg.m_strCount[0].IsEmpty()); // timer 0 shows a count only once it has one

    dlg.m_nDroppedBlocks = 3;
    dlg.m_dRingFill = 12.5;
    dlg.m_nRingSize = 65536;
    dlg.m_dAverageRate[2] = 123456.0;
    dlg.m_dMinRate[2] = 48000.0;
    dlg.m_nLastCount[2] = 1024;
    dlg.m_dSlowTime[2] = 0.03;
    ASSERT_TRUE(dlg.Create(CPerformanceMonitorDlg::IDD));
    dlg.Update();
    CString text;
    dlg.GetDlgItem(1718)->GetWindowText(text);
    EXPECT_STREQ(text, "123.5kHz");
    dlg.GetDlgItem(1725)->GetWindowText(text);
    EXPECT_STREQ(text, "48.0kHz");
    dlg.GetDlgItem(1730)->GetWindowText(text);
    EXPECT_STREQ(text, "1024");
    dlg.GetDlgItem(1738)->GetWindowText(text);
    EXPECT_STREQ(text, "0.03");
    dlg.GetDlgItem(1720)->GetWindowText(text);
    EXPECT_STREQ(text, "3");
    dlg.GetDlgItem(1745)->GetWindowText(text);
    EXPECT_STREQ(text, "Ringbuffer filled 12% size:65536");
    dlg.DestroyWindow();
}
