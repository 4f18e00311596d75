// The open-plan rating of measurement series: a line of four positions whose levels fall by 6.02 dB
// per doubling of the distance and whose STI lies on a straight line, the checks of the series, the
// signal-to-noise ratios, a level record that ends below the upper octaves, and the button colours.
#include "room_projects/din3382_series_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/controls/measurement_record.h"
#include "common/shell_functions.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

// The 21 third-octave centres of a full level record. A shorter record takes the first ones: 14
// bands end at 2000 Hz.
const double kThirds[21] = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                            1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

// The uniform modulation transfer whose STI is sti (the transmission index of every band).
double UniformMtf(double sti) {
    // The usual relation STI = (SNR + 15) / 30 solved for the ratio, which the next line turns
    // into a modulation factor. For 0.5 the ratio is 0 dB and the factor 0.5; for 0.75 it is 7.5
    // dB and about 0.85.
    const double snr = 30.0 * sti - 15.0;
    return 1.0 / (1.0 + std::pow(10.0, -snr / 10.0));
}

// Fixture that writes level and chirp positions as real files below the test's folder and loads
// them through the dialog's own fill functions. Message boxes, opened files and the file dialog
// are answered by hooks, so no window waits for a user.
class SeriesDlg : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        // Notes what would be opened instead of starting a program for it.
        SetShellOpenHook([this](const CString& target) { opened.push_back(target.GetString()); });
        SetFileDialogResponder([this](const FileDialogRequest&) {
            FileDialogAnswer a;
            // An empty reportPath acts as a cancelled file dialog, so a test that sets no path
            // gets no report.
            a.ok = !reportPath.empty();
            a.path = reportPath.c_str();
            return a;
        });
    }
    void TearDown() override {
        // The three hooks hold a pointer to this fixture and must be gone before it is destroyed.
        SetFileDialogResponder(nullptr);
        SetShellOpenHook(nullptr);
        SetMessageBoxResponder(nullptr);
        ConfigHomeTest::TearDown();
    }
    static void Distance(const std::string& folder, double r) {
        // The distance is stored in a file of its own beside the measurement; the series take
        // their positions from it.
        CMeasurementRecord m;
        m.m_dMicrophoneDistance = r;
        m.Save((folder + "/measurement.cfg").c_str(), "");
    }
    // A level position at r m: amplitudes 1/r (bands up to topBand), scaled by gain.
    std::string Level(const std::string& name, double r, double gain, int bands = 21) {
        const std::string folder = Path(name);
        fs::create_directories(folder);
        CLevelResult level;
        // Every band has the amplitude gain / r, so twice the distance halves it, which is 6.02 dB
        // less.
        std::vector<double> c(kThirds, kThirds + bands), v(static_cast<size_t>(bands), gain / r);
        level.setBand3Values(bands, c.data(), v.data());
        level.LAEQ = gain / r;
        level.save((folder + "/" + CLevelResult::getFileName(0).GetString()).c_str(), "");
        Distance(folder, r);
        return folder;
    }
    std::string Chirp(const std::string& name, double r, double sti) {
        const std::string folder = Path(name);
        fs::create_directories(folder);
        CReverb_results rev;
        rev.T20 = 0.6;
        rev.Save((folder + "/" + CReverb_results::GetFileName(0).GetString()).c_str(), "");
        CSTIResult s;
        // The uniform modulation factors go in first and Recalculate derives the STI from them;
        // saved before that, the file would not hold the wanted value.
        s.SetAllMTF(UniformMtf(sti));
        s.Recalculate(0);
        s.Save((folder + "/STI.data").c_str(), "");
        Distance(folder, r);
        return folder;
    }
    // The four positions of the line; background 40 dB below the signal.
    void Series(CDIN3382SeriesDlg& dlg, const std::vector<double>& chirpDistances = {1, 2, 4, 8},
                int backgroundCount = 4, int bands = 21) {
        // The STI values follow 0.8 - 0.05 * r: 0.75 at 1 m, 0.70 at 2 m, 0.60 at 4 m and 0.40 at
        // 8 m.
        const double d[4] = {1, 2, 4, 8}, sti[4] = {0.75, 0.70, 0.60, 0.40};
        CStringArray level, background, chirp;
        for (int i = 0; i < 4; ++i) {
            level.Add(Level("L" + std::to_string(i), d[i], 1.0, bands).c_str());
            // A count below 4 leaves the background series short. Its records keep all 21 bands
            // even when the signal's are cut.
            if (i < backgroundCount)
                background.Add(Level("B" + std::to_string(i), d[i], 0.01).c_str());
            // The chirp distances are a parameter of their own so that a test can make them
            // disagree with the level positions.
            chirp.Add(Chirp("C" + std::to_string(i), chirpDistances[static_cast<size_t>(i)], sti[i]).c_str());
        }
        // Series 1 is the speech signal and series 2 the background.
        ASSERT_EQ(dlg.fillLevelSeries(1, level), 1);
        ASSERT_EQ(dlg.fillLevelSeries(2, background), 1);
        ASSERT_EQ(dlg.fillChirpSeries(chirp), 1);
    }

    std::vector<std::string> boxes, opened;
    std::string reportPath;
};

