// The view's reverberation settings commands through the room-acoustics tool dialogs: what each dialog
// shows, what OK stores where the impulse-response evaluation reads it, and what Cancel keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_limits.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/windows/reverb_tool_dialogs.h"
#include "room/wizard_reverb_settings.h"
#include "tests/view/live_view_fixture.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

// Returns a std::string copy that outlives the local CString. The scripts parse it with atof or
// atoi and so compare numbers, not the dialog's way of writing them.
std::string ItemText(CDialog& d, int id) {
    CString text;
    d.GetDlgItemText(id, text);
    return text.GetString();
}

// Starts disabled, so a command that no handler enables also reads as disabled.
struct Probe : CCmdUI {
    bool enabled = false;
    void Enable(BOOL on) override { enabled = on != FALSE; }
};

// A command travels from the view through the installed neighbour to a modal dialog. The script
// queued beforehand operates that dialog while SendMessage is still running. Results are then read
// from reverb (time window, frequencies, DIN 18041 choice) and from the base fixture's engine
// (decay range), so a script must be pushed before its command is sent.
class ReverbToolDialogs : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // Each start value differs from what the scripts later type or store, so an unchanged
        // value can't pass for a stored one.
        reverb.m_dTimeWindow = 250.0;
        reverb.m_dMinFrequency = 90.0;
        reverb.m_dMaxFrequency = 10000.0;
        reverb.m_din18041.m_show = 0;
        engine.m_dEvalUpper_dB = -5.0;
        engine.m_dEvalLower_dB = -25.0;
        engine.m_nEvalWord = 40;
        engine.m_dExtrapolation_dB = -60.0;
        SetViewToolDialogsNeighbour(&dialogs);
        NewDocument(1);
        view = ViewOf(0);
    }
    void TearDown() override {
        // A test that ends early can leave scripts queued; without this the next test's dialog
        // would run them.
        ClearDialogScripts();
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        SetViewToolDialogsNeighbour(nullptr);
        live_view::Fixture::TearDown();
    }
    // Asks the way a menu does before it opens: the update notification is routed through the view
    // and the probe keeps the answer. The command itself isn't run.
    bool Enabled(UINT id) {
        Probe p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.enabled;
    }

    // Declared before dialogs, which is given its address, and therefore also destroyed after it.
    CWizardReverb_settings reverb;
    CReverbToolDialogs dialogs{&reverb};
    CSndView* view = nullptr;
};

} // namespace

TEST_F(ReverbToolDialogs, ConfigureShowsTheEvaluationsRangeAndStoresItOnOk) {
    EXPECT_TRUE(Enabled(CSndView::kReverbPropertiesCommand));
    const int changes = view->m_IRBuffer.m_word1;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_TIME_WINDOW).c_str()), 250.0);
        EXPECT_FALSE(d.IsDlgButtonChecked(IDC_RVE_DIN18041));
        // Typing and clicking change only the dialog's items; the settings are compared after
        // SendMessage has returned.
        TypeDlgItemText(d, IDC_RVE_TIME_WINDOW, "400");
        ClickDlgButton(d, IDC_RVE_DIN18041);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, CSndView::kReverbPropertiesCommand);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    // Stops here on an empty list, since back() on it would be undefined.
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_EQ(ShownDialogs().back().templateId, IDD_REVERB_RANGE);
    EXPECT_DOUBLE_EQ(reverb.m_dTimeWindow, 400.0);
    EXPECT_EQ(reverb.m_din18041.m_show, 1);
    // 90 and 10000 Hz show the bands 100 and 8000 Hz; OK stores the range around them.
    EXPECT_NEAR(reverb.m_dMinFrequency, 83.333, 1e-3);
    // The script touches neither frequency, yet both change: 100 / 1.2 = 83.333 at the low end and
    // 8000 * 1.2 = 9600 at the high end.
    EXPECT_NEAR(reverb.m_dMaxFrequency, 9600.0, 1e-9);
    EXPECT_NE(view->m_IRBuffer.m_word1, changes); // the response is evaluated again
}

