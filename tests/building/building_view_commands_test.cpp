// The building-acoustics commands of a measurement view, end to end: the command opens its dialog with
// the standard's mode values, and the dialog is gone when the command returns.
#include "building/building_view_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "building/multiplot_dlg.h"
#include "building/sound_power_dlg.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/headless_view_fixture.h"

namespace {

struct Probe : CCmdUI {
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    int enabled = -1;
};

class BuildingViewCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        ClearShownDialogs();
        InstallBuildingAcousticsCommands();
    }
    void TearDown() override {
        RemoveBuildingAcousticsCommands();
        EXPECT_EQ(GetViewBuildingNeighbour(), nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
    }
    int EnabledState(UINT id) {
        Probe probe;
        probe.m_nID = id;
        m_view.view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.enabled;
    }
    fuzz_view::Fixture m_view;
};

} // namespace

TEST_F(BuildingViewCommands, SoundPowerCommandsOpenDialog1526InTheirSubModes) {
    struct Case {
        UINT id;
        int subMode;
    } cases[] = {{33205, 1}, {33204, 2}, {33282, 3}};
    for (const Case& c : cases) {
        HWND shown = nullptr;
        PushDialogScript([&](CDialog& d) {
            auto& power = dynamic_cast<CSoundPowerDlg&>(d);
            shown = d.GetSafeHwnd();
            EXPECT_EQ(power.m_Record.m_Mode, 4);
            EXPECT_EQ(power.m_Record.m_SubMode, c.subMode);
            EXPECT_EQ(power.m_Record.m_SetName, "SLW");
            EXPECT_EQ(power.m_pLevelWizard, &GetLevelWizardSettings());
            EXPECT_EQ(power.m_pReverbWizard, static_cast<CRoomManagerRecord*>(&GetRoomReverbSettings()));
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(EnabledState(c.id), 1);
        m_view.view->SendMessage(WM_COMMAND, c.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(IsWindow(shown)) << c.id;
    }
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    for (const ShownDialog& d : shown) {
        EXPECT_EQ(d.templateId, IDD_SOUND_POWER);
        EXPECT_EQ(d.caption, "Schallleistung");
    }
}

TEST_F(BuildingViewCommands, MultiplotOpensDialog1509) {
    HWND shown = nullptr;
    PushDialogScript([&](CDialog& d) {
        shown = d.GetSafeHwnd();
        EXPECT_EQ(dynamic_cast<CMultiplotDlg&>(d).m_SetCount, 0);
        ClickDlgButton(d, IDOK);
    });
    m_view.view->SendMessage(WM_COMMAND, 33155);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, IDD_MULTIPLOT);
    EXPECT_FALSE(IsWindow(shown));
}

TEST_F(BuildingViewCommands, SoundInsulationAndFloorCoveringCommandsStayDisabled) {
    for (UINT id : {33151u, 33154u, 33201u, 33202u, 33203u, 33283u, 33168u, 33245u, 33273u}) {
        EXPECT_EQ(EnabledState(id), 0) << id;
        m_view.view->SendMessage(WM_COMMAND, id);
    }
    EXPECT_TRUE(ShownDialogs().empty());
}