// The loads take the section their wizard's room manager chooses: every measured position of it, with
// its microphone distance; a section without positions is named and loads nothing; a cancelled choice
// loads nothing.
TEST_F(SeriesDlg, TheLoadsTakeTheSectionTheRoomManagerChooses) {
    // Drops scripts left by an earlier test, which would otherwise answer the first dialog here.
    ClearDialogScripts();
    ScopedFolderTreeRoot tree{Path("tree")};
    CWizardLevel_settings& level = GetLevelWizardSettings();
    CWizardReverb_settings& reverb = GetRoomReverbSettings();
    CWizardLevel_settings savedLevel; // (assigned: a copy made by construction leaves the file names out)
    CWizardReverb_settings savedReverb;
    // Both records are shared by the whole program. They are kept here and put back at the end of
    // the test.
    savedLevel = level;
    savedReverb = reverb;
    level = CWizardLevel_settings(); // fresh records, whatever earlier tests left
    reverb = CWizardReverb_settings();
    CRoomManagerRecord* const places[] = {&level, &reverb};
    for (CRoomManagerRecord* place : places) {
        place->m_bUseManager = 1;
        place->AddRoom("Saal");
        place->m_nMicrophonePositions = 3;
        place->m_nLoudspeakerPositions = 1;
        fs::create_directories(place->GetSectionFolder().GetString());
        place->SaveSection(); // the positions dialog reads the section's counts
    }
    // A position holds a measurement when its folder holds the wizard's measurement list.
    auto marker = [](const CRoomManagerRecord& r) {
        // A record without a list name falls back to reverb.png, so the marker file fits either
        // wizard.
        const CString& list = r.m_strMeasurementList;
        return std::string(list.IsEmpty() ? "reverb.png" : list.GetString());
    };
    // Positions 0 and 2 are written with distances m + 1, that is 1 m and 3 m. The gap shows that
    // the load skips a position without a measurement instead of stopping there.
    for (int m : {0, 2}) { // position 1 is not measured
        const std::string folder = level.GetPositionFolder(m, 0).GetString();
        fs::create_directories(folder);
        WriteFile(folder + "/" + marker(level), "x");
        CLevelResult r;
        std::vector<double> c(kThirds, kThirds + 21), v(21, 1.0 / (m + 1));
        r.setBand3Values(21, c.data(), v.data());
        r.save((folder + "/" + CLevelResult::getFileName(0).GetString()).c_str(), "");
        Distance(folder, m + 1.0);
        const std::string chirp = reverb.GetPositionFolder(m, 0).GetString();
        fs::create_directories(chirp);
        WriteFile(chirp + "/" + marker(reverb), "x");
        CReverb_results rev;
        rev.Save((chirp + "/" + CReverb_results::GetFileName(0).GetString()).c_str(), "");
        Distance(chirp, m + 1.0);
    }
    // Queues a click for the next dialog that opens. It must be called before the load, because
    // the modal dialog runs inside that call.
    auto press = [](int button) { PushDialogScript([button](CDialog& d) { ClickDlgButton(d, button); }); };

    CDIN3382SeriesDlg dlg;
    press(IDOK);
    dlg.loadLevelSeries(1);
    EXPECT_EQ(dlg.m_bLevelLoaded, 1);
    ASSERT_EQ(dlg.m_levelFolders.GetSize(), 2);
    EXPECT_STREQ(dlg.m_levelFolders[0].GetString(), level.GetPositionFolder(0, 0).GetString());
    // The second entry is position 2: the series is packed, and its index is not the position
    // number.
    EXPECT_STREQ(dlg.m_levelFolders[1].GetString(), level.GetPositionFolder(2, 0).GetString());
    ASSERT_EQ(dlg.m_levelSeries.size(), 2u);
    EXPECT_DOUBLE_EQ(dlg.m_levelSeries[1].microphoneDistance, 3.0);
    press(IDOK);
    dlg.loadChirpSeries();
    EXPECT_EQ(dlg.m_bChirpLoaded, 1);
    ASSERT_EQ(dlg.m_chirpDistance.GetSize(), 2);
    EXPECT_DOUBLE_EQ(dlg.m_chirpDistance[1], 3.0);
    EXPECT_TRUE(boxes.empty());

    // The positions dialog refuses a section without positions; a record that has lost them by the time
    // the choice returns is named instead of loaded.
    PushDialogScript([&level](CDialog& d) {
        ClickDlgButton(d, IDOK);
        // Changed after the click on OK, so the dialog has accepted the section but the load then
        // finds no positions in the record.
        level.m_nMicrophonePositions = 0;
        level.m_nLoudspeakerPositions = 0;
    });
    dlg.loadLevelSeries(2);
    EXPECT_EQ(dlg.m_bBackgroundLoaded, 0);
    EXPECT_EQ(dlg.m_backgroundSeries.size(), 0u);
    CString expected;
    expected.Format(GetLangString(1000828), level.m_location.m_strRoomName.GetString(),
                    level.m_location.m_strSectionName.GetString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], expected.GetString());
    EXPECT_NE(boxes[0].find("'Saal'"), std::string::npos) << boxes[0];

    boxes.clear();
    press(IDCANCEL);
    dlg.loadChirpSeries();
    // The cancelled load clears the loaded flag, although the distances of the earlier load are
    // still there.
    EXPECT_EQ(dlg.m_bChirpLoaded, 0);
    EXPECT_EQ(dlg.m_chirpDistance.GetSize(), 2); // nothing read again
    EXPECT_TRUE(boxes.empty());
    // Every queued script was used, so as many dialogs opened as expected.
    EXPECT_EQ(PendingDialogScripts(), 0u);
    level = savedLevel;
    reverb = savedReverb;
}

