/*
 * Checks how the two installed protocol dialogs hand an edited CDIN15905_protocol back to their
 * caller, and that the set-up command runs both of them. The first test calls the installed
 * functions directly on a local protocol, the second sends command 33084 through the application
 * and reads the analyser's own protocol. Scripts play the user, and each is pushed before the call
 * that opens its dialog, because that call returns only once the dialog is closed.
 */
#include "app/din15905_protocol_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "logging/din15905_dialog_templates.h"
#include "logging/din15905_protocol.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "tests/app/setup_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

class DIN15905ProtocolDialogs : public SetupDialogTest {};

// The event dialog's protocol travels on whatever its answer; the measurement dialog's only on OK.
TEST_F(DIN15905ProtocolDialogs, OnlyTheMeasurementDialogsOKTakesItsProtocolBack) {
    std::function<int(CDIN15905_protocol&)> event, measurement;
    InstallDIN15905ProtocolDialogs(event, measurement);
    ASSERT_TRUE(event && measurement);
    CapturedMessageBoxes boxes;

    CDIN15905_protocol p;
    p.m_place = "Halle 1";
    p.m_firm = "Alt";
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_PLACE, "Zelt");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(event(p), IDCANCEL);
    EXPECT_EQ(p.m_place, "Halle 1"); // typed, never exchanged

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_PLACE, "Zelt");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(event(p), IDOK);
    EXPECT_EQ(p.m_place, "Zelt");

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_FIRM, "Neu");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(measurement(p), IDCANCEL);
    EXPECT_EQ(p.m_firm, "Alt");

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_FIRM, "Neu");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(measurement(p), IDOK);
    EXPECT_EQ(p.m_firm, "Neu");
    // The place taken in the event dialog survives the measurement dialog's OK: both work on the
    // same protocol, and the second must not reset a field that the first one filled.
    EXPECT_EQ(p.m_place, "Zelt");
}

} // namespace

// The DIN 15905-5 set-up runs the two dialogs the application installed, in turn.
class DIN15905Setup : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeFrame();
    }
};

TEST_F(DIN15905Setup, TheSetupRunsTheEventAndTheMeasurementDialog) {
    // A reference into the analyser's logger, not a copy, so the checks after Run see what the
    // command stored.
    CDIN15905_protocol& protocol = Analyser()->logger.m_data.m_DIN15905_protocol;
    protocol.m_place = "Halle 1";
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_PLACE, "Zelt");
        ClickDlgButton(d, IDOK);
    });
    // Queued before Run as well, since both dialogs open within the one command. The place typed
    // in the first and the firm typed in the second must both arrive.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_FIRM, "Akustik GmbH");
        ClickDlgButton(d, IDOK);
    });
    Run(33084);
    EXPECT_EQ(protocol.m_place, "Zelt");
    EXPECT_EQ(protocol.m_firm, "Akustik GmbH");
    // Looking the ids up, instead of comparing the whole list, keeps the check independent of the
    // number and order of dialogs shown.
    std::vector<UINT> shown;
    for (const ShownDialog& d : ShownDialogs())
        shown.push_back(d.templateId);
    EXPECT_NE(std::find(shown.begin(), shown.end(), IDD_DIN15905_EVENT), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), IDD_DIN15905_MEASUREMENT), shown.end());
}
