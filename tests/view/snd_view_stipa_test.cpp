/*
 * Checks how a view carries speech transmission results from the analyser to its results window,
 * and the window's settings back to the analyser. A test puts numbers into the fake analyser,
 * calls UpdateStipaWindow and compares the texts, readouts, levels and table of the window. In the
 * other direction, clicks and request flags take effect only at the next update, which changes the
 * method, gender, masking, edition or pause state and evaluates again where needed. The fixture
 * registers the analyser and the window factory first, since the window is made when the document
 * opens. Commands that the window asks for are posted and need a pump of the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_stipa_analyser.h"
#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/headless_ui.h"
#include "texts/lang_string.h"
#include "view/stipa_results_dlg.h"
#include "view/view_speech_neighbour.h"

namespace {

// The STIPA analysis with its results set by the test; evaluations and method changes are counted.
class FakeStipa : public CEngineSTIPAAnalyser {
public:
    void Process(float*, int) override {}
    void Evaluate() override { ++evaluations; }
    // Counts the call and then lets the base class store the method, so tests can tell a real
    // change from an update that found nothing to change.
    void SetMethod(int method) override {
        ++methodChanges;
        CEngineSTIPAAnalyser::SetMethod(method);
    }
    // 71.25 lies exactly between two printed values; with one decimal it comes out as 71.2, which
    // the time line test expects.
    double GetRmsLevel() const override { return 71.25; }
    double GetSpeechLevel() const override { return 68.5; }
    int evaluations = 0;
    int methodChanges = 0;
};

void RegisterStipaTemplate() {
    DialogTemplate t = dlg::ModalFrame(CSTIPAResultsDlg::IDD, "STIpa results", 300, 200);
    // WS_VISIBLE is left out, so the window starts hidden and the STIPA command has something to
    // show.
    t.style = WS_POPUP | WS_CAPTION;
    // WS_GROUP starts a new group at the first edition button, at the first gender button and at
    // the first text. Without these breaks a click on Female could clear the chosen edition, as
    // radio buttons exclude each other within a group.
    t.items = {
        dlg::CheckBox("RASTI", CSTIPAResultsDlg::IDC_RASTI, 5, 5, 60, 10),
        dlg::CheckBox("NTI-STIPA", CSTIPAResultsDlg::IDC_NTI_STIPA, 5, 20, 60, 10),
        dlg::CheckBox("STIPA ED3.0 2003", CSTIPAResultsDlg::IDC_STIPA_2003, 5, 35, 60, 10),
        dlg::CheckBox("Enable", CSTIPAResultsDlg::IDC_MASKING, 5, 50, 60, 10),
        dlg::RadioButton("ED3.0 2003", CSTIPAResultsDlg::IDC_EDITION_3, 80, 5, 60, 10, WS_GROUP),
        dlg::RadioButton("ED4.0 2011", 1552, 80, 20, 60, 10),
        dlg::RadioButton("Male", CSTIPAResultsDlg::IDC_MALE, 80, 35, 60, 10, WS_GROUP),
        dlg::RadioButton("Female", CSTIPAResultsDlg::IDC_FEMALE, 80, 50, 60, 10),
        dlg::LText("", CSTIPAResultsDlg::IDC_STI_LINE, 5, 70, 280, 10, WS_GROUP),
        dlg::LText("", CSTIPAResultsDlg::IDC_TIME_LINE, 5, 85, 280, 10),
        dlg::LText("", CSTIPAResultsDlg::IDC_METHOD_NAME, 5, 100, 280, 10),
    };
    RegisterDialogTemplate(t);
}

class StipaWindows : public live_view::TestWindows {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        if (kind != VIEW_WND_STIPA)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new CSTIPAResultsDlg(view);
        // Without Create there is a dialog object but no window and no controls, which lets a test
        // update a window that was never created.
        if (withControls)
            w->Create(CSTIPAResultsDlg::IDD, view);
        created = w;
        return w;
    }
    // Read while the document opens, so a test has to change it before NewDocument.
    bool withControls = true;
    CSTIPAResultsDlg* created = nullptr;
};

class Speech : public CViewSpeechNeighbour {
public:
    void ShowSTIResults(CSndView&, CSTIAnalyzer&) override {}
    // Returning false stands for a cancelled dialog, so an SNR edit leads to no evaluation.
    bool EditSTIpaNoise(CSndView&, CString*) override {
        ++snrEdits;
        return false;
    }
    // Notes the file name it was given before overwriting it, which shows what the view passed in.
    // The new values are written even when ok is false, so the view must look at the result before
    // it stores them.
    bool EditBackgroundNoise(CSndView&, int& mode, CString& file, double& level) override {
        ++noiseEdits;
        shownFile = file.GetString();
        mode = 2;
        file = "noise.wav";
        level = 55.5;
        return ok;
    }
    int snrEdits = 0, noiseEdits = 0;
    bool ok = true;
    std::string shownFile;
};

// Starts with values that show whether a handler ran: check stays -1 if SetCheck is not called,
// and enabled stays TRUE unless Enable turns it off.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    int check = -1;
    BOOL enabled = TRUE;
};

class Stipa : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        RegisterStipaTemplate();
        SetViewWindowsNeighbour(&stipaWindows);
        // Set before a test opens its document, so the view finds the analyser from the start.
        engine.m_pSTIPA = &stipa;
        // Makes sample counts easy to read as time: 10 * 48000 samples are 10 seconds.
        stipa.m_dSampleRate = 48000.0;
    }
    // A test may have registered a local Speech object that no longer exists here, so that
    // neighbour is cleared before the base teardown. The engine lets go of the analyser last, but
    // still before the fixture's members are destroyed.
    void TearDown() override {
        SetViewSpeechNeighbour(nullptr);
        live_view::Fixture::TearDown();
        engine.m_pSTIPA = nullptr;
    }
    // Opens one document and remembers its view, which Query and the tests use afterwards. The
    // window returned was made by stipaWindows while the document opened.
    CSTIPAResultsDlg* Open() {
        NewDocument(1);
        view = ViewOf(0);
        return stipaWindows.created;
    }
    std::string Text(int id) {
        CString s;
        stipaWindows.created->GetDlgItemText(id, s);
        return s.GetString();
    }
    // Sends the same update request a menu would send for its item and returns what the handler
    // set. An id without a handler gives back the defaults of Probe.
    Probe Query(UINT id) {
        Probe p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    StipaWindows stipaWindows;
    FakeStipa stipa;
    CSndView* view = nullptr;
};

} // namespace

TEST_F(Stipa, ViewsWithoutTheWindowOrWithoutTheAnalyserChangeNothing) {
    stipaWindows.withControls = false;
    NewDocument(2);
    // Method 4 is one that an update would replace, so finding it unchanged shows that view 1 did
    // nothing.
    stipa.m_nMethod = 4;
    ViewOf(1)->UpdateStipaWindow(); // only view 0 owns the window
    EXPECT_EQ(stipa.m_nMethod, 4);
    EXPECT_EQ(stipa.evaluations, 0);
    engine.m_pSTIPA = nullptr;
    ViewOf(0)->UpdateStipaWindow();
    EXPECT_TRUE(stipaWindows.created->m_strSTILine.IsEmpty());
}

TEST_F(Stipa, NoMethodBoxIsStipa2011AndReplacesAMethodSetElsewhere) {
    CSTIPAResultsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // Written straight into the field and not through SetMethod, so methodChanges is still 0 and
    // the update's own change is the first one counted.
    stipa.m_nMethod = 4;
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.m_nMethod, 3);
    EXPECT_EQ(stipa.methodChanges, 1);
    EXPECT_EQ(w->m_nMethod, 3);
    CString caption;
    w->GetWindowText(caption);
    EXPECT_EQ(caption, "STIPA 2011");
    EXPECT_EQ(Text(CSTIPAResultsDlg::IDC_METHOD_NAME), "STIPA 2011");
    // The method already matches the boxes, so a second update must not set it again.
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.methodChanges, 1);
    // The boxes in their order: the last that holds wins.
    const struct {
        int box;
        int method;
        const char* name;
    } boxes[] = {{CSTIPAResultsDlg::IDC_RASTI, 1, "RASTI"},
                 {CSTIPAResultsDlg::IDC_NTI_STIPA, 2, "NTI-STIPA"},
                 {CSTIPAResultsDlg::IDC_STIPA_2003, 0, "STIPA 2003"}};
    // The boxes are not cleared between rounds: first RASTI alone is ticked, then NTI-STIPA as
    // well, then all three. That is what shows the later box winning.
    for (const auto& b : boxes) {
        ClickDlgButton(*w, b.box);
        view->UpdateStipaWindow();
        EXPECT_EQ(stipa.m_nMethod, b.method);
        EXPECT_EQ(Text(CSTIPAResultsDlg::IDC_METHOD_NAME), b.name);
    }
    // One change from 4 to 3 at the start and one for each of the three boxes.
    EXPECT_EQ(stipa.methodChanges, 4);
}

TEST_F(Stipa, StiLineIsQuestionedAndRedUpTo15SecondsThenPlainAndGreen) {
    CSTIPAResultsDlg* w = Open();
    // CIS is 1 + log10(STI): log10(0.62) is about -0.21, which gives 0.79.
    stipa.m_dSTI = 0.62;
    stipa.m_nSamples = 10 * 48000;
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_strSTILine, "STI: ?0.62? CIS: ?0.79? rating:good");
    EXPECT_EQ(Text(CSTIPAResultsDlg::IDC_STI_LINE), "STI: ?0.62? CIS: ?0.79? rating:good");
    EXPECT_EQ(w->m_STIReadout.text, "STI:0.62");
    EXPECT_EQ(w->m_CISReadout.text, "CIS:0.79");
    EXPECT_EQ(w->m_STIReadout.color, RGB(255, 0, 0));
    EXPECT_EQ(w->m_CISReadout.color, RGB(255, 0, 0));
    EXPECT_EQ(Text(CSTIPAResultsDlg::IDC_TIME_LINE), "10s RMS:71.2dBA Speech:68.5dB");
    EXPECT_DOUBLE_EQ(w->m_dSTI, 0.62);

    // Past 15 seconds the question marks go, the colour turns green and the category letter is
    // added.
    stipa.m_nSamples = 20 * 48000;
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_strSTILine, "STI: 0.62 CIS: 0.79 rating:good(D)");
    EXPECT_EQ(w->m_STIReadout.color, RGB(0, 255, 0));
    EXPECT_EQ(w->m_CISReadout.color, RGB(0, 255, 0));

    // Zero has no logarithm, so CIS shows dashes. The readout hides the STI as well, while the
    // text line still prints 0.00 and rates it as bad.
    stipa.m_dSTI = 0.0; // no result
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_STIReadout.text, "STI:--");
    EXPECT_EQ(w->m_CISReadout.text, "CIS:--");
    EXPECT_EQ(w->m_strSTILine, "STI: 0.00 CIS: -- rating:bad(U)");

    // RASTI and NTI-STIPA show the second result.
    stipa.m_dSTI2 = 0.45;
    // m_dSTI is still 0 here, so the 0.45 can only come from m_dSTI2.
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_RASTI);
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_STIReadout.text, "STI:0.45");
}

TEST_F(Stipa, RatingAndCategoryOfTheStiLine) {
    CSTIPAResultsDlg* w = Open();
    // 20 seconds is past the 15 second limit, so the lines carry no question marks and do show the
    // category.
    stipa.m_nSamples = 20 * 48000;
    const struct {
        double sti;
        const char* line;
    } cases[] = {{0.76, "STI: 0.76 CIS: 0.88 rating:excellent(A+)"},
                 {0.30, "STI: 0.30 CIS: 0.48 rating:bad(U)"},
                 {0.75, "STI: 0.75 CIS: 0.88 rating:good(A)"},
                 {1.20, "STI: 1.20 CIS: 1.08 rating:--(-)"}};
    // 0.75 is still good and 0.76 is excellent, so the limit itself belongs to the lower rating.
    // 1.20 is above the scale and gets dashes, though its CIS of 1.08 is still worked out.
    for (const auto& c : cases) {
        stipa.m_dSTI = c.sti;
        view->UpdateStipaWindow();
        EXPECT_EQ(w->m_strSTILine, c.line);
    }
}

TEST_F(Stipa, EachChangeOfGenderMaskingOrEditionRunsOneEvaluation) {
    CSTIPAResultsDlg* w = Open();
    view->UpdateStipaWindow(); // method 4 -> 3 is not the case: the analyser starts with 3
    // The window and the analyser start with the same gender, masking and edition, so there is
    // nothing to evaluate.
    EXPECT_EQ(stipa.evaluations, 0);
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.evaluations, 0);
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_FEMALE);
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.m_bMale, 0);
    EXPECT_EQ(stipa.evaluations, 1);
    // Repeating the update without a click shows that the change is taken over once and not
    // evaluated again each time.
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.evaluations, 1);
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_MASKING);
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.m_bMasking, 1);
    EXPECT_EQ(stipa.evaluations, 2);
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_EDITION_3);
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.m_nEdition, 0);
    EXPECT_EQ(stipa.evaluations, 3);
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.evaluations, 3);
    // Reset: one evaluation, the request cleared.
    w->m_bResetRequest = 1;
    // A reset evaluates although no setting changed; clearing the flag keeps the next update from
    // doing it again.
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.evaluations, 4);
    EXPECT_EQ(w->m_bResetRequest, 0);
    // The pause flag goes over to the analyser.
    w->m_bPause = 1;
    view->UpdateStipaWindow();
    EXPECT_EQ(stipa.m_bPause, 1);
}

TEST_F(Stipa, GenderButtonsAreEnabledOnlyAfterAChangeToStipa2003) {
    CSTIPAResultsDlg* w = Open();
    CWnd* male = w->GetDlgItem(CSTIPAResultsDlg::IDC_MALE);
    CWnd* female = w->GetDlgItem(CSTIPAResultsDlg::IDC_FEMALE);
    view->UpdateStipaWindow(); // no change of method: the buttons keep their state
    EXPECT_TRUE(male->IsWindowEnabled());
    // This changes the method from 3 to 2, and only such a change touches the enabled state of the
    // buttons.
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_NTI_STIPA);
    view->UpdateStipaWindow();
    EXPECT_FALSE(male->IsWindowEnabled());
    EXPECT_FALSE(female->IsWindowEnabled());
    // The NTI-STIPA box is still ticked, but the 2003 box comes later in the order and wins.
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_STIPA_2003);
    view->UpdateStipaWindow();
    EXPECT_TRUE(male->IsWindowEnabled());
    EXPECT_TRUE(female->IsWindowEnabled());
}

TEST_F(Stipa, BandTextsLevelsAndTableOfStipa2011) {
    CSTIPAResultsDlg* w = Open();
    // There are four different rows: level, MTI, M1 and M2. A fifth row is asked for to see what
    // fills it.
    w->m_nTableRows = 5;
    for (int b = 0; b < 7; ++b) {
        // Levels are 10 x log10 of the power: 20 gives 13.0 and 70 gives 18.5. Zero has no
        // logarithm, so band 3 must show dashes.
        stipa.m_dBandPower[b] = b == 3 ? 0.0 : 10.0 * (b + 1); // 1 kHz without power
        stipa.m_dMTI[b] = 0.1 * (b + 1);
        stipa.m_dM1[b] = 0.01 * (b + 1);
        stipa.m_dM2[b] = 0.02 * (b + 1);
    }
    stipa.m_dBroadbandPower[0] = 1000.0;
    stipa.m_dBroadbandPower[1] = 100.0;
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_strRMS, "RMS: 10.0 13.0 14.8 -- 17.0 17.8 18.5 ");
    EXPECT_EQ(w->m_strM1, "M1: 0.010 0.020 0.030 0.040 0.050 0.060 0.070 ");
    EXPECT_EQ(w->m_strMTI, "MTI:0.100 0.200 0.300 0.400 0.500 0.600 0.700 ");
    // The broadband power of 1000 would give 30 dB in this slot; 10.0 shows that the band's own
    // level was written over it.
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[0], 10.0); // bands 0 to 6 over the broadband powers
    EXPECT_NEAR(w->m_dBandLevel[6], 18.45, 0.01);
    ASSERT_EQ(w->m_table.size(), 5u);
    EXPECT_EQ(w->m_table[0][0], "10.0dB ");
    EXPECT_EQ(w->m_table[0][3], "--");
    EXPECT_EQ(w->m_table[1][6], "0.700 ");
    EXPECT_EQ(w->m_table[2][1], "0.020 ");
    EXPECT_EQ(w->m_table[3][1], "0.040 ");
    EXPECT_EQ(w->m_table[4][1], "0.040 "); // further rows repeat the last
}

TEST_F(Stipa, Stipa2003ShiftsItsSixBandsAndNtiStipaFillsTheEighthSlot) {
    CSTIPAResultsDlg* w = Open();
    for (int b = 0; b < 7; ++b) {
        stipa.m_dBandPower[b] = 10.0 * (b + 1);
        stipa.m_dMTI[b] = 0.1 * (b + 1);
    }
    stipa.m_dBroadbandPower[0] = 1000.0;
    stipa.m_dBroadbandPower[1] = 100.0;
    // With this method slots 0 and 1 keep the broadband levels, 30 and 20 dB, and the bands start
    // at slot 2. The sixth band, with a power of 60 and so 17.78 dB, lands in slot 6.
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_STIPA_2003);
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_strMTI, "MTI:0.100 0.200 0.300 0.400 0.500 0.600 ");
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[0], 30.0);
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[1], 20.0);
    EXPECT_NEAR(w->m_dBandLevel[6], 17.78, 0.01);
    EXPECT_EQ(w->m_table[0][1], "10.0dB ");
    EXPECT_EQ(w->m_table[0][0], "10.0dB "); // 125 Hz shows the 250 Hz band
    EXPECT_EQ(w->m_table[1][6], "0.600 ");

    // The second click unticks the 2003 box, which would otherwise win over NTI-STIPA.
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_STIPA_2003);
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_NTI_STIPA);
    view->UpdateStipaWindow();
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[0], 30.0);
    // The bands now start at slot 1, so only the first broadband level remains. The seventh band,
    // 70 or 18.45 dB, moves to slot 7.
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[1], 10.0);
    EXPECT_NEAR(w->m_dBandLevel[7], 18.45, 0.01);
}

TEST_F(Stipa, RastiShowsItsTwoBandsInTheirColumns) {
    CSTIPAResultsDlg* w = Open();
    // Powers of 100 and 1000 give 20 and 30 dB, two levels that are easy to follow into their
    // columns.
    stipa.m_dBandPower[0] = 100.0;
    stipa.m_dBandPower[1] = 1000.0;
    stipa.m_dMTI[0] = 0.5;
    stipa.m_dMTI[1] = 0.25;
    for (int k = 0; k < 5; ++k)
        for (int b = 0; b < 2; ++b)
            stipa.m_dRastiM[k][b] = 0.1 * (k + 1) + 0.01 * b;
    ClickDlgButton(*w, CSTIPAResultsDlg::IDC_RASTI);
    view->UpdateStipaWindow();
    EXPECT_EQ(w->m_strRMS, "RMS: 20.0 30.0 ");
    EXPECT_EQ(w->m_strM1, "M1: 0.100 0.110 ");
    // The first band does have a stored value of 0.5 here, but RASTI uses only four modulation
    // frequencies in that band, so the fifth shows dashes.
    EXPECT_EQ(w->m_strM5, "M5:  -- 0.510 ");
    EXPECT_EQ(w->m_strMTI, "MTI:0.500 0.250 ");
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[2], 20.0);
    EXPECT_DOUBLE_EQ(w->m_dBandLevel[4], 30.0);
    ASSERT_EQ(w->m_table.size(), 4u);
    // Two bands spread over seven columns: the first goes to column 2, the second to column 4, and
    // the others stay dashes.
    const std::vector<std::string> row0 = {"--", "--", "20.0dB ", "--", "30.0dB ", "--", "--"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w->m_table[0][c], row0[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(w->m_table[1][4], "0.250 ");
    EXPECT_EQ(w->m_table[2][2], "0.100 ");
    // Row 3 is M2, so the second band shows 0.1 x 2 + 0.01 = 0.21.
    EXPECT_EQ(w->m_table[3][4], "0.210 ");
}

TEST_F(Stipa, TableRequestsOfTheWindowReachTheSpeechCommands) {
    Speech speech;
    SetViewSpeechNeighbour(&speech);
    CSTIPAResultsDlg* w = Open();
    stipa.m_strNoiseFile = "old.wav";
    w->m_bSNRRequest = 1;
    w->m_bNoiseRequest = 1;
    view->UpdateStipaWindow();
    // The update clears each request as it posts the command, so the next update does not open the
    // dialogs again.
    EXPECT_EQ(w->m_bSNRRequest, 0);
    EXPECT_EQ(w->m_bNoiseRequest, 0);
    // Taken after the update and before the pump, so the later difference counts only what the
    // posted commands evaluate. The SNR edit reports a cancel, which leaves one evaluation for the
    // noise edit.
    const int before = stipa.evaluations;
    Pump();
    EXPECT_EQ(speech.snrEdits, 1);
    EXPECT_EQ(speech.noiseEdits, 1);
    EXPECT_EQ(speech.shownFile, "old.wav");
    EXPECT_EQ(stipa.m_nNoiseMode, 2);
    EXPECT_EQ(stipa.m_strNoiseFile, "noise.wav");
    EXPECT_DOUBLE_EQ(stipa.m_dNoiseLevel, 55.5);
    EXPECT_EQ(stipa.evaluations, before + 1);
    // Cancelled: nothing stored, no evaluation.
    speech.ok = false;
    view->SendMessage(WM_COMMAND, 33078);
    EXPECT_EQ(stipa.evaluations, before + 1);
}

// No Speech object is registered here. The command is also sent directly, since a greyed menu item
// alone does not stop a message from arriving.
TEST_F(Stipa, BackgroundNoiseWithoutTheSpeechWindowsIsDisabled) {
    Open();
    EXPECT_FALSE(Query(33078).enabled);
    view->SendMessage(WM_COMMAND, 33078);
    EXPECT_EQ(stipa.evaluations, 0);
}

TEST_F(Stipa, StipaCommandShowsTheWindowSwitchesTheAnalysisOnAndBack) {
    CSTIPAResultsDlg* w = Open();
    EXPECT_TRUE(Query(32964).enabled);
    EXPECT_EQ(Query(32964).check, 0);
    view->SendMessage(WM_COMMAND, 32964);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(stipa.m_bRun, 1);
    EXPECT_EQ(stipa.evaluations, 1);
    EXPECT_EQ(Query(32964).check, 1);
    // The second command hides the window and stops the analysis. It does not evaluate, so the
    // count stays at 1.
    view->SendMessage(WM_COMMAND, 32964);
    EXPECT_FALSE(w->IsWindowVisible());
    EXPECT_EQ(stipa.m_bRun, 0);
    EXPECT_EQ(stipa.evaluations, 1);
    // Without the analyser the item is disabled and the command does nothing.
    engine.m_pSTIPA = nullptr;
    EXPECT_FALSE(Query(32964).enabled);
    view->SendMessage(WM_COMMAND, 32964);
    EXPECT_FALSE(w->IsWindowVisible());
}