TEST_F(SeriesDlg, ALineOfFourPositionsGivesItsSpeechLevelsAndDistances) {
    reportPath = Path("out/report.html");
    fs::create_directories(Path("out"));
    CDIN3382SeriesDlg dlg;
    Series(dlg);
    dlg.OnEvaluate();
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    ASSERT_EQ(dlg.m_lines.size(), 1u);
    const COpenPlanLine& line = *dlg.m_lines[0];
    const CDoubleArray& speech = line.m_Series[6];
    ASSERT_EQ(speech.GetSize(), 4);
    // Each doubling of the distance takes off 6.02 dB; over the three steps the rounding to 6.0
    // stays within the tolerance of 0.1.
    const double expected[4] = {57.4, 51.4, 45.4, 39.4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(speech[i], expected[i], 0.1) << i;
    // The level at 4 m is that of the third position, so it can be compared with 45.4 directly.
    EXPECT_NEAR(line.m_Lp4m, 45.4, 0.1);
    EXPECT_NEAR(line.m_D2S, 6.0, 0.1);
    EXPECT_NEAR(line.m_rD, 6.0, 0.05);
    EXPECT_NEAR(line.m_rP, 12.0, 0.05);
    // Noise 40 dB below the signal lowers a modulation factor by about 1 part in 10000, so the STI
    // with background must stay practically the same.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(dlg.m_stiSeries[static_cast<size_t>(i)].STI_withSNR, dlg.m_stiSeries[static_cast<size_t>(i)].STI,
                    0.001);
    // The amplitudes 1 and 0.01 give 20 * log10(100) = 40 dB.
    EXPECT_NEAR(dlg.m_stiSeries[0].snr[3], 40.0, 1e-6);

    const std::string page = ReadFile(reportPath);
    for (const char* text : {"Linie 1", "Ablenkungsabstand rD (m)", "6.00", "Vertraulichkeitsabstand rP (m)",
                             "Pegel in 4m LAP4m (dB)", "Abklingrate DL2S (dB)", "Messpunkt 4 (8.0m)",
                             "DIN3382_3_level_line1.png", "DIN3382_3_STI_line1.png", "Lp,A,S,n [dB]",
                             "STI (gemessen ohne Hintergrund)", "SNR [dB]"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], reportPath);
}