TEST_F(ReverbToolDialogs, AdvancedShowsTheEnginesDecayRangeAndStoresAllSevenValues) {
    EXPECT_TRUE(Enabled(CSndView::kReverbAdvancedCommand));
    const int settingsChanges = view->m_nSettingsChangeCounter;
    PushDialogScript([](CDialog& d) {
        // One dialog shows two owners' values: the first four come from the engine, the time
        // window and both frequencies from the reverberation settings.
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_START_LEVEL).c_str()), -5.0);
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_STOP_LEVEL).c_str()), -25.0);
        EXPECT_EQ(std::atoi(ItemText(d, IDC_RVE_POINTS).c_str()), 40);
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_TARGET_LEVEL).c_str()), -60.0);
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_TIME_WINDOW).c_str()), 250.0);
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_LOWEST).c_str()), 90.0);
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_HIGHEST).c_str()), 10000.0);
        TypeDlgItemText(d, IDC_RVE_START_LEVEL, "-10");
        // Stays below the new start level of -10; the opposite order would be refused, as the
        // cancel test shows.
        TypeDlgItemText(d, IDC_RVE_STOP_LEVEL, "-40");
        TypeDlgItemText(d, IDC_RVE_POINTS, "64");
        TypeDlgItemText(d, IDC_RVE_TARGET_LEVEL, "-50");
        TypeDlgItemText(d, IDC_RVE_TIME_WINDOW, "0");
        TypeDlgItemText(d, IDC_RVE_LOWEST, "50");
        TypeDlgItemText(d, IDC_RVE_HIGHEST, "16000");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, CSndView::kReverbAdvancedCommand);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(ShownDialogs().back().templateId, IDD_REVERB_SLOPE);
    EXPECT_DOUBLE_EQ(engine.m_dEvalUpper_dB, -10.0);
    EXPECT_DOUBLE_EQ(engine.m_dEvalLower_dB, -40.0);
    EXPECT_EQ(engine.m_nEvalWord, 64);
    EXPECT_DOUBLE_EQ(engine.m_dExtrapolation_dB, -50.0);
    EXPECT_DOUBLE_EQ(reverb.m_dTimeWindow, 0.0);
    // The typed frequencies are stored as they are, without the move to band edges that the
    // configure dialog makes.
    EXPECT_DOUBLE_EQ(reverb.m_dMinFrequency, 50.0);
    EXPECT_DOUBLE_EQ(reverb.m_dMaxFrequency, 16000.0);
    // Seven stored values count as one settings change.
    EXPECT_EQ(view->m_nSettingsChangeCounter, settingsChanges + 1);
}

TEST_F(ReverbToolDialogs, CancelOrARefusedOrderKeepsEveryValue) {
    // An automatic (negative) window is shown as 0, which the dialogs accept.
    reverb.m_dTimeWindow = -1.0;
    // Scripts are used in the order they were pushed: this one serves the advanced dialog, the
    // next one the configure dialog.
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(std::atof(ItemText(d, IDC_RVE_TIME_WINDOW).c_str()), 0.0);
        TypeDlgItemText(d, IDC_RVE_START_LEVEL, "-30"); // below the stop level: refused, still open
        ClickDlgButton(d, IDOK);
        // A refused OK leaves the window alive, so the script has to end the dialog itself with
        // Cancel.
        EXPECT_NE(d.GetSafeHwnd(), nullptr);
        ClickDlgButton(d, IDCANCEL);
    });
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_RVE_TIME_WINDOW, "900");
        ClickDlgButton(d, IDCANCEL);
    });
    const int changes = view->m_IRBuffer.m_word1;
    const int settingsChanges = view->m_nSettingsChangeCounter;
    view->SendMessage(WM_COMMAND, CSndView::kReverbAdvancedCommand);
    view->SendMessage(WM_COMMAND, CSndView::kReverbPropertiesCommand);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    // Exactly one message from both commands: the refused OK (-30 against a stop level of -25)
    // reports, the two cancels don't.
    EXPECT_EQ(boxes, std::vector<std::string>{"Der Start-Pegel muss größer sein als der Stopp-Pegel"});
    EXPECT_DOUBLE_EQ(engine.m_dEvalUpper_dB, -5.0);
    // The 0 shown for an automatic window isn't written back, so -1 survives both dialogs.
    EXPECT_DOUBLE_EQ(reverb.m_dTimeWindow, -1.0);
    EXPECT_DOUBLE_EQ(reverb.m_dMinFrequency, 90.0);
    EXPECT_EQ(view->m_IRBuffer.m_word1, changes);
    EXPECT_EQ(view->m_nSettingsChangeCounter, settingsChanges);
}

