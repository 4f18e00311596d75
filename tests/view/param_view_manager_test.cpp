// The parameter windows of a view: at most 16, updated together, kept in the view's settings across
// saving and opening.
#include "view/param_view_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "settings/view_settings.h"
#include "view/measured_param_view.h"

namespace {

CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
}

} // namespace

TEST(ParamViewManager, AddStopsAtSixteen) {
    CParamViewManager m;
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(m.Add(), i);
    EXPECT_EQ(m.Add(), 16);
    EXPECT_EQ(m.GetCount(), 16);
    CMeasuredParamView* last = m.GetWindow(15);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsWindowVisible());
    EXPECT_EQ(last->m_kind, 2);
    m.RemoveAll();
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.GetWindow(0), nullptr);
    EXPECT_EQ(m.Add(), 1);
}

TEST(ParamViewManager, UpdateAllGivesEveryWindowTheSourceAndItsValue) {
    auto record = std::make_unique<CLiveValueRecord>();
    record->ch[0].thdN = 0.001;
    record->ch[1].rms = 0.1;
    CParamViewManager m;
    m.Add();
    m.Add();
    m.GetWindow(1)->m_kind = 8;
    m.GetWindow(1)->m_channel = 1;
    m.m_source = record.get();
    m.UpdateAll();
    CString caption;
    m.GetWindow(0)->GetWindowText(caption);
    EXPECT_STREQ(caption, "1:THD+N");
    EXPECT_STREQ(m.GetWindow(0)->m_text, "-60.00dB");
    m.GetWindow(1)->GetWindowText(caption);
    EXPECT_STREQ(caption, "2:RMS");
    EXPECT_EQ(m.GetWindow(1)->m_source, record.get());
    m.GetWindow(0)->m_statMax = 4.0;
    m.ResetStatistics();
    EXPECT_EQ(m.GetWindow(0)->m_statMax, -1e99);
}

TEST(ParamViewManager, AlignPutsTheVisibleWindowsSideBySide) {
    CParamViewManager m;
    for (int i = 0; i < 3; ++i)
        m.Add();
    m.GetWindow(0)->MoveWindow(500, 400, 120, 60);
    m.GetWindow(1)->MoveWindow(10, 10, 90, 50);
    m.GetWindow(1)->ShowWindow(SW_HIDE);
    m.GetWindow(2)->MoveWindow(300, 30, 150, 70);
    m.Align(CRect(20, 40, 800, 600));
    EXPECT_EQ(WindowRect(m.GetWindow(0)), CRect(20, 40, 140, 100));
    EXPECT_EQ(WindowRect(m.GetWindow(1)), CRect(10, 10, 100, 60)); // hidden: left where it is
    EXPECT_EQ(WindowRect(m.GetWindow(2)), CRect(140, 40, 290, 110));
}

TEST(ParamViewManager, RestoreBringsBackTheRecordsInUseInOrder) {
    auto settings = std::make_unique<CViewSettings>();
    CParamViewManager m;
    m.m_pSettings = settings.get();
    for (int i = 0; i < 3; ++i)
        m.Add();
    const int kinds[] = {0, 12, 38};
    for (int i = 0; i < 3; ++i) {
        CMeasuredParamView* w = m.GetWindow(i);
        w->m_kind = kinds[i];
        w->m_channel = i;
        w->m_label = i == 1 ? "Sep" : "";
        w->m_barMax = 10.0 * (i + 1);
        w->m_fontSizeFixed = 12 + i;
        w->m_colorFont = RGB(10 * i, 0, 0);
        w->MoveWindow(100 * i, 50, 80 + i, 40);
    }
    EXPECT_EQ(m.Snapshot(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(settings->paramViews[i].state, 1);
    EXPECT_EQ(settings->paramViews[3].state, 0);

    CParamViewManager back;
    back.m_pSettings = settings.get();
    back.Restore();
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CMeasuredParamView* w = back.GetWindow(i);
        EXPECT_EQ(w->m_kind, kinds[i]);
        EXPECT_EQ(w->m_channel, i);
        EXPECT_DOUBLE_EQ(w->m_barMax, 10.0 * (i + 1));
        EXPECT_EQ(w->m_fontSizeFixed, 12 + i);
        EXPECT_EQ(w->m_colorFont, RGB(10 * i, 0, 0));
        EXPECT_EQ(WindowRect(w), WindowRect(m.GetWindow(i)));
    }
    EXPECT_STREQ(back.GetWindow(1)->m_label, "Sep");
    for (const CParamView_settings& s : settings->paramViews)
        EXPECT_EQ(s.state, 0);
}

TEST(ParamViewManager, WindowsRemovedBeforeASaveDoNotComeBack) {
    auto settings = std::make_unique<CViewSettings>();
    CParamViewManager m;
    m.m_pSettings = settings.get();
    for (int i = 0; i < 4; ++i)
        m.Add();
    m.Snapshot();
    m.Restore(); // the document opened again: four windows, no record in use
    ASSERT_EQ(m.GetCount(), 4);
    m.RemoveAll();
    m.Add();
    m.Snapshot(); // saved with one window
    m.Restore();
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(ParamViewManager, RecordsFromAFileAreTakenSafely) {
    auto settings = std::make_unique<CViewSettings>();
    settings->paramViews[0].state = 1;
    settings->paramViews[0].type = 77;
    settings->paramViews[0].channel = 400;
    settings->paramViews[0].colorText = 0xFFFFFFFF;
    settings->paramViews[2].state = 1;
    settings->paramViews[2].type = 8;
    settings->paramViews[2].channel = -3;
    auto record = std::make_unique<CLiveValueRecord>();
    record->ch[0].rms = 1.0;
    CParamViewManager m;
    m.m_pSettings = settings.get();
    m.m_source = record.get();
    m.Restore();
    ASSERT_EQ(m.GetCount(), 2);
    EXPECT_EQ(m.GetWindow(0)->m_channel, 0);
    EXPECT_EQ(m.GetWindow(0)->m_colorFont, 0xFFFFFFFFu); // colours as they are
    EXPECT_EQ(m.GetWindow(1)->m_channel, 0);
    m.UpdateAll();
    EXPECT_STREQ(m.GetWindow(0)->m_text, CMeasuredParamView::kDash);
    EXPECT_STREQ(m.GetWindow(0)->m_title, "1:");
    EXPECT_STREQ(m.GetWindow(1)->m_text, " 0.00dB");
    m.GetWindow(0)->SendMessage(WM_PAINT, 0, 0);
}
