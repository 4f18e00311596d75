/*
 * Drives a sound view with menu command numbers and checks what the commands leave behind in the
 * engine, in the view's settings and in the captured message boxes. A test creates a document,
 * prepares the engine, queues scripts or stub answers for the dialogs, sends WM_COMMAND and then
 * reads the results, often together with the menu state. Dialog answers have to be in place before
 * the command goes out, because the dialog opens and closes inside SendMessage. Engine settings
 * are shared by the views of a document, while overlays, tonality and vectorscope settings belong
 * to one view, so several tests ask a second view as well. The plain TEST cases call static
 * helpers of the view and need no document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "dialogs/filter_dialog_templates.h"
#include "dsp/files/iir_filter_bank.h"
#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "plot/app_form.h"
#include "room/sti_analyzer.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/dsp_filter_array.h"
#include "view/view_dsp_dialogs_neighbour.h"

namespace {

// Stands in for a menu item during a command update and records what the handler sets on it.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    // -1 is neither checked nor unchecked, so an expected 0 proves that a handler really cleared
    // the mark. An item counts as enabled until a handler says otherwise.
    int check = -1;
    BOOL enabled = TRUE;
};

// The channel processing dialogs as a user would answer them: the values given to the dialog are
// noted, the answer replaces them.
class TestDialogs : public CViewDspDialogsNeighbour {
public:
    // v carries the current values in and the answer out, so it has to be copied to shownDelay
    // before it is overwritten. The answer is written even when ok is false; the caller must go by
    // the return value and not by a change in v.
    bool EditDelay(CSndView&, DspDelayValues& v) override {
        shownDelay = v;
        v = delay;
        return ok;
    }
    bool EditHumFilter(CSndView&, DspHumValues& v) override {
        shownHum = v;
        v = hum;
        return ok;
    }
    bool EditChannelMerge(CSndView&, DspChannelMergeValues& v) override {
        v = merge;
        return ok;
    }
    bool EditRiaa(CSndView&, DspRiaaValues& v) override {
        v = riaa;
        return ok;
    }
    bool EditBandFilter(CSndView&, DspBandFilterValues& v) override {
        shownBand = v;
        v = band;
        return ok;
    }
    // Result of every Edit call: true acts as OK, false as Cancel.
    bool ok = true;
    DspDelayValues delay, shownDelay;
    DspHumValues hum, shownHum;
    DspChannelMergeValues merge;
    DspRiaaValues riaa;
    DspBandFilterValues band, shownBand;
};

class Dsp : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // A script left in the queue would answer the first dialog of this test, and old entries
        // in the list of shown dialogs would spoil the tests that count them.
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        // The registered pointer refers to the dialogs member, which dies with the fixture, so it
        // is withdrawn before anything else is taken down.
        SetViewDspDialogsNeighbour(nullptr);
        ClearDialogScripts();
        live_view::Fixture::TearDown();
    }
    // Asks the view for a menu item's state by the command route, as an opening menu would. Each
    // call starts with a fresh Probe, so the answer reflects the state at that moment and nothing
    // from an earlier query.
    Probe Query(CSndView* v, UINT id) {
        Probe p;
        p.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    TestDialogs dialogs;
};

} // namespace

TEST_F(Dsp, FreeFilterEditedInOneWindowChangesAllChannelsAndEveryWindowsCheckMark) {
    NewDocument(2);
    CSndView* first = ViewOf(0);
    CSndView* second = ViewOf(1);
    EXPECT_EQ(Query(second, 32908).check, 0);
    // Changes are typed into the first window only; the checks below then look at every channel
    // and at the other window's menu.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_FILTER_ENABLE);
        TypeDlgItemText(d, IDC_FILTER_HIGH_CUT, "3000");
        TypeDlgItemText(d, IDC_FILTER_LOW_CUT, "300");
        ClickDlgButton(d, IDOK);
    });
    first->SendMessage(WM_COMMAND, 32908); // "Filter #3"
    for (int c = 0; c < CSoundIn::kChannels; ++c) {
        // Menu numbers count from 1 and the array from 0: "Filter #3" is index 2, and command
        // 32907, one lower, is index 1.
        const CIIRfilter& f = engine.m_FreeFilter[c][2];
        EXPECT_EQ(f.enable(), 1) << c;
        EXPECT_DOUBLE_EQ(f.m_frequencyHigh, 3000.0) << c;
        EXPECT_DOUBLE_EQ(f.m_frequencyLow, 300.0) << c;
        // -1 is no possible sample rate: after OK the free filter holds new parameters but no
        // design for a particular rate. The equalizer sections are different and must respond
        // correctly straight after the dialog.
        EXPECT_DOUBLE_EQ(f.m_designedRate, -1.0) << c;
        EXPECT_EQ(engine.m_FreeFilter[c][1].enable(), 0) << c;
    }
    EXPECT_EQ(Query(first, 32908).check, 1);
    EXPECT_EQ(Query(second, 32908).check, 1);
    EXPECT_EQ(Query(second, 32907).check, 0);
    // The post filters are another array.
    EXPECT_EQ(engine.m_FilterBank.filter(0, 2).enable(), 0);
    EXPECT_EQ(Query(second, 33317).check, 0);
}

TEST_F(Dsp, CancelledDesignerChangesNothing) {
    NewDocument(1);
    PushDialogScript([](CDialog& d) {
        // The switch is clicked before Cancel, so a dialog that wrote straight into the engine
        // instead of into a copy would be caught here.
        ClickDlgButton(d, IDC_FILTER_ENABLE);
        ClickDlgButton(d, IDCANCEL);
    });
    ViewOf(0)->SendMessage(WM_COMMAND, 33262);
    for (int c = 0; c < CSoundIn::kChannels; ++c)
        EXPECT_EQ(engine.m_UserSection[c][0].m_enabled, 0);
}

TEST_F(Dsp, EqualizerDialogShowsTheCurrentQAndCopiesItsCurveAsOverlay) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Set before the dialog opens, since the section is expected to be designed for this rate on
    // OK (m_fs below).
    engine.m_nSampleRate = 48000;
    for (int c = 0; c < CSoundIn::kChannels; ++c) {
        // All channels get the same start values, so the Q shown does not depend on which channel
        // the dialog reads. 3.3 is there to be recognised in the edit field.
        engine.m_UserSection[c][4].m_Q = 3.3;
        engine.m_UserSection[c][4].m_type = CBiquadBilinear::Peaking;
        engine.m_UserSection[c][4].m_G = 6.0;
    }
    CString shownQ;
    // Capturing by reference is fine here: the script runs inside the SendMessage below, while
    // shownQ is still alive.
    PushDialogScript([&](CDialog& d) {
        d.GetDlgItemText(IDC_FILTER_Q, shownQ);
        ClickDlgButton(d, IDC_FILTER_ENABLE);
        TypeDlgItemText(d, IDC_FILTER_CUT_FREQUENCY, "2000");
        // The copy comes after the switch and the frequency, so the overlay must show the edited
        // filter and not the one the dialog opened with.
        ClickDlgButton(d, IDC_FILTER_COPY_OVERLAY);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33266); // equalizer "Filter #5"
    EXPECT_NEAR(std::atof(shownQ.GetString()), 3.3, 1e-9);
    for (int c = 0; c < CSoundIn::kChannels; ++c) {
        const CBiquadBilinear& s = engine.m_UserSection[c][4];
        EXPECT_EQ(s.m_enabled, 1);
        EXPECT_DOUBLE_EQ(s.m_f, 2000.0);
        EXPECT_DOUBLE_EQ(s.m_fs, 48000.0);
        // A peaking section reaches its full gain at its centre, so the response at 2000 Hz is
        // 10^(6/20), about 1.995, which converts back to 6 dB.
        EXPECT_NEAR(20.0 * std::log10(s.response(2000.0)), 6.0, 1e-6); // designed at once
    }
    const COverlay_settings& overlay = v->m_pSettings->overlays[0];
    EXPECT_EQ(std::string(overlay.name.GetString()), "Filter EQ #5");
    EXPECT_EQ(overlay.visible, 1);
    ASSERT_GT(overlay.curve.count, 0);
    EXPECT_DOUBLE_EQ(overlay.plotScale2, 20.0);
    // The preview's largest magnitude is the peak's gain.
    float peak = 0.0f;
    for (int i = 0; i < overlay.curve.count; ++i)
        peak = std::max(peak, overlay.curve.yValues[i]);
    // The tolerance is wider than for the section itself because the curve consists of separate
    // points, and none has to lie exactly on 2000 Hz.
    EXPECT_NEAR(20.0 * std::log10(peak), 6.0, 0.1);
}

TEST_F(Dsp, TotalResponseIsFlatWithoutFiltersAndTheProductOtherwise) {
    CEngineFilterArray filters(engine);
    std::vector<float> x(CSndView::kResponsePoints), y(CSndView::kResponsePoints);
    // The two flags choose what enters the product: the first the free filters, the second the
    // equalizer sections.
    CSndView::ComputeTotalResponse(filters, 44100.0, true, true, x.data(), y.data());
    for (int i = 0; i < CSndView::kResponsePoints; ++i)
        ASSERT_EQ(y[static_cast<size_t>(i)], 1.0f) << i;
    // Point i lies at i * fs / 2048, so point 1 is at about 21.53 Hz.
    EXPECT_FLOAT_EQ(x[1], 44100.0f / 2048.0f);
    EXPECT_FLOAT_EQ(x[2047], 2047.0f * 44100.0f / 2048.0f); // up to fs, past Nyquist

    // Two peaks of 6 dB at the same frequency multiply to 12 dB; the free filters are left out here.
    for (int k : {0, 3}) {
        CBiquadBilinear& s = engine.m_UserSection[0][k];
        s.m_enabled = 1;
        s.m_type = CBiquadBilinear::Peaking;
        // Placed exactly on point 100, about 2153 Hz, so that y[100] reads the very top of both
        // peaks and the tight tolerance below can hold.
        s.m_f = 44100.0 * 100 / 2048.0;
        s.m_G = 6.0;
    }
    // m_frequencyHigh is the upper cut, so setting it alone gives a low-pass. At 2153 Hz, more
    // than four octaves above 100 Hz, it has to remove more than the 12 dB that the two peaks add.
    CIIRfilterSettings low;
    low.m_enable = 1;
    low.m_frequencyHigh = 100.0;
    engine.m_FreeFilter[0][0].setParams(low);
    CSndView::ComputeTotalResponse(filters, 44100.0, false, true, x.data(), y.data());
    EXPECT_NEAR(20.0 * std::log10(y[100]), 12.0, 1e-3);
    CSndView::ComputeTotalResponse(filters, 44100.0, true, true, x.data(), y.data());
    EXPECT_LT(20.0 * std::log10(y[100]), 0.0); // the 100 Hz low-pass takes the peak down
}

TEST_F(Dsp, TotalResponseDialogCopiesUnderOneName) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_FILTER_COPY_OVERLAY);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33330); // post filters, free and equalizers
    const COverlay_settings& overlay = v->m_pSettings->overlays[0];
    // No filter number here, unlike "Filter EQ #5" for a single section, because the curve is the
    // product of them all.
    EXPECT_EQ(std::string(overlay.name.GetString()), "Filter EQ");
    ASSERT_EQ(overlay.curve.count, CSndView::kResponsePoints);
    // With no filter switched on the response is 1 everywhere; 77 is just a point inside the
    // curve.
    EXPECT_FLOAT_EQ(overlay.curve.yValues[77], 1.0f);
    // This overlay brings its own frequency axis, with the same spacing of fs / 2048 as the
    // computed response.
    ASSERT_NE(overlay.curve.xValues, nullptr);
    EXPECT_FLOAT_EQ(overlay.curve.xValues[1], static_cast<float>(engine.m_nSampleRate) / 2048.0f);
}

TEST(DspHum, ResolutionMessage) {
    // The resolution is a whole-number quotient: 44100 / 4096 is 10.77 but appears as 10.00, and
    // 48000 / 8192 counts as 5. The cases fit a limit of a tenth of the base frequency: 5 for 50
    // Hz, 1.6 for 16 Hz. The suggested size is stricter than the test itself: 44100 / 8192 would
    // also count as 5, yet 16384 is expected, the first power of two above 44100 / 5 = 8820. A
    // base of zero or below gives no text.
    struct Case {
        unsigned fs;
        int fft;
        double base;
        const char* text;
    } cases[] = {
        {44100, 4096, 50.0,
         "Currently the frequency resolution is 10.00Hz. Please increase the FFT size to at least 16384"},
        {44100, 16384, 50.0, ""}, // 2 Hz is fine
        {48000, 8192, 50.0, ""},  // 5 is not above 5
        {48000, 16384, 16.0,
         "Currently the frequency resolution is 2.00Hz. Please increase the FFT size to at least 32768"},
        {44100, 4096, 0.0, ""},
        {44100, 4096, -50.0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CSndView::HumResolutionMessage(c.fs, c.fft, c.base).GetString()), c.text)
            << c.fs << " " << c.fft << " " << c.base;
}

TEST_F(Dsp, HumDialogStoresItsValuesAfterTheAdviceAndNeverABaseOfZero) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetViewDspDialogsNeighbour(&dialogs);
    engine.m_nSampleRate = 44100;
    engine.fft_size = 4096;
    // In order: switch, base frequency, upper frequency. With 44100 Hz and 4096 points the base of
    // 50 Hz brings up the advice.
    dialogs.hum = {1, 50.0, 800.0};
    v->SendMessage(WM_COMMAND, 32965);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0],
        "Currently the frequency resolution is 10.00Hz. Please increase the FFT size to at least 16384");
    // The advice is only a message; the values are stored all the same.
    EXPECT_EQ(engine.m_bHumRemoval, 1);
    EXPECT_DOUBLE_EQ(engine.m_dHumFundamental, 50.0);
    EXPECT_DOUBLE_EQ(engine.m_dHumUpperFrequency, 800.0);
    EXPECT_EQ(Query(v, 32965).check, 1);

    // A base of 0 is dropped by itself: the switch and the upper frequency from the same answer
    // are still taken, and the base stays at 50.
    dialogs.hum = {0, 0.0, 600.0};
    v->SendMessage(WM_COMMAND, 32965);
    EXPECT_EQ(boxes.size(), 1u); // no advice for a base of 0
    EXPECT_EQ(engine.m_bHumRemoval, 0);
    EXPECT_DOUBLE_EQ(engine.m_dHumFundamental, 50.0);
    EXPECT_DOUBLE_EQ(engine.m_dHumUpperFrequency, 600.0);
    // The second dialog was opened with what the first one had stored, so it saw the removal
    // switched on.
    EXPECT_EQ(dialogs.shownHum.enabled, 1);
}

TEST_F(Dsp, WithoutTheChannelDialogsTheirCommandsAreDisabledAndChangeNothing) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Delay, hum filter, channel merge, RIAA, third-octave and octave filter, in this order. No
    // neighbour is registered in this test, so there is no dialog to ask.
    for (UINT id : {32999u, 32965u, 33251u, 32883u, 32814u, 32818u}) {
        EXPECT_FALSE(Query(v, id).enabled) << id;
        // Sent although the item reports itself disabled: the engine must stay unchanged even when
        // the command arrives anyway.
        v->SendMessage(WM_COMMAND, id);
    }
    EXPECT_EQ(engine.m_bHumRemoval, 0);
    EXPECT_EQ(engine.m_DualRange.m_enable, 0);
    EXPECT_EQ(engine.m_bThirdOctaveFilter, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Dsp, DelayWritesOnlyTheChannelItNames) {
    NewDocument(1);
    SetViewDspDialogsNeighbour(&dialogs);
    // Different start values in channels 0 and 4 reveal a write to the wrong channel; the 7 also
    // shows which channel the dialog opens with.
    engine.m_DirectForm[0].m_order = 7;
    engine.m_DirectForm[4].m_order = 11;
    // Channel, delay in samples, switch.
    dialogs.delay = {2, 480, 1};
    ViewOf(0)->SendMessage(WM_COMMAND, 32999);
    EXPECT_EQ(dialogs.shownDelay.channel, 0);
    EXPECT_EQ(dialogs.shownDelay.delaySamples, 7);
    EXPECT_EQ(engine.m_DirectForm[2].m_order, 480);
    EXPECT_EQ(engine.m_DirectForm[2].m_enable, 1);
    EXPECT_EQ(engine.m_DirectForm[2].delay(), 480);
    EXPECT_EQ(engine.m_DirectForm[0].m_order, 7);
    EXPECT_EQ(engine.m_DirectForm[4].m_order, 11);
    EXPECT_EQ(engine.m_DirectForm[0].m_enable, 0);
    dialogs.delay = {64, 5, 1}; // no such channel
    ViewOf(0)->SendMessage(WM_COMMAND, 32999);
    // Index 63 is the nearest one below the channel asked for; its 0 shows that the number is
    // ignored and not pulled back into range.
    EXPECT_EQ(engine.m_DirectForm[63].m_order, 0);
}

TEST_F(Dsp, MergeRiaaAndBandFiltersTakeTheDialogsValues) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetViewDspDialogsNeighbour(&dialogs);
    // Switch, threshold, gain, hold, mode. The values differ from field to field except for the
    // switch and the mode, so most mix-ups would show.
    dialogs.merge = {1, -6.0, 30.0, 64, 1};
    v->SendMessage(WM_COMMAND, 33251);
    EXPECT_EQ(engine.m_DualRange.m_enable, 1);
    EXPECT_DOUBLE_EQ(engine.m_DualRange.m_dThreshold, -6.0);
    EXPECT_DOUBLE_EQ(engine.m_DualRange.m_dGain, 30.0);
    EXPECT_EQ(engine.m_DualRange.m_nHold, 64);
    EXPECT_EQ(engine.m_DualRange.m_nMode, 1);
    EXPECT_EQ(Query(v, 33251).check, 1);

    dialogs.riaa = {1, 1};
    v->SendMessage(WM_COMMAND, 32883);
    // One answer goes to every filter in the array, and each is also marked for a reset along with
    // its new values.
    for (const CRIAAfilter& r : engine.m_RIAA) {
        EXPECT_EQ(r.m_section.m_enable, 1);
        EXPECT_EQ(r.m_section.m_inverse, 1);
        EXPECT_EQ(r.m_reset, 1);
    }
    EXPECT_EQ(Query(v, 32883).check, 1);

    // Kind, table, switch, band. The later answer {0, 4, 1, 0} tells the last two apart: the
    // octave filter ends up on, so the third value is the switch.
    dialogs.band = {1, 20, 1, 1};
    v->SendMessage(WM_COMMAND, 32814);
    // The command sets the kind before the dialog opens: 1 for the third-octave filter (32814), 0
    // for the octave filter (32818).
    EXPECT_EQ(dialogs.shownBand.kind, 1);
    EXPECT_EQ(engine.m_bThirdOctaveFilter, 1);
    EXPECT_EQ(engine.m_nThirdOctaveTable, 20);
    EXPECT_EQ(engine.m_nThirdOctaveBand, 1);
    EXPECT_EQ(engine.m_bOctaveFilter, 0);
    dialogs.band = {0, 4, 1, 0};
    v->SendMessage(WM_COMMAND, 32818);
    EXPECT_EQ(dialogs.shownBand.kind, 0);
    EXPECT_EQ(engine.m_bOctaveFilter, 1);
    EXPECT_EQ(engine.m_nOctaveTable, 4);
    // Each kind keeps its own table, so choosing octave table 4 leaves the third-octave choice
    // alone.
    EXPECT_EQ(engine.m_nThirdOctaveTable, 20);

    // The stub still writes zeros into the values it was handed. The filter staying on proves that
    // the handler copies them only after a true return.
    dialogs.ok = false;
    dialogs.riaa = {0, 0};
    v->SendMessage(WM_COMMAND, 32883);
    EXPECT_EQ(engine.m_RIAA[0].m_section.m_enable, 1);
}

TEST_F(Dsp, TogglesAndTheirCheckMarks) {
    NewDocument(2);
    CSndView* v = ViewOf(0);
    struct Case {
        UINT id;
        // A pointer into the engine, so each check reads the flag as it is after the command.
        int* flag;
    } cases[] = {{32797, &engine.m_bNotch1kHz},
                 {32874, &engine.m_bDCBlock},
                 {33091, &engine.m_SectionCascade[0].m_enable},
                 {33254, &engine.m_MicCorrectionMTG[0].m_enable}};
    for (const Case& c : cases) {
        // The starting state is read rather than assumed, so a flag may be on or off by default.
        // One command has to flip it and a second has to restore it.
        const int before = *c.flag;
        v->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(*c.flag, before ? 0 : 1) << c.id;
        // Asked through the other view: the mark comes from the shared engine and not from the
        // window that received the command.
        EXPECT_EQ(Query(ViewOf(1), c.id).check, *c.flag) << c.id;
        v->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(*c.flag, before) << c.id;
    }
}

TEST_F(Dsp, TheCapsuleCorrectionWaitsForItsFileAndThenCorrectsTheInput) {
    // Sends the folder tree to an empty directory, so a correction file already present on the
    // machine cannot affect the test. dir is declared first and therefore outlives the root that
    // points into it.
    TempDir dir("gras40hl");
    ScopedFolderTreeRoot root(dir.path());
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CMicCorrectionGRAS40HL& gras = engine.m_MicCorrectionGRAS40HL[0];
    Probe p = Query(v, 33250);
    EXPECT_FALSE(p.enabled); // no file: greyed, and the prompt names the file it waits for
    EXPECT_EQ(p.check, 0);
    EXPECT_NE(CSndView::GRAS40HLMissingPrompt().Find(CSndView::GRAS40HLCorrectionFile()), -1);
    v->SendMessage(WM_COMMAND, 33250);
    EXPECT_EQ(gras.m_enable, 0);

    // The user's file: the capsule reads 6 dB high at every frequency.
    const CString file = CSndView::GRAS40HLCorrectionFile();
    std::filesystem::create_directories(std::filesystem::path(file.GetString()).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next query. Its last two lines are pairs of frequency and level.
    std::ofstream(file.GetString()) << "1457934344\nlin\n20 6\n20000 6\n";
    // The same view is asked again without a new document: the item notices the file as soon as it
    // exists.
    p = Query(v, 33250);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.check, 0);
    v->SendMessage(WM_COMMAND, 33250);
    EXPECT_EQ(gras.m_enable, 1);
    EXPECT_EQ(Query(v, 33250).check, 1);

    // A 1 kHz tone through the first channel's chain comes out 6 dB lower, 128 samples late.
    engine.m_nSampleRate = 48000;
    // The DC block would change the tone as well; with it off, the comparison sees the capsule
    // correction alone.
    engine.m_bDCBlock = 0;
    const int n = 4800;
    std::vector<float> in(n), out(n);
    for (int j = 0; j < n; ++j)
        in[static_cast<size_t>(j)] = static_cast<float>(std::sin(2 * M_PI * 1000.0 * j / 48000.0));
    out = in;
    // ProcessBlock works in place, so the input is kept separately for the comparison.
    engine.ProcessBlock(out.data(), n, n, 1);
    // 6 dB down is a factor of about 0.501.
    const double g = std::pow(10.0, -6.0 / 20.0);
    // Starts beyond 128 so that j - 128 is a valid index. A period is 48 samples and 37 shares no
    // factor with it, so the checks move through all phases of the sine. A wrong delay would show
    // too, not just a wrong level.
    for (int j = 200; j < n; j += 37)
        ASSERT_NEAR(out[static_cast<size_t>(j)], g * in[static_cast<size_t>(j - 128)], 1e-4) << j;

    // Off: the block passes as it is.
    v->SendMessage(WM_COMMAND, 33250);
    EXPECT_EQ(gras.m_enable, 0);
    out = in;
    engine.ProcessBlock(out.data(), n, n, 1);
    // Compared exactly: switched off, the correction adds neither gain nor its 128 samples of
    // delay.
    EXPECT_EQ(out, in);
}

TEST_F(Dsp, CapsulePresetSwitchesTheCorrectionOnAndActiveKeepsItsValues) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CMicCorrectionMTG& first = engine.m_MicCorrectionMTG[0];
    ASSERT_EQ(first.m_enable, 0);
    v->SendMessage(WM_COMMAND, 33257); // "18998/5"
    EXPECT_EQ(first.m_enable, 1);
    EXPECT_DOUBLE_EQ(first.m_gain_dB, 10.7);
    EXPECT_DOUBLE_EQ(first.m_frequency, 9580.0);
    EXPECT_DOUBLE_EQ(first.m_Q, 1.7);
    // The preset item itself carries no check mark; only "Active" shows that the correction is on.
    EXPECT_EQ(Query(v, 33257).check, 0);
    EXPECT_EQ(Query(v, 33254).check, 1);
    // This command merely flips the switch. The gain stays at 10.7, so switching off does not lose
    // the chosen capsule.
    v->SendMessage(WM_COMMAND, 33254); // "Active"
    EXPECT_EQ(first.m_enable, 0);
    EXPECT_DOUBLE_EQ(first.m_gain_dB, 10.7);
    EXPECT_EQ(Query(v, 33254).check, 0);
    // The other channels keep the defaults.
    EXPECT_DOUBLE_EQ(engine.m_MicCorrectionMTG[1].m_gain_dB, 14.6);
    EXPECT_DOUBLE_EQ(engine.m_MicCorrectionMTG[1].m_frequency, 11300.0);
    EXPECT_DOUBLE_EQ(engine.m_MicCorrectionMTG[1].m_Q, 1.85);
}

TEST(DspCapsules, TableInMenuOrder) {
    int n = 0;
    const CSndView::MicCapsulePreset* p = CSndView::GetMicCapsulePresets(&n);
    ASSERT_EQ(n, 14);
    // Not in numerical order: 33257 comes after 33259, and the numbers jump from 33261 to 33289.
    // The table must therefore be searched by id and not indexed by an offset.
    const UINT order[] = {33255, 33256, 33258, 33259, 33257, 33260, 33261,
                          33289, 33290, 33291, 33292, 33293, 33294, 33295};
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(p[i].id, order[i]) << i;
    const CSndView::MicCapsulePreset* last = CSndView::FindMicCapsulePreset(33261);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last->text), "1394x/7");
    EXPECT_DOUBLE_EQ(last->gain_dB, 21.5);
    EXPECT_DOUBLE_EQ(last->frequency, 15850.0);
    EXPECT_DOUBLE_EQ(last->q, 2.907);
    // 33262 directly follows a preset but opens the first equalizer section, so a lookup that
    // accepted neighbouring numbers would take over that command.
    EXPECT_EQ(CSndView::FindMicCapsulePreset(33262), nullptr);
}

TEST(DspTonality, FFTSizeIsForcedIntoItsRange) {
    // Sizes from 16384 to 65535 pass unchanged, even when they are no power of two. Anything
    // outside falls back to 16384, also from above: 65536 does not become 65535.
    const int cases[][2] = {{8192, 16384}, {65536, 16384}, {16384, 16384}, {32768, 32768}, {65535, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::TonalityFFTSize(c[0]), c[1]) << c[0];
}

TEST_F(Dsp, TonalityOnAndOff) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Below the tonality range, so switching on must raise it to 16384.
    engine.fft_size = 8192;
    engine.m_nAverage = 1;
    engine.m_bFFTSwitch = 0; // as the time correlation leaves it
    v->SendMessage(WM_COMMAND, 32931);
    EXPECT_EQ(v->m_pSettings->tonality, 1);
    EXPECT_EQ(engine.m_bFFTSwitch, 1);
    EXPECT_EQ(engine.fft_size, 16384);
    EXPECT_EQ(engine.m_nAverage, 4);
    EXPECT_EQ(engine.m_nWindowType, 3);
    EXPECT_EQ(engine.m_nWeightType, 1);
    EXPECT_EQ(Query(v, 32931).check, 1);
    v->SendMessage(WM_COMMAND, 32931);
    EXPECT_EQ(v->m_pSettings->tonality, 0);
    // Switching off brings the average back from 4 to the 1 it had before.
    EXPECT_EQ(engine.m_nAverage, 1);
}

TEST_F(Dsp, ExternalInputDriverTwiceReturnsToTheSoundCard) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Starts from ASIO so that the second command can tell two behaviours apart: it goes to the
    // sound card and not back to the mode that was active before.
    engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
    v->SendMessage(WM_COMMAND, 32804);
    EXPECT_EQ(engine.m_nCaptureMode, CAPTURE_INPUT_DLL);
    EXPECT_EQ(Query(v, 32804).check, 1);
    v->SendMessage(WM_COMMAND, 32804);
    EXPECT_EQ(engine.m_nCaptureMode, CAPTURE_WAVE_IN);
    v->SendMessage(WM_COMMAND, 32807);
    EXPECT_EQ(engine.m_nCaptureMode, CAPTURE_ASIO_DLL);
    EXPECT_EQ(Query(v, 32807).check, 1);
    EXPECT_EQ(Query(v, 32804).check, 0);
    engine.m_nRunState = RUN_CLOSED;
}

TEST_F(Dsp, ShowMarkerWithoutMarkersShowsTheMessageAndNoDialog) {
    NewDocument(1);
    engine.m_nMarkerCount = 0;
    ViewOf(0)->SendMessage(WM_COMMAND, 32942);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "There are no Marker defined.");
    // SetUp emptied this list, so an empty list means that the command opened no dialog.
    EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(Dsp, RecorderStopsOnlyWhatItStarted) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->StopRecording(); // nothing started: nothing happens
    EXPECT_EQ(engine.m_bRecorderRunning, 0);
    EXPECT_TRUE(boxes.empty());
    for (int c = 0; c < CSoundIn::kChannels; ++c)
        engine.m_ChannelSettings.get(c).active = 0;
    // With every channel inactive the start is refused, which 0 reports together with one message.
    EXPECT_EQ(v->StartWaveRecording("never.wav"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No channel is active.");
    EXPECT_EQ(engine.m_bRecorderRunning, 0); // a recorder that did not start is not shown running
    EXPECT_EQ(Query(v, 32815).check, 0);
    // Set by hand to look like a running recorder; the mark and the stop can then be tested
    // without recording anything.
    engine.m_bRecorderRunning = 1;
    EXPECT_EQ(Query(v, 33240).check, 1);
    v->StopWaveRecording();
    EXPECT_EQ(engine.m_bRecorderRunning, 0);
}

TEST_F(Dsp, ToneSettingsShowTheInterruptionInMilliseconds) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The engine keeps seconds and the dialog shows milliseconds: 0.2 appears as 200, and the
    // typed 250 comes back as 0.25.
    engine.m_ToneAnalyzer.m_dGapTolerance = 0.2;
    CString shown;
    PushDialogScript([&](CDialog& d) {
        d.GetDlgItemText(500, shown);
        TypeDlgItemText(d, 500, "250");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32983);
    EXPECT_NEAR(std::atof(shown.GetString()), 200.0, 1e-9);
    EXPECT_DOUBLE_EQ(engine.m_ToneAnalyzer.m_dGapTolerance, 0.25);
    // The two commands act as a pair of radio items: 32981 selects mode 1 and 32982 mode 0, and
    // only the selected one is checked.
    v->SendMessage(WM_COMMAND, 32981);
    EXPECT_EQ(engine.m_ToneAnalyzer.m_nDisplayMode, 1);
    EXPECT_EQ(Query(v, 32981).check, 1);
    EXPECT_EQ(Query(v, 32982).check, 0);
    v->SendMessage(WM_COMMAND, 32982);
    EXPECT_EQ(engine.m_ToneAnalyzer.m_nDisplayMode, 0);
}

TEST(DspSpeech, SnrTextsReadBackWithADecimalComma) {
    CSTI_SNR table(7);
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"0,5", 0.5}, {"12.5", 12.5}, {"-3", -3.0}, {"abc", 0.0}, {"--", table.fill}};
    // Comma and point both work as the decimal sign, and text without a number becomes 0. "--" is
    // different: it stores the fill value, which marks an empty entry. It has to stay the last
    // case, because the check after the loop relies on entry 2 holding that value.
    for (const Case& c : cases) {
        CSndView::ParseSnrText(c.text, table, 2);
        EXPECT_DOUBLE_EQ(table.value[2], c.value) << c.text;
    }
    EXPECT_EQ(std::string(CSndView::FormatSnrText(table, 2).GetString()), "--");
    // 7.25 is exact in binary and lies halfway between two one-digit results; the expected text
    // takes the even digit, 7.2.
    table.value[3] = 7.25;
    EXPECT_EQ(std::string(CSndView::FormatSnrText(table, 3).GetString()), "7.2");
}

TEST_F(Dsp, STIWithoutImpulseResponseTakesTheMeasurementFirstThenReports) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 32822);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(16).GetString());
    // The command ends without a result, so the view must not claim to have one.
    EXPECT_FALSE(v->HasSTIResult());
}

TEST_F(Dsp, STIDisplayAndSaveWithoutAResultSayNotAvailableAndOpenNoDialog) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    bool asked = false;
    // Only records that a file dialog was requested. It refers to a local variable, so the old
    // responder is put back as soon as both commands have run.
    FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest&) {
        asked = true;
        return FileDialogAnswer{};
    });
    v->SendMessage(WM_COMMAND, 32829);
    v->SendMessage(WM_COMMAND, 32824);
    SetFileDialogResponder(old);
    EXPECT_FALSE(asked);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "STI  not available");
    EXPECT_EQ(boxes[1], "STI  not available");
}

TEST_F(Dsp, STIOfAnImpulseResponseIsComputedAndSaved) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // An exponential decay of 0.5 s reverberation time at 48 kHz.
    const int n = 48000;
    std::vector<float> ir(static_cast<size_t>(n));
    // A fixed seed gives the same noise on every run, so the computed index does not vary.
    unsigned seed = 1;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes 16 bits of the state, 0 to 65535, and maps them to -1 up to just below 1.
        const double noise = ((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
        // At 0.5 s, sample 24000, the factor is exp(-6.9), about 0.001, which is the drop of 60 dB
        // that defines reverberation time.
        ir[static_cast<size_t>(i)] = static_cast<float>(noise * std::exp(-6.9 * i / (0.5 * 48000.0)));
    }
    v->m_pIRData = ir.data();
    v->m_nIRLength = n;
    v->m_dIRSampleRate = 48000.0;
    v->SendMessage(WM_COMMAND, 32822);
    // The view was only lent the local vector, so the pointer is withdrawn before the vector goes
    // away. The result must remain available without it, as the checks and the save below need it.
    v->m_pIRData = nullptr;
    v->m_nIRLength = 0;
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(v->HasSTIResult());
    // The bounds are wide on purpose: they ask for a plausible index and not for an exact one.
    EXPECT_GT(v->GetSTIAnalyzer().result.STI, 0.4);
    EXPECT_LT(v->GetSTIAnalyzer().result.STI, 1.0);

    TempDir dir;
    FileDialogRequest seen;
    FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen = r;
        FileDialogAnswer a;
        a.ok = true;
        a.path = dir.file("sti.txt").c_str();
        return a;
    });
    v->SendMessage(WM_COMMAND, 32829);
    SetFileDialogResponder(old);
    // The name the dialog proposed, taken from the request; the path actually written is the one
    // in the answer.
    EXPECT_EQ(std::string(seen.fileName.GetString()), "sti.txt");
    EXPECT_TRUE(std::filesystem::exists(dir.file("sti.txt")));
}

TEST(DspWaterfall, SettingsChecksInOrder) {
    // The first rule broken decides the text. 200 to 100 with 5 to 0 fails on both axes and
    // reports x; -1 to 100 is in order and therefore reaches the check for negative limits. Equal
    // limits are refused as well.
    struct Case {
        double xMin, xMax, yMin, yMax;
        const char* text;
    } cases[] = {{0, 0, -100, 0, "x-axis maximum must be larger than minimum"},
                 {-1, 100, -100, 0, "x-axis limits must be not negative"},
                 {10, 100, 0, 0, "y-axis maximum must be larger than minimum"},
                 {200, 100, 5, 0, "x-axis maximum must be larger than minimum"},
                 {20, 20000, -100, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(
            std::string(CSndView::ValidateWaterfallSettings(c.xMin, c.xMax, c.yMin, c.yMax).GetString()),
            c.text);
}

TEST(DspWaterfall, LogoMustBeAJpegThatOpens) {
    TempDir dir;
    EXPECT_TRUE(CSndView::CheckWaterfallLogo(WaterfallLogoPath())); // the build puts it next to the program
    EXPECT_FALSE(CSndView::CheckWaterfallLogo(dir.file("QVX_logo.jpg").c_str()));
    {
        // Named .jpg but starting like a PNG, so the check has to look at the content. The inner
        // block closes the stream and so writes the bytes out before the file is examined.
        std::ofstream png(dir.file("not_a.jpg"), std::ios::binary);
        png << "\x89PNG\r\n";
    }
    EXPECT_FALSE(CSndView::CheckWaterfallLogo(dir.file("not_a.jpg").c_str()));
}

TEST_F(Dsp, WaterfallCommandOfAScopeViewGoesToTheSpectrumView) {
    NewDocument(2);
    CSndView* spectrum = ViewOf(0);
    CSndView* scope = ViewOf(1);
    // Takes the second view out of FFT mode, leaving view 0 as the one that can own the waterfall.
    scope->SendMessage(WM_COMMAND, 33035);
    ASSERT_NE(scope->GetViewMode(), MODE_FFT);
    ASSERT_EQ(spectrum->GetViewMode(), MODE_FFT);
    // The scope view passes the command on by posting it, so it takes effect only when Pump runs
    // the queue. Sent to the spectrum view itself, as further down, it acts at once.
    scope->SendMessage(WM_COMMAND, 32812);
    EXPECT_EQ(engine.m_bWaterfallInUse, 0); // posted, not yet run
    Pump();
    EXPECT_EQ(engine.m_bWaterfallInUse, 1);
    EXPECT_NE(spectrum->GetWaterfallWindow(), nullptr);
    EXPECT_EQ(scope->GetWaterfallWindow(), nullptr);
    // g_pAppForm follows the open waterfall window and must be null again after closing, or it
    // would point at a destroyed window.
    EXPECT_EQ(g_pAppForm, spectrum->GetWaterfallWindow());
    spectrum->SendMessage(WM_COMMAND, 32812);
    EXPECT_EQ(engine.m_bWaterfallInUse, 0);
    EXPECT_EQ(spectrum->GetWaterfallWindow(), nullptr);
    EXPECT_EQ(g_pAppForm, nullptr);
}

TEST_F(Dsp, ImpulseWaterfallWithoutAnImpulseResponseShowsText16) {
    NewDocument(1);
    ViewOf(0)->SendMessage(WM_COMMAND, 32816);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(16).GetString());
    // The refusal comes before any state is changed: neither the flag nor a window is left behind.
    EXPECT_EQ(engine.m_bImpulse3D, 0);
    EXPECT_EQ(ViewOf(0)->GetWaterfallWindow(), nullptr);
}

TEST_F(Dsp, InvalidWaterfallSettingsReopenTheDialog) {
    NewDocument(1);
    // One script for each time the dialog opens, used in the order queued. The first sets both x
    // limits (179 minimum, 185 maximum) to 0, which fails because the maximum must be larger; the
    // second answers the reopened dialog.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 179, "0");
        TypeDlgItemText(d, 185, "0");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 179, "50");
        TypeDlgItemText(d, 185, "5000");
        ClickDlgButton(d, IDOK);
    });
    ViewOf(0)->SendMessage(WM_COMMAND, 32832);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "x-axis maximum must be larger than minimum");
    EXPECT_EQ(ShownDialogs().size(), 2u);
    EXPECT_FLOAT_EQ(engine.m_WaterfallAxes.xMin, 50.0f);
    EXPECT_FLOAT_EQ(engine.m_WaterfallAxes.xMax, 5000.0f);
}

TEST_F(Dsp, ClosingTheViewTakesItsWaterfallWindowWithIt) {
    NewDocument(1);
    ViewOf(0)->SendMessage(WM_COMMAND, 32812);
    ASSERT_NE(ViewOf(0)->GetWaterfallWindow(), nullptr);
    doc->OnCloseDocument();
    // Closing ends the document's life, so the fixture must not keep its pointer. Pump then lets
    // pending messages finish before the window pointer is checked.
    doc = nullptr;
    Pump();
    EXPECT_EQ(g_pAppForm, nullptr);
    engine.m_bWaterfallInUse = 0;
}

TEST_F(Dsp, WaterfallClickSavesAPictureIntoThePictureFolder) {
    TempDir dir;
    // The folder tree is shared by the whole program, so its root is remembered here and put back
    // at the end of the test.
    const CString oldRoot = GetAppFolderTree().GetRootPath();
    GetAppFolderTree().SetRootPath(dir.path().c_str());
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 32812);
    ASSERT_NE(v->GetWaterfallWindow(), nullptr);
    const std::string folder = GetAppFolderTree().GetPath(1004).GetString();
    // The new root is an empty directory, so the picture folder has to be created before anything
    // can be saved there.
    std::filesystem::create_directories(folder);
    // A message in the private range, WM_USER + 15, sent to the view in place of a real click in
    // the waterfall window.
    v->SendMessage(0x40F, 0, 0);
    // Counts only .png files whose names begin with "3D_"; each match adds 1, so other files in
    // the folder do not matter.
    int pictures = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pictures += e.path().filename().string().rfind("3D_", 0) == 0 && e.path().extension() == ".png";
    EXPECT_EQ(pictures, 1);
    v->SendMessage(WM_COMMAND, 32812);
    GetAppFolderTree().SetRootPath(oldRoot);
}

TEST_F(Dsp, VectorscopeSettingsAreTheViewsOwn) {
    NewDocument(2);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 490); // active
        TypeDlgItemText(d, 145, "12");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32873);
    EXPECT_EQ(v->m_pSettings->vectorscope.active, 1);
    EXPECT_EQ(v->m_pSettings->vectorscope.historyDepth, 12);
    EXPECT_EQ(Query(v, 32873).check, 1);
    // Unlike the filters, this setting lives in the view, so the second window of the same
    // document stays unchecked.
    EXPECT_EQ(Query(ViewOf(1), 32873).check, 0);
}