TEST_F(SeriesDlg, TheChecksStopTheEvaluationWithTheirMessages) {
    // One series per case: the chirp distances, the number of background positions, the first
    // level distance and the expected message. A null message means that the checks must pass.
    struct Case {
        std::vector<double> chirp;
        int background;
        double first;
        const char* message;
    } cases[] = {
        {{1, 2, 4, 8}, 3, 1.0,
         "Die Messung f\xC3\xBCr das Hintergrundger\xC3\xA4usch enth\xC3\xA4lt eine abweichende Anzahl von Messpunkten"},
        {{1, 2, 4, 8.000001}, 4, 1.0, "Die Messung f\xC3\xBCr STI enth\xC3\xA4lt abweichende Messpositionen"},
        {{0.9, 2, 4, 8}, 4, 0.9, "Die erste Messposition muss bei 1m sein"},
        {{0.91, 2, 4, 8}, 4, 0.91, nullptr},
        {{1.1, 2, 4, 8}, 4, 1.1, nullptr},
    };
    // The limits of the checks: a difference of one micrometre between chirp and level positions
    // is refused. For the first position 0.9 m is refused, while 0.91 m and 1.1 m pass.
    for (const Case& c : cases) {
        boxes.clear();
        CDIN3382SeriesDlg dlg;
        Series(dlg, c.chirp, c.background);
        // The first position of every series at the case's distance.
        for (CLevelResult* r : {&dlg.m_levelSeries[0], &dlg.m_backgroundSeries[0]})
            r->microphoneDistance = c.first;
        // reportPath is empty in this test, so a case that passes the checks meets a cancelled
        // file dialog.
        dlg.OnEvaluate();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.message;
            EXPECT_EQ(boxes[0], c.message);
            EXPECT_TRUE(opened.empty());
        } else {
            EXPECT_TRUE(boxes.empty()) << c.first << ": " << (boxes.empty() ? "" : boxes[0]);
        }
    }
}

TEST_F(SeriesDlg, MissingSeriesAreNamed) {
    CDIN3382SeriesDlg dlg;
    dlg.OnEvaluate();
    // All three series are missing, but just the first one is named: the evaluation stops at its
    // first failed check.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Es ist keine Pegelmessung mit dem Sprachsignal (pink noise) geladen");
}

