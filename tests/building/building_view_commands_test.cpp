// The building-acoustics commands of a measurement view, end to end: the command opens its dialog with
// the standard's mode values, and the dialog is gone when the command returns.
#include "building/building_view_commands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <vector>

#include "building/floor_covering_dlg.h"
#include "building/multiplot_dlg.h"
#include "building/sound_power_dlg.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/headless_view_fixture.h"
#include "texts/lang_string.h"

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

TEST_F(BuildingViewCommands, SoundInsulationAndFloorCoveringCommandsOpenTheirDialogInTheirModes) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    struct Case {
        UINT id;
        UINT templateId;
        int mode, subMode, usePositions;
        const char* caption;
        const char* firstQuantity; // first entry of the quantity list, "" when the list is hidden
    } cases[] = {
        {33151, IDD_SOUND_INSULATION, 1, 0, 1, "Bauakustik", "R'"},
        {33154, IDD_SOUND_INSULATION, 2, 0, 0, "Bauakustik", ""},
        {33201, IDD_SOUND_INSULATION, 1, 1, 1, "Bauakustik", "R'"},
        {33202, IDD_SOUND_INSULATION, 1, 2, 1, "Bauakustik", "R'"},
        {33203, IDD_SOUND_INSULATION, 1, 3, 1, "Bauakustik", "R'"},
        {33283, IDD_SOUND_INSULATION, 1, 6, 1, "ISO 10140-2", "R"},
        {33168, IDD_FLOOR_COVERING, 3, 0, 1, "Bauakustik", ""},
        {33245, IDD_FLOOR_COVERING, 3, 4, 1, "DIN EN ISO 16251-1", ""},
        {33273, IDD_FLOOR_COVERING, 3, 5, 1, "ASTM E 2179-03", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND shown = nullptr;
        PushDialogScript([&](CDialog& d) {
            auto& dlg = dynamic_cast<CSoundInsulationDlg&>(d);
            shown = d.GetSafeHwnd();
            EXPECT_EQ(dynamic_cast<CFloorCoveringDlg*>(&d) != nullptr, c.templateId == IDD_FLOOR_COVERING);
            EXPECT_EQ(dlg.m_Record.m_Mode, c.mode);
            EXPECT_EQ(dlg.m_Record.m_SubMode, c.subMode);
            EXPECT_EQ(dlg.m_Record.m_UsePositions, c.usePositions);
            EXPECT_EQ(dlg.m_pLevelWizard, &GetLevelWizardSettings());
            EXPECT_EQ(dlg.m_pReverbWizard, static_cast<CRoomManagerRecord*>(&GetRoomReverbSettings()));
            CString caption;
            d.GetWindowText(caption);
            EXPECT_STREQ(caption, c.caption);
            auto* quantity = static_cast<CComboBox*>(d.GetDlgItem(IDC_INSULATION_QUANTITY));
            ASSERT_NE(quantity, nullptr);
            const bool listed = (quantity->GetStyle() & WS_VISIBLE) != 0;
            EXPECT_EQ(listed, *c.firstQuantity != 0);
            if (listed) {
                CString first;
                quantity->GetLBText(0, first);
                EXPECT_STREQ(first, c.firstQuantity);
            }
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(EnabledState(c.id), 1);
        m_view.view->SendMessage(WM_COMMAND, c.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(IsWindow(shown));
    }
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); i++)
        EXPECT_EQ(shown[i].templateId, cases[i].templateId) << cases[i].id;
    // The laboratory element's quantity as the reports name it.
    EXPECT_STREQ(CBuildingAcousticsRecord::GetQuantityName(0, 6), "Schalldämmmaß");
    EXPECT_STREQ(CBuildingAcousticsRecord::GetQuantityLabel(0, 1, 6), "R");
}

TEST_F(BuildingViewCommands, DialogIsDestroyedWhenAnExceptionLeavesItsLoop) {
    for (UINT id : {33154u, 33168u, 33205u, 33155u}) {
        HWND shown = nullptr, child = nullptr;
        PushDialogScript([&](CDialog& d) {
            shown = d.GetSafeHwnd();
            child = ::GetWindow(shown, GW_CHILD);
            throw std::runtime_error("script failure");
        });
        EXPECT_THROW(m_view.view->SendMessage(WM_COMMAND, id), std::runtime_error) << id;
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_FALSE(IsWindow(shown)) << id;
        EXPECT_FALSE(IsWindow(child)) << id;
    }
}