TEST_F(ReverbToolDialogs, DIN18041OfTheEdition2004EditsACopyOfItsRoom) {
    EXPECT_TRUE(Enabled(CSndView::kDIN18041Command));
    CDIN18041_limits& din = reverb.m_din18041;
    din.m_show = 1;
    din.m_version = CDIN18041_limits::kVersion2004;
    din.m_din2004.m_roomType = 1;
    // Cancel comes first because it must leave room type 1 and the old volume for the second pass.
    // After an OK the script's first check would meet type 2.
    for (const int button : {IDCANCEL, IDOK}) {
        PushDialogScript([button](CDialog& d) {
            // The room type is the offset from the first radio button, so type 1 is the second
            // button.
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_DIN_FIRST_RADIO + 1), 1u);
            ClickDlgButton(d, IDC_DIN_FIRST_RADIO + 2);
            TypeDlgItemText(d, IDC_DIN_VOLUME, "500");
            ClickDlgButton(d, button);
        });
        view->SendMessage(WM_COMMAND, CSndView::kDIN18041Command);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        EXPECT_EQ(ShownDialogs().back().templateId, IDD_DIN18041_ROOM_TYPE);
        EXPECT_EQ(din.m_din2004.m_roomType, button == IDOK ? 2 : 1);
        // The test never sets the volume; 1000 is what the settings start with.
        EXPECT_DOUBLE_EQ(din.m_din2004.m_volume, button == IDOK ? 500.0 : 1000.0);
    }
}

TEST_F(ReverbToolDialogs, DIN18041OfTheEdition2016AsksForPersonsOnlyWhenTheRoomCountsThem) {
    CDIN18041_limits& din = reverb.m_din18041;
    din.m_show = 1;
    din.m_version = CDIN18041_limits::kVersion2016;
    for (const int persons : {0, 1}) {
        // Each pass starts again from group A with a zero count, so the second can't pass on what
        // the first stored.
        din.m_din2016.m_persons = persons;
        din.m_din2016.m_roomGroup = CDIN18041_2016::kGroupA;
        din.m_din2016.m_personCounts[0] = 0;
        // The list keeps growing, so its old size is also the index of this pass's first dialog.
        const size_t shown = ShownDialogs().size();
        // The dialogs opened from the group dialog draw on the same queue, so their scripts are
        // pushed from inside this one, each before the click that needs it.
        PushDialogScript([persons](CDialog& d) {
            PushDialogScript([](CDialog& b) {
                ClickDlgButton(b, IDC_DIN_FIRST_RADIO + 2);
                ClickDlgButton(b, IDOK);
            });
            ClickDlgButton(d, IDC_DIN_GROUP_B);
            // Pushed only when the persons dialog is expected; otherwise it would stay queued and
            // the pending count below would be 1.
            if (persons) {
                PushDialogScript([](CDialog& p) {
                    TypeDlgItemText(p, IDC_DIN_FIRST_COUNT, "30");
                    ClickDlgButton(p, IDOK);
                });
            }
            ClickDlgButton(d, IDOK);
        });
        view->SendMessage(WM_COMMAND, CSndView::kDIN18041Command);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ASSERT_EQ(ShownDialogs().size(), shown + (persons ? 3u : 2u)) << persons;
        EXPECT_EQ(ShownDialogs()[shown].templateId, IDD_DIN18041_ROOM_GROUP);
        if (persons) {
            EXPECT_EQ(ShownDialogs().back().templateId, IDD_DIN18041_PERSONS);
        }
        EXPECT_EQ(din.m_din2016.m_roomGroup, CDIN18041_2016::kGroupB);
        EXPECT_EQ(din.m_din2016.m_personCounts[0], persons ? 30 : 0);
    }
}

TEST_F(ReverbToolDialogs, DIN18041OpensNothingForEditionNoneALimitDisplayOffOrARunningRoomReport) {
    CDIN18041_limits& din = reverb.m_din18041;
    const size_t shown = ShownDialogs().size();
    din.m_show = 1;
    din.m_version = 0; // the display goes off
    view->SendMessage(WM_COMMAND, CSndView::kDIN18041Command);
    EXPECT_EQ(din.m_show, 0);
    // m_show is still 0 from the command before, so a valid edition alone opens nothing.
    din.m_version = CDIN18041_limits::kVersion2004;
    view->SendMessage(WM_COMMAND, CSndView::kDIN18041Command);
    din.m_show = 1;
    view->m_nControlJob = CSndView::CONTROL_JOB_REVERB_REPORT;
    view->m_bControlRunning = 1;
    view->SendMessage(WM_COMMAND, CSndView::kDIN18041Command);
    // No job runs behind this flag; it is reset so that the teardown doesn't find one marked as
    // running.
    view->m_bControlRunning = 0;
    // No script was queued, and the unchanged size covers all three commands at once.
    EXPECT_EQ(ShownDialogs().size(), shown);
    EXPECT_EQ(din.m_show, 1);
}
