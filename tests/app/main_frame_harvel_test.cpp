// The main frame makes the two-device station's window in the front panel's place where the station
// is in use, and its control block owns the engine's channel evaluators.
#include <gtest/gtest.h>

#include "app/front_panel_dlg.h"
#include "app/main_frame.h"
#include "common/registry_values.h"
#include "production/windows/harvel_dsp_control_dlg.h"
#include "tests/app/setup_fixture.h"
#include "tests/support/scoped_config_home.h"

namespace {

class MainFrameHarvel : public AppFixture {
protected:
    // A member is constructed before SetUp runs, so the fixture's own set-up already works with
    // this configuration home, and the station's key written in one test does not reach the other.
    ScopedConfigHome home;
};

TEST_F(MainFrameHarvel, WithoutTheStationsKeyTheFrontPanelIsMade) {
    MakeFrame();
    EXPECT_EQ(frame->m_harvelStation, nullptr);
    ASSERT_NE(frame->m_frontPanel, nullptr);
    EXPECT_EQ(frame->m_pFrontPanel, static_cast<CWnd*>(frame->m_frontPanel.get()));
    // The evaluators' owner is the station window, so a null owner shows that none has attached
    // itself to the engine.
    EXPECT_EQ(engine->m_HarvelDSPevaluation[0].m_settings.m_pOwner.load(), nullptr);
}

TEST_F(MainFrameHarvel, WhereTheStationIsInUseItsWindowTakesThePanelsPlace) {
    HKEY key = nullptr;
    // The key must exist before MakeFrame, because the frame decides while it is made which of the
    // two windows it creates.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CHarvelDSPControlDlg::kRegistryKey, 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteString(key, "root path", "/tmp/harvel-root");
    RegCloseKey(key);
    MakeFrame();
    ASSERT_NE(frame->m_harvelStation, nullptr);
    EXPECT_EQ(frame->m_frontPanel, nullptr);
    CHarvelDSPControlDlg* station = frame->m_harvelStation.get();
    // m_pFrontPanel holds whichever window was made, as a plain CWnd pointer, so code that uses it
    // need not know which one it is.
    EXPECT_EQ(frame->m_pFrontPanel, static_cast<CWnd*>(station));
    EXPECT_TRUE(station->IsWindowVisible());
    EXPECT_TRUE(station->IsValid());
    EXPECT_STREQ(station->m_strRootPath, "/tmp/harvel-root");
    // A sample of the channels up to index 63; the index is printed on failure.
    for (int i : {0, 1, 63})
        EXPECT_EQ(engine->m_HarvelDSPevaluation[i].m_settings.m_pOwner.load(), station) << i;
    CString caption;
    station->GetWindowText(caption);
    EXPECT_STREQ(caption, "Harvel DSP Control");
}

} // namespace
