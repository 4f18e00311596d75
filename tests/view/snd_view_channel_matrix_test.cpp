// The view's "Channel configuration" command: the matrix opens with the engine's scales and its result
// goes to the view's records and the engine's.
#include <gtest/gtest.h>

#include "audio/device_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/view/live_view_fixture.h"

namespace {
class ViewChannelMatrix : public live_view::Fixture {};
} // namespace

TEST_F(ViewChannelMatrix, OkHandsScalesInputsAndPrescalersToTheEngine) {
    NewDocument(1);
    CSndView* view = ViewOf(0);
    ASSERT_NE(view, nullptr);
    engine.m_ChannelSettings.get(1).scaleDb = 5.0;
    view->m_pSettings->channels.get(1).scaleDb = -40.0; // the engine's value is shown, not this one
    ClearDialogScripts();
    PushDialogScript([](CDialog& d) {
        CString s;
        d.GetDlgItemText(IDC_CM_SCALE + 1, s);
        // The scale is shown with two decimals, and it must be the engine's 5 dB rather than the
        // view's -40.
        EXPECT_STREQ(s, "5.00");
        // Inputs are typed counting from 1 but stored counting from 0, so 3 becomes input channel
        // 2.
        TypeDlgItemText(d, IDC_CM_INPUT + 0, "3");
        TypeDlgItemText(d, IDC_CM_SCALE + 0, "-6");
        // Picks the list entry with index 3, which stands for a prescale factor of 10.
        SelectDlgItem(d, IDC_CM_PRESCALE + 0, 3);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, ID_VIEW_CHANNEL_CONFIGURATION, 0);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(engine.m_ChannelSettings.get(0).inputChannel, 2);
    EXPECT_DOUBLE_EQ(engine.m_ChannelSettings.get(0).scaleDb, -6.0);
    EXPECT_DOUBLE_EQ(engine.m_ChannelSettings.get(0).preScale, 10.0);
    EXPECT_EQ(view->m_pSettings->channels.get(0).inputChannel, 2);
    // This row was not touched in the dialog, yet OK writes every shown scale back, so the view's
    // old -40 gives way to the engine's 5.
    EXPECT_DOUBLE_EQ(view->m_pSettings->channels.get(1).scaleDb, 5.0);

    // Cancel changes nothing.
    PushDialogScript([](CDialog& d) {
        // Were it taken, the input would become 8; the check below expects the 2 from the first
        // round.
        TypeDlgItemText(d, IDC_CM_INPUT + 0, "9");
        ClickDlgButton(d, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, ID_VIEW_CHANNEL_CONFIGURATION, 0);
    EXPECT_EQ(engine.m_ChannelSettings.get(0).inputChannel, 2);
}

TEST_F(ViewChannelMatrix, OkGivesTheEngineTheLinesOfChannelsOneAndTwo) {
    NewDocument(1);
    CSndView* view = ViewOf(0);
    ASSERT_NE(view, nullptr);
    // All three colours differ from each other and from the engine's 1, so a style that is copied
    // to the wrong curve or not copied at all is noticed.
    view->m_pSettings->channels.get(0).lineStyle.m_colorIndex = 7;
    view->m_pSettings->channels.get(1).lineStyle.m_colorIndex = 9;
    view->m_pSettings->channels.get(2).lineStyle.m_colorIndex = 11;
    engine.m_LineStyle[0].m_colorIndex = 1;
    engine.m_LineStyle[1].m_colorIndex = 1;
    engine.m_LineStyle[2].m_colorIndex = 1;
    ClearDialogScripts();
    // OK alone, with no field changed, is enough to hand the line styles on.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    view->SendMessage(WM_COMMAND, ID_VIEW_CHANNEL_CONFIGURATION, 0);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(engine.m_LineStyle[0].m_colorIndex, 7);
    EXPECT_EQ(engine.m_LineStyle[1].m_colorIndex, 9);
    EXPECT_EQ(engine.m_LineStyle[2].m_colorIndex, 1); // the other curves' style is not a channel's
}