// A field out of its range has the standard data-exchange message, and the evaluation goes on.
TEST_F(SeriesDlg, AFieldOutOfRangeIsReportedAndTheEvaluationGoesOn) {
    ClearDialogScripts();
    CDIN3382SeriesDlg dlg;
    PushDialogScript([](CDialog& d) {
        // 200 lies outside the field's range of -40 to 100.
        d.SetDlgItemText(IDC_SERIES_TEMPERATURE, "200");
        ClickDlgButton(d, IDC_SERIES_EVALUATE);
        // Closes the dialog; without this click DoModal would not return.
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    // The order shows that the evaluation still ran: first the message about the field, then the
    // one about the missing series.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Please enter a number between -40 and 100.");
    EXPECT_EQ(boxes[1], "Es ist keine Pegelmessung mit dem Sprachsignal (pink noise) geladen");
    EXPECT_EQ(PendingDialogScripts(), 0u);
}

TEST_F(SeriesDlg, EqualSignalAndBackgroundGiveZeroSnr) {
    CDIN3382SeriesDlg dlg;
    CStringArray level, chirp;
    level.Add(Level("L", 1.0, 1.0).c_str());
    chirp.Add(Chirp("C", 1.0, 0.7).c_str());
    dlg.fillLevelSeries(1, level);
    // The same folder serves as signal and background, so every ratio is 20 * log10(1) = 0 dB.
    dlg.fillLevelSeries(2, level);
    dlg.fillChirpSeries(chirp);
    // Called directly, without the checks of OnEvaluate, since one position is enough for the
    // ratios.
    dlg.computeSTIWithBackground();
    for (int k = 0; k < 7; ++k)
        EXPECT_DOUBLE_EQ(dlg.m_stiSeries[0].snr[k], 0.0);
}

TEST_F(SeriesDlg, ALevelRecordEndingAt2000HzIsNotReadPastItsBands) {
    reportPath = Path("short.html");
    CDIN3382SeriesDlg dlg;
    Series(dlg, {1, 2, 4, 8}, 4, 14); // 100 .. 2000 Hz
    dlg.OnEvaluate();
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    // The octaves above 2000 Hz have no signal energy; those below are as before.
    EXPECT_EQ(dlg.m_stiSeries[0].signal[5], 0.0);
    EXPECT_EQ(dlg.m_stiSeries[0].signal[6], 0.0);
    // The octave around 1000 Hz adds the energies of 800, 1000 and 1250 Hz, each with amplitude 1
    // at 1 m: sqrt(1 + 1 + 1). The 2000 Hz octave has lost its 2500 Hz third and is not checked.
    EXPECT_NEAR(dlg.m_stiSeries[0].signal[3], std::sqrt(3.0), 1e-6);
}

TEST_F(SeriesDlg, ButtonColoursFollowTheLoadedFlags) {
    CDIN3382SeriesDlg dlg;
    // The dialog is created without being run, so the colours set at its start can be read from
    // the button members.
    ASSERT_TRUE(dlg.Create(IDD_DIN3382_SERIES));
    // Red marks the level and chirp series, still to be loaded, while the background starts grey.
    EXPECT_EQ(dlg.m_levelButton.m_clrFace, RGB(255, 0, 0));
    EXPECT_EQ(dlg.m_backgroundButton.m_clrFace, RGB(150, 150, 150));
    EXPECT_EQ(dlg.m_chirpButton.m_clrFace, RGB(255, 0, 0));
    // Setting the flags changes no colour by itself; updateButtonColours has to be called after
    // it.
    dlg.m_bLevelLoaded = dlg.m_bBackgroundLoaded = dlg.m_bChirpLoaded = 1;
    dlg.updateButtonColours();
    for (CColorButton* b : {&dlg.m_levelButton, &dlg.m_backgroundButton, &dlg.m_chirpButton})
        EXPECT_EQ(b->m_clrFace, RGB(0, 255, 0));
    dlg.DestroyWindow();
}

TEST_F(SeriesDlg, DemoLinesDifferInTheirSTIAndCloseClearsThem) {
    reportPath = Path("demo.html");
    CDIN3382SeriesDlg dlg;
    // The demo fills the dialog without any files, so the evaluation can run without the fill
    // functions.
    dlg.makeDemo(1);
    ASSERT_EQ(dlg.m_lines.size(), 1u);
    EXPECT_EQ(dlg.m_lines[0]->m_STI.GetSize(), 9);
    dlg.OnEvaluate();
    EXPECT_TRUE(boxes.empty());
    // Copied now because the second demo and its evaluation replace the line.
    const double rD1 = dlg.m_lines[0]->m_rD;
    dlg.makeDemo(2);
    dlg.OnEvaluate();
    // The STI of the second demo falls to the distraction threshold at a shorter distance than
    // that of the first.
    EXPECT_LT(dlg.m_lines[0]->m_rD, rD1);
    // Clears the evaluated lines as well as the STI values they were made from, so nothing of the
    // demo remains for a later evaluation.
    dlg.clearAll();
    EXPECT_TRUE(dlg.m_lines.empty());
    EXPECT_EQ(dlg.m_stiValue.GetSize(), 0);
}

} // namespace
