/*
 * Runs the sound power dialog without a screen and checks its results, refusals, files and HTML
 * reports against numbers worked out by hand. Plain tests cover the correction formulas; the
 * fixture tests drive the dialog through scripts that are queued before DoModal and play the user.
 * Message boxes and file dialogs go to responders which record the request and answer from
 * m_answers and m_file, so a test sets these before the click that needs them. One dialog object
 * lives through a whole test, and what a run leaves in it is still there in the next. Measurement
 * folders are written to disk where a test loads levels or reverberation times from a place.
 */
#include "building/sound_power_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "building/geometry_dlg.h"
#include "building/sound_power_correction.h"
#include "common/controls/room_description_dlg.h"
#include "common/decimal_comma.h"
#include "common/ini_reader.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

// The 21 third-octave bands from 50 Hz to 5 kHz used for the written measurement files. Index 0 is
// 50 Hz and index 20 is 5000 Hz.
const double kNominal[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                           630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};

// Returns the bytes unchanged, since binary mode does no newline translation and the searches for
// "\n" in the reports depend on that. A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests the style bit of the control itself, so it does not depend on the parent being on screen.
// A control that does not exist counts as not visible.
bool Visible(CWnd& d, int id) {
    CWnd* w = d.GetDlgItem(id);
    return w && (w->GetStyle() & WS_VISIBLE);
}

double PowerDB(const CSoundPowerDlg& dlg, double f) {
    return 20.0 * std::log10(dlg.m_PowerBands.getBand3Leq(f));
}

// The position dialog answers with the current position folder, as when the user presses OK.
class ScriptedPowerDlg : public CSoundPowerDlg {
protected:
    CString SelectPosition(CRoomManagerRecord* place) override { return place->GetCurrentPositionFolder(); }
};

class SoundPower : public ConfigHomeTest {
protected:
    // The base set-up comes first, then language and decimal point are fixed, because the tests
    // compare German texts literally and type and expect numbers such as "2.5" and "49.2dB".
    // Scripts and shown dialogs are global lists, so leftovers of an earlier test are dropped
    // before anything is counted.
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_GERMAN);
        GetLangString(1000015);
        g_bDecimalComma = 0;
        ClearDialogScripts();
        ClearShownDialogs();
        // Keeps the text of each box and takes the next queued answer; with an empty queue the
        // answer is OK. A test therefore queues answers just for boxes where the choice matters.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(std::string(r.text));
            return m_answers.empty() ? IDOK : Next();
        });
        // An empty m_file plays a cancelled file dialog, any other value is returned as the chosen
        // path. The same path serves for saving and loading, which lets a test write a file and
        // open it again.
        SetFileDialogResponder([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            FileDialogAnswer a;
            a.ok = !m_file.empty();
            a.path = m_file.c_str();
            return a;
        });
        // A managed place with one room, two microphone positions and one loudspeaker position.
        // Level and reverberation share this record, so a change of its position counts affects
        // both selections.
        m_place.m_bUseManager = 1;
        m_place.AddRoom("Hallraum");
        m_place.AddSection("Standard");
        m_place.m_nMicrophonePositions = 2;
        m_place.m_nLoudspeakerPositions = 1;
        m_dlg.m_pLevelWizard = &m_place;
        m_dlg.m_pReverbWizard = &m_place;
    }
    // The responders capture this fixture and must be removed before it is destroyed. A script
    // still pending means that an expected dialog never opened and its checks never ran, so that
    // is a failure as well.
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetFileDialogResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ConfigHomeTest::TearDown();
    }
    // Takes the answers first in, first out. The queue must not be empty; the message box
    // responder checks this before the call.
    int Next() {
        const int a = m_answers.front();
        m_answers.erase(m_answers.begin());
        return a;
    }
    // Runs the dialog with the script; the dialog is closed with OK afterwards.
    void Run(int subMode, const std::function<void(CDialog&)>& script) {
        // The sub mode has to be set before DoModal, because the scripts check right at their
        // start which controls it shows.
        m_dlg.m_Record.m_SubMode = subMode;
        // The script is captured by value and runs inside DoModal. A dialog opened by one of its
        // clicks needs a further script, pushed before that click, since the click returns when
        // the inner dialog has closed.
        PushDialogScript([script](CDialog& d) {
            script(d);
            ClickDlgButton(d, IDOK);
        });
        m_dlg.DoModal();
    }
    // A measured channel folder (the measurement list marks it) with a level file of flat bands.
    void WriteLevel(int channel, int m, double dB) {
        // The channel and the microphone position select the folder; the loudspeaker index is
        // fixed at 0, the one position the fixture sets up. A level of 60 dB is written as the
        // amplitude 10^(60/20) = 1000 in each of the 21 bands.
        const std::string folder = std::string(m_place.GetChannelFolder(channel, m, 0));
        fs::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the list file is
        // complete on disk before the level file follows.
        std::ofstream(folder + "/" + std::string(m_place.m_strMeasurementList)) << "x";
        std::vector<double> values;
        for (size_t i = 0; i < std::size(kNominal); i++)
            values.push_back(std::pow(10.0, dB / 20.0));
        CLevelResult r;
        r.setBand3Values(static_cast<int>(std::size(kNominal)), kNominal, values.data());
        r.save((folder + "/level_CH1.rta").c_str(), "");
    }
    // Unlike levels, reverberation times go to the folder of the position, not of a channel. The
    // time rises by 0.1 s per position, so with t20 = 1.0 position 0 gets 1.0 s and position 1
    // gets 1.1 s, which tells a mean from a single value.
    void WriteReverb(int m, double t20) {
        const std::string folder = std::string(m_place.GetPositionFolder(m, 0));
        fs::create_directories(folder);
        std::ofstream(folder + "/" + std::string(m_place.m_strMeasurementList)) << "x";
        CReverb_results r;
        r.thirdOctaveBands = static_cast<int>(std::size(kNominal));
        for (int i = 0; i < r.thirdOctaveBands; i++) {
            // Column -1 takes the centre frequency of the band and column 2 its T20.
            r.SetThirdOctaveValue(-1, i, kNominal[i]);
            r.SetThirdOctaveValue(2, i, t20 + 0.1 * m);
        }
        r.Save((folder + "/reverb_CH1.rt60").c_str(), "");
    }

    // Members are destroyed in reverse order, so the dialog goes before the place to which its two
    // wizard pointers refer. Keep m_place declared above m_dlg.
    ScopedFolderTreeRoot m_tree{m_dir};
    CRoomManagerRecord m_place;
    ScriptedPowerDlg m_dlg;
    std::vector<std::string> m_boxes;
    std::vector<int> m_answers;
    std::vector<FileDialogRequest> m_requests;
    std::string m_file;
};

} // namespace

TEST(SoundPowerCorrection, BackgroundTableByBandAndDistance) {
    struct Case {
        int subMode;
        double deltaL, f, expected;
    } cases[] = {
        {1, 12, 100, 0.28}, {1, 12, 1000, 0.28}, {1, 8, 1000, 0.46}, {1, 8, 100, 0.75},
        {1, 4, 100, 1.26},  {1, 4, 1000, 0.46},  {1, 4, 6300, 1.26}, {1, 8, 200, 0.75},
        {1, 8, 250, 0.46},  {1, 8, 5000, 0.46},  {1, 15, 100, 0.0},  {1, 30, 1000, 0.0},
        {2, 8, 1000, 0.75}, {2, 4, 1000, 1.26},  {3, 8, 1000, 0.75}, {2, 10, 1000, 0.46},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PowerBackgroundCorrection(c.deltaL, c.f, c.subMode), c.expected, 0.005)
            << "sub mode " << c.subMode << " dL " << c.deltaL << " f " << c.f;
}

TEST(SoundPowerCorrection, ReverbRoomTermAndTheCorrectedRecord) {
    // A = 10 m2, S = 10 m2, V = 100 m3 at 21 degC and 1011 hPa.
    EXPECT_NEAR(GetReverbRoomCorrection(10, 10, 100, 21, 1000, 1011), 8.20, 0.005);
    // The frequency term grows towards low bands; C1 and C2 vanish at 296 K and the reference pressure
    // only partly (C1 refers to 314 K).
    EXPECT_GT(GetReverbRoomCorrection(10, 10, 100, 21, 50, 1011),
              GetReverbRoomCorrection(10, 10, 100, 21, 1000, 1011));
    // With A = S = 1 the area term is 0 and the A/S term 4.34, and the huge volume removes the
    // frequency term. What remains is 4.34 - 6 - 0.128 = -1.788 dB.
    EXPECT_NEAR(GetReverbRoomCorrection(1, 1, 1e12, 296 - 273.15, 1000, 1013.25),
                4.34 - 6 + 5 * std::log10(296.0 / 314.0), 1e-6);

    // The signal is 0 dB in the three bands and the noise lies 12 dB below at 100 Hz and 8 dB
    // below at 1 kHz. In sub mode 1 the first band loses K1(12) = 0.28 dB, while the second is
    // held at the 10 dB limit and loses 0.46 dB.
    CLevelResult level, noise;
    const double centres[] = {100, 1000, 8000};
    const double signal[] = {1, 1, 1};
    const double background[] = {std::pow(10.0, -12 / 20.0), std::pow(10.0, -8 / 20.0), 0};
    level.setBand3Values(3, centres, signal);
    noise.setBand3Values(2, centres, background); // none at 8000 Hz
    CLevelResult out;
    CorrectPowerBackground(out, level, noise, 1);
    ASSERT_EQ(out.band3Count, 3);
    EXPECT_NEAR(20 * std::log10(out.band3Value[0]), -0.28, 0.005);
    EXPECT_NEAR(20 * std::log10(out.band3Value[1]), -0.46, 0.005);
    // A band without a noise value is passed on unchanged and not dropped; the record keeps its
    // three bands.
    EXPECT_FLOAT_EQ(out.band3Value[2], 1.0f);
}

// The lookup also accepts the exact centre 1995.26 Hz of the nominal 2 kHz band, so it cannot be a
// plain comparison with nominal values.
TEST(SoundPowerCorrection, AWeightingTableOfTheStandard) {
    struct Case {
        double f, dB;
    } cases[] = {{50, -30.2}, {100, -19.1}, {1000, 0}, {1995.26, 1.2}, {4000, 1.0}, {10000, -2.5}};
    for (const Case& c : cases) {
        // 99 is no value of the cases. A lookup that returned true without writing would be
        // noticed, even at 1 kHz where the right answer is 0.
        double dB = 99;
        EXPECT_TRUE(ThirdOctaveAWeighting(c.f, dB)) << c.f;
        EXPECT_DOUBLE_EQ(dB, c.dB) << c.f;
    }
    double dB = 0;
    // 40 Hz and 12.5 kHz are the neighbours just outside the accepted 50 Hz to 10 kHz. The caller
    // has to check the return value, as there is no weighting for them.
    EXPECT_FALSE(ThirdOctaveAWeighting(12500, dB));
    EXPECT_FALSE(ThirdOctaveAWeighting(40, dB));
}

TEST_F(SoundPower, DemoInTheReverberationRoomAndItsReport) {
    m_file = Path("power.html");
    Run(1, [](CDialog& d) {
        EXPECT_FALSE(Visible(d, IDC_POWER_SURFACE_GROUP));
        EXPECT_FALSE(Visible(d, IDC_POWER_RADIUS));
        EXPECT_FALSE(Visible(d, IDC_POWER_SURFACE_FROM_AREA));
        EXPECT_TRUE(Visible(d, IDC_POWER_REVERB));
        ClickDlgButton(d, IDC_POWER_DEMO);
        ClickDlgButton(d, IDC_POWER_EVALUATE);
    });
    // The streamed text is evaluated just when the check fails, so m_boxes[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
    EXPECT_EQ(m_dlg.m_Record.m_TXMicCounts.GetSize(), 1);
    // The demo level of 31.8 dB lies 10 dB above its noise and loses 0.46 dB. With the room term
    // of 8.20 dB for A = 0.161 * 100 / 1.61 = 10 m2 the power is 31.34 + 8.20 = 39.54 dB, the
    // number also searched for in the report.
    EXPECT_NEAR(20 * std::log10(m_dlg.m_CorrectedLevel.getBand3Leq(1000)), 31.8 - 0.46, 0.005);
    EXPECT_NEAR(PowerDB(m_dlg, 1000), 39.5, 0.05);
    EXPECT_EQ(m_dlg.m_PowerBands.band3Count, 21);
    EXPECT_EQ(m_dlg.m_CorrectedLevels.GetSize(), 3);

    // Evaluating asks once for a file, and it is a save request, not an open request.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_FALSE(m_requests[0].open);
    const std::string page = Read(m_file);
    EXPECT_NE(page.find("<TITLE>Bauakustik Schallleistung Messung im Hallraum ISO3741:2011</TITLE>"),
              std::string::npos);
    EXPECT_NE(page.find("Schallleistung  Lw breitbandig 49.2dB 49.3dB(A)"), std::string::npos);
    EXPECT_NE(page.find("RT60 breitbandig 1.61s"), std::string::npos);
    EXPECT_NE(page.find("Raumtemperatur 21.0°C"), std::string::npos);
    EXPECT_NE(page.find("Statischer Luftdruck 1011.0hPa"), std::string::npos);
    EXPECT_NE(page.find("Volumen Hallraum"), std::string::npos);
    EXPECT_NE(page.find("100.0m³"), std::string::npos);
    EXPECT_NE(page.find("Pegel einzelne Messungen nach Korrektur des Fremdgeräusches"), std::string::npos);
    EXPECT_NE(page.find("Pegel-Fremdgeräusch einzelne Messungen"), std::string::npos);
    EXPECT_EQ(page.find("Informationen zur Geometrie"), std::string::npos);
    // The last table is the sound power per band.
    const size_t power = page.rfind("Schallleistung  Lw in 1/3-Oktavbändern");
    // Stops here when the heading is missing, because the position is the start of the two
    // searches below.
    ASSERT_NE(power, std::string::npos);
    EXPECT_NE(page.find("<TD> 1000.0 </TD>\n<TD> 39.54 </TD>", power), std::string::npos);
    // The demo ends at 5 kHz, so the power table must not run on to 6300 Hz although the upper
    // limit of the dialog is higher.
    EXPECT_EQ(page.find("<TD> 6300.0 </TD>", power), std::string::npos);
}

TEST_F(SoundPower, EnvelopingSurfaceFromTheRadiusOrTheArea) {
    m_file = Path("surface.html");
    Run(2, [](CDialog& d) {
        EXPECT_TRUE(Visible(d, IDC_POWER_SURFACE_GROUP));
        EXPECT_TRUE(Visible(d, IDC_POWER_AREA));
        ClickDlgButton(d, IDC_POWER_DEMO);
        ClickDlgButton(d, IDC_POWER_EVALUATE);
    });
    EXPECT_TRUE(m_boxes.empty());
    // S = 2 pi m2, K2 = 10 lg(1 + 4 S / A) = 5.46 dB with A = 10 m2.
    EXPECT_NEAR(PowerDB(m_dlg, 1000), 31.8 - 0.46 + 10 * std::log10(2 * M_PI) - 5.457, 0.01);
    EXPECT_NEAR(PowerDB(m_dlg, 1000), 33.9, 0.05);
    std::string page = Read(m_file);
    EXPECT_NE(page.find("Abstand zur Schallquelle 1.0m Hüllfläche 6.3m² (Halbraum)"), std::string::npos);
    EXPECT_NE(
        page.find("Bauakustik Schallleistung Messung in Räumen auf einer reflektierenden Fläche ISO3744 ff."),
        std::string::npos);

    m_file = Path("area.html");
    // The second run works on the same dialog object. The area is chosen and typed before the demo
    // is loaded, which shows that the demo leaves the surface settings alone.
    Run(2, [](CDialog& d) {
        ClickDlgButton(d, IDC_POWER_SURFACE_FROM_AREA);
        TypeDlgItemText(d, IDC_POWER_AREA, "40");
        ClickDlgButton(d, IDC_POWER_DEMO);
        ClickDlgButton(d, IDC_POWER_EVALUATE);
    });
    EXPECT_EQ(m_dlg.m_SurfaceMode, 1);
    // S = 40 m2 and A = 10 m2 give 4 S / A = 16, so the level is 31.34 + 16.02 - 12.30 = 35.06 dB.
    EXPECT_NEAR(PowerDB(m_dlg, 1000), 31.8 - 0.46 + 10 * std::log10(40.0) - 10 * std::log10(1 + 16.0), 0.01);
    page = Read(m_file);
    EXPECT_NE(page.find("Hüllfläche 40.0m² (Halbraum)"), std::string::npos);
    // The distance belongs to a surface computed from the radius; with a typed area the report
    // must leave it out.
    EXPECT_EQ(page.find("Abstand zur Schallquelle"), std::string::npos);
}

TEST_F(SoundPower, HemisphereOfMachineryIsASoundPowerWithoutReverberation) {
    m_file = Path("machine.html");
    Run(3, [](CDialog& d) {
        EXPECT_FALSE(Visible(d, IDC_POWER_REVERB));
        EXPECT_FALSE(Visible(d, IDC_POWER_AREA));
        EXPECT_FALSE(Visible(d, IDC_POWER_AREA_LABEL));
        EXPECT_FALSE(Visible(d, IDC_POWER_AREA_UNIT));
        EXPECT_FALSE(Visible(d, IDC_POWER_SURFACE_FROM_AREA));
        EXPECT_TRUE(Visible(d, IDC_POWER_RADIUS));
        ClickDlgButton(d, IDC_POWER_DEMO);
        ClickDlgButton(d, IDC_POWER_EVALUATE);
    });
    EXPECT_TRUE(m_boxes.empty());
    // The hemisphere of 1 m with K2 of A = 0.161 V / 0.5 s and the background row of the enveloping
    // surface (dL 10 dB: K1(10)).
    const double A = 0.161 * 100 / 0.5, S = 2 * M_PI;
    // A is 32.2 m2 and S is 6.28 m2, so K2 = 10 lg(1.78) = 2.51 dB and the result is 31.34 + 7.98
    // - 2.51 = 36.82 dB. The 0.5 s is a fixed time here, as this sub mode offers no reverberation
    // input.
    const double expected = 31.8 - 0.46 + 10 * std::log10(S) - 10 * std::log10(1 + 4 * S / A);
    EXPECT_NEAR(PowerDB(m_dlg, 1000), expected, 0.01);
    EXPECT_GT(PowerDB(m_dlg, 1000) - 31.8, 3.0); // not the pressure level
    const std::string page = Read(m_file);
    EXPECT_NE(page.find("<TITLE>Messung der Schallleistung nach ISO6395</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("Abstand zur Schallquelle 1.0m Hüllfläche 6.3m² (Halbraum)"), std::string::npos);
    EXPECT_EQ(page.find("RT60"), std::string::npos);
}

// Each case spoils one input and expects exactly one message box and no file dialog. The dialog
// object is shared by the cases, so the case without a loaded level has to stay first, before the
// demo has filled the record.
TEST_F(SoundPower, EvaluationRefusalsInTheirOrder) {
    struct Case {
        int subMode;
        std::function<void(CSoundPowerDlg&)> prepare;
        const char* message; // nullptr: evaluated
    } cases[] = {
        {1, [](CSoundPowerDlg&) {}, "Es ist keine Pegelmessung geladen"},
        {1,
         [](CSoundPowerDlg& p) {
             p.m_Record.m_TXReverbWideband = -1;
             p.m_ReverbLoaded = 0;
         },
         "Es sind keine Nachhallzeiten  vorhanden. Bitte geben Sie die Nachhallzeiten entweder in "
         "Frequenzbändern oder breitbandig an."},
        {2,
         [](CSoundPowerDlg& p) {
             // A wideband time of 0 counts as missing, just like the -1 of the case before.
             p.m_Record.m_TXReverbWideband = 0;
             p.m_ReverbLoaded = 0;
         },
         "Es sind keine Nachhallzeiten  vorhanden. Bitte geben Sie die Nachhallzeiten entweder in "
         "Frequenzbändern oder breitbandig an."},
        {3,
         [](CSoundPowerDlg& p) {
             // Sub mode 3 is evaluated with neither bands nor a wideband time, so it must be left
             // out of the reverberation check.
             p.m_Record.m_TXReverbWideband = -1;
             p.m_Record.m_TXReverb.Clear();
             p.m_ReverbLoaded = 0;
         },
         nullptr},
        {1, [](CSoundPowerDlg& p) { p.m_FrequencyMin = 55; },
         "Pegel. : Für den Bereich ab 55.0Hz sind keine Daten vorhanden"},
        {1, [](CSoundPowerDlg& p) { p.m_FrequencyMax = 4500; },
         "Pegel. : Für den Bereich bis 4500.0Hz sind keine Daten vorhanden"},
        {1, [](CSoundPowerDlg& p) { p.m_Record.m_TXNoise.band3Count = 10; },
         "Empfangsraum / Pegel-Fremdgeräusch. : Für den Bereich bis 5000.0Hz sind keine Daten vorhanden"},
        {1,
         [](CSoundPowerDlg& p) {
             // Without a wideband time the bands have to cover the range. Cutting the 21 bands to
             // 20 removes 5000 Hz, the upper end named in the message.
             p.m_Record.m_TXReverbWideband = -1;
             p.m_Record.m_TXReverb.thirdOctaveBands = 20;
         },
         "RT60. : Für den Bereich bis 5000.0Hz sind keine Daten vorhanden"},
        // Bands without a T20 inside the range: the first one is named (the demo's bands 630 Hz and
        // 1 kHz, the 12th and 15th), also where a wideband time is given too.
        {1,
         [](CSoundPowerDlg& p) {
             p.m_Record.m_TXReverb.SetThirdOctaveValue(2, 11, -1);
             p.m_Record.m_TXReverb.SetThirdOctaveValue(2, 14, 0);
         },
         "RT60. : Für das Band 630.0Hz ist keine T20 vorhanden"},
    };
    m_file = Path("r.html");
    for (const Case& c : cases) {
        // Both lists are emptied per case, otherwise the counts below would include the boxes and
        // requests of earlier cases.
        m_boxes.clear();
        m_requests.clear();
        const bool demo =
            c.message == nullptr || std::string(c.message) != "Es ist keine Pegelmessung geladen";
        Run(c.subMode, [&](CDialog& d) {
            if (demo)
                ClickDlgButton(d, IDC_POWER_DEMO);
            // The changes are made after the demo, which would overwrite them, and before the
            // evaluation.
            c.prepare(m_dlg);
            // Copies the changed members into the controls. Without it, reading the controls back
            // during the evaluation would restore the old frequency limits.
            m_dlg.UpdateData(FALSE);
            ClickDlgButton(d, IDC_POWER_EVALUATE);
        });
        if (c.message) {
            ASSERT_EQ(m_boxes.size(), 1u) << c.message;
            EXPECT_EQ(m_boxes[0], c.message);
            EXPECT_TRUE(m_requests.empty()) << c.message;
        } else {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(m_requests.size(), 1u);
        }
        // Restores the range for the next case. A lower limit left at 55 Hz would produce its own
        // message again and hide the one expected next.
        m_dlg.m_FrequencyMin = 50;
        m_dlg.m_FrequencyMax = 10000;
    }
}

TEST_F(SoundPower, LevelsOfAllChannelsAsFurtherMeasurements) {
    // Two positions, two channels: CH2 joins without a question.
    WriteLevel(0, 0, 60);
    WriteLevel(0, 1, 66);
    WriteLevel(1, 0, 60);
    WriteLevel(1, 1, 66);
    // Called directly, without DoModal. Two positions with two channels give four levels; their
    // energy mean is 63.96 dB, whereas the plain mean of the decibels would be 63 dB.
    m_dlg.OnLevel();
    EXPECT_EQ(ShownDialogs().size(), 0u);
    EXPECT_EQ(m_dlg.m_LevelLoaded, 1);
    ASSERT_EQ(m_dlg.m_Record.m_TXLevelArray.GetSize(), 4);
    EXPECT_EQ(m_dlg.m_Record.m_TXPositionCount, 1);
    // Energy mean of 60, 60, 66, 66 dB.
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_TXLevel.getBand3Leq(1000)),
                10 * std::log10((2 * 1e6 + 2 * std::pow(10.0, 6.6)) / 4), 0.01);
}

TEST_F(SoundPower, FourChannelsAskHowManyToTake) {
    // With a single position the index in the level array equals the channel, so the entry [1]
    // checked below is the second channel with 61 dB.
    m_place.m_nMicrophonePositions = 1;
    for (int c = 0; c < 4; c++)
        WriteLevel(c, 0, 60 + c);
    ClearShownDialogs();
    // The question offers the four channels found as both default and maximum. The script answers
    // 2, and the remaining channels must then not be loaded.
    PushDialogScript([](CDialog& d) {
        auto& ask = static_cast<CCalibrationRefLevelDlg&>(d);
        EXPECT_EQ(ask.m_strCaption, "Anzahl der Kanäle");
        EXPECT_EQ(ask.m_strLabel, "Kanäle");
        EXPECT_EQ(ask.m_dMinimum, 1);
        EXPECT_EQ(ask.m_dMaximum, 4);
        EXPECT_EQ(ask.m_dValue, 4);
        TypeDlgItemText(d, 610, "2");
        ClickDlgButton(d, IDOK);
    });
    m_dlg.OnLevel();
    ASSERT_EQ(m_dlg.m_Record.m_TXLevelArray.GetSize(), 2);
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_TXLevelArray[1].getBand3Leq(500)), 61, 0.01);
}

TEST_F(SoundPower, NoiseAndReverberationOfThePlace) {
    // Noise is read from the same kind of level file. Just one of the two positions has one, and
    // the other is skipped without a message.
    WriteLevel(0, 0, 40);
    WriteReverb(0, 1.0);
    WriteReverb(1, 1.0);
    m_dlg.OnNoise();
    EXPECT_EQ(m_dlg.m_NoiseLoaded, 1);
    EXPECT_EQ(m_dlg.m_Record.m_TXNoiseArray.GetSize(), 1);
    m_dlg.OnReverb();
    EXPECT_EQ(m_dlg.m_ReverbLoaded, 1);
    ASSERT_EQ(m_dlg.m_Record.m_TXReverbArray.GetSize(), 2);
    // The mean of 1.0 s and 1.1 s.
    EXPECT_NEAR(m_dlg.m_Record.m_TXReverb.GetT20AtFrequency(1000), 1.05, 1e-5);

    // A place without positions loads nothing and says so.
    m_place.m_nMicrophonePositions = 0;
    m_place.m_nLoudspeakerPositions = 0;
    // The loaded state was 1 from the call above, so this also shows that a failed selection takes
    // it back. The message names the room of the place.
    m_dlg.OnReverb();
    EXPECT_EQ(m_dlg.m_ReverbLoaded, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("Hallraum"), std::string::npos);
}

TEST_F(SoundPower, SetFileKeepsTheSetupValuesAndLoadingAsksBeforeReplacing) {
    // Radius and area are both typed but just one is in use, and the file must hold the two of
    // them. The expected numbers differ from the default 0 given to the reader, so a missing key
    // fails the check.
    m_file = Path("power.SLW");
    Run(2, [this](CDialog& d) {
        ClickDlgButton(d, IDC_POWER_DEMO);
        TypeDlgItemText(d, IDC_POWER_FREQUENCY_MIN, "100");
        TypeDlgItemText(d, IDC_POWER_FREQUENCY_MAX, "4000");
        TypeDlgItemText(d, IDC_POWER_RADIUS, "2.5");
        TypeDlgItemText(d, IDC_POWER_AREA, "33");
        ClickDlgButton(d, IDC_POWER_SURFACE_FROM_AREA);
        ClickDlgButton(d, IDC_POWER_SAVE);
    });
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].defaultExtension, ".SLW");
    CIniReader ini(m_file.c_str());
    EXPECT_EQ(ini.ReadDouble("Setup", "Frequency min", 0), 100);
    EXPECT_EQ(ini.ReadDouble("Setup", "Frequency max", 0), 4000);
    EXPECT_EQ(ini.ReadDouble("Setup", "Radius", 0), 2.5);
    EXPECT_EQ(ini.ReadDouble("Setup", "Huellflaeche", 0), 33);
    EXPECT_EQ(ini.ReadInt("Setup", "Mode Huellflaeche", 0), 1);
    EXPECT_EQ(CBuildingAcousticsRecord::ReadMode(m_file.c_str()), 4);

    // A new dialog has no levels yet, so its first load asks nothing and takes the file just
    // saved, as m_file is unchanged. Run is not used since it works on m_dlg.
    ScriptedPowerDlg fresh;
    fresh.m_Record.m_SubMode = 2;
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_POWER_LOAD);
        EXPECT_EQ(fresh.m_LevelLoaded, 1);
        EXPECT_EQ(fresh.m_NoiseLoaded, 1);
        EXPECT_EQ(fresh.m_SurfaceMode, 1);
        CString text;
        d.GetDlgItemText(IDC_POWER_RADIUS, text);
        EXPECT_EQ(text, "2.5");
        EXPECT_EQ(fresh.m_FrequencyMax, 4000);
        // Levels present: No, No changes nothing.
        fresh.m_FrequencyMax = 1234;
        // The first No declines overwriting the levels, the second declines loading the
        // description alone. After that no file dialog may open.
        m_answers = {IDNO, IDNO};
        const size_t before = m_requests.size();
        ClickDlgButton(d, IDC_POWER_LOAD);
        EXPECT_EQ(m_requests.size(), before);
        EXPECT_EQ(fresh.m_FrequencyMax, 1234);
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[0], "Sie haben bereits Messwerte eingegeben.Möchten Sie diese überschreiben?");
        EXPECT_EQ(m_boxes[1], "Möchten Sie die nur die Angaben zur Messung laden?");
        ClickDlgButton(d, IDCANCEL);
    });
    fresh.DoModal();
    EXPECT_NEAR(20 * std::log10(fresh.m_Record.m_TXLevel.getBand3Leq(1000)), 31.8, 1e-4);
}

TEST_F(SoundPower, ValuesOutsideTheRangesAreRefused) {
    Run(2, [this](CDialog& d) {
        ClickDlgButton(d, IDC_POWER_DEMO);
        TypeDlgItemText(d, IDC_POWER_RADIUS, "150");
        // A usable path is set on purpose. Should the evaluation go on in spite of the bad radius,
        // it would be seen as a file request.
        m_file = Path("never.html");
        ClickDlgButton(d, IDC_POWER_EVALUATE);
        EXPECT_EQ(m_requests.size(), 0u);
        // The radius is made valid again before Run clicks OK, which would otherwise meet the same
        // range check and raise a second box.
        TypeDlgItemText(d, IDC_POWER_RADIUS, "1");
    });
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SoundPower, BandsAbove10kHzCountOnlyInTheLinearTotal) {
    // Enveloping surface of the area 1 m2 without absorption term (A very large): Lw = Lp.
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    // A = 0.161 * 1e12 / 1 is so large that 4 S / A vanishes, and 10 lg(1) is 0 for the area. The
    // upper limit of 20 kHz keeps the 12.5 kHz band inside the evaluated range.
    r.m_SubMode = 2;
    r.m_RXVolume = 1e12;
    r.m_TXReverbWideband = 1;
    m_dlg.m_SurfaceMode = 1;
    m_dlg.m_SurfaceArea = 1;
    m_dlg.m_FrequencyMax = 20000;
    const double centres[] = {100, 1000, 12500};
    const double levels[] = {1, 1, 1};
    r.m_TXLevel.setBand3Values(3, centres, levels);
    m_dlg.CalculateSoundPower();
    ASSERT_EQ(m_dlg.m_PowerBands.band3Count, 3);
    // Three bands of 0 dB add up to 4.77 dB. The A-weighted total takes 0 dB at 1 kHz and -19.1 dB
    // at 100 Hz, together 0.05 dB, because there is no weighting for 12.5 kHz.
    EXPECT_NEAR(20 * std::log10(m_dlg.m_PowerTotal), 10 * std::log10(3.0), 1e-6);
    EXPECT_NEAR(20 * std::log10(m_dlg.m_PowerTotalA), 10 * std::log10(1 + std::pow(10.0, -1.91)), 1e-6);
    // Without background noise nothing is corrected.
    EXPECT_EQ(m_dlg.m_CorrectedLevels.GetSize(), 0);
    EXPECT_FLOAT_EQ(m_dlg.m_CorrectedLevel.getBand3Leq(1000), 1.0f);
}

TEST_F(SoundPower, GeometryOfTheReverberationRoomAndTheRoomDescription) {
    Run(1, [this](CDialog& d) {
        // Queued before the click, because the geometry dialog runs to its end inside that click.
        // The volume shown first is the 10 of the untouched record.
        PushDialogScript([](CDialog& g) {
            CString volume;
            g.GetDlgItemText(IDC_GEOMETRY_VOLUME, volume);
            EXPECT_EQ(volume, "10");
            TypeDlgItemText(g, IDC_GEOMETRY_VOLUME, "220");
            TypeDlgItemText(g, IDC_GEOMETRY_AREA, "215");
            ClickDlgButton(g, IDOK);
        });
        ClickDlgButton(d, IDC_POWER_GEOMETRY);
        EXPECT_EQ(m_dlg.m_GeometryEntered, 1);
        // Cancelling takes back the entered state but not the values: 220 and 215 from the first
        // visit are still in the record at the end.
        PushDialogScript([](CDialog& g) { ClickDlgButton(g, IDCANCEL); });
        ClickDlgButton(d, IDC_POWER_GEOMETRY);
        EXPECT_EQ(m_dlg.m_GeometryEntered, 0);

        m_dlg.m_Record.m_Description.m_GeneralDescription = "Hallraum A";
        PushDialogScript([](CDialog& info) {
            // The cast to a reference throws when another dialog type has been opened, so the
            // checks below cannot run on the wrong object.
            auto& room = dynamic_cast<CRoomDescriptionDlg&>(info);
            EXPECT_EQ(room.m_nMode, 4);
            EXPECT_EQ(room.m_GeneralDescription, "Hallraum A");
            ClickDlgButton(info, IDOK);
        });
        ClickDlgButton(d, IDC_POWER_INFO);
    });
    EXPECT_EQ(m_dlg.m_Record.m_RXVolume, 220);
    EXPECT_EQ(m_dlg.m_Record.m_WallArea, 215);
    const std::vector<ShownDialog> shown = ShownDialogs();
    // Entry 0 is the sound power dialog itself and entry 1 the first geometry dialog, so two
    // entries are needed before indexing.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[1].templateId, IDD_GEOMETRY);
    EXPECT_EQ(shown[1].caption, "Geometrie des Hallraumes");
    EXPECT_EQ(m_dlg.m_Record.m_Description.m_GeneralDescription, "Hallraum A");
}

TEST_F(SoundPower, StateButtonsShowWhatIsLoaded) {
    Run(2, [this](CDialog& d) {
        // Red marks a missing input that the evaluation asks for. Missing noise is grey, since
        // without it the levels are simply left uncorrected.
        EXPECT_EQ(m_dlg.m_LevelButton.m_clrFace, RGB(255, 0, 0));
        EXPECT_EQ(m_dlg.m_ReverbButton.m_clrFace, RGB(255, 0, 0));
        EXPECT_EQ(m_dlg.m_NoiseButton.m_clrFace, RGB(150, 150, 150));
        CString text;
        d.GetDlgItemText(IDC_POWER_LOAD, text);
        EXPECT_EQ(text, GetLangString(1000150));
        ClickDlgButton(d, IDC_POWER_DEMO);
        for (CColorButton* b : {&m_dlg.m_LevelButton, &m_dlg.m_ReverbButton, &m_dlg.m_NoiseButton}) {
            EXPECT_EQ(b->m_clrFace, RGB(0, 255, 0));
            EXPECT_EQ(b->m_clrText, RGB(0, 0, 0));
        }
        // A selection that finds no position clears the level state.
        m_place.m_nMicrophonePositions = 0;
        m_place.m_nLoudspeakerPositions = 0;
        // The click raises a message box, which the responder answers with OK because no answer is
        // queued. The button must turn red again although the demo had made it green.
        ClickDlgButton(d, IDC_POWER_LEVEL);
        EXPECT_EQ(m_dlg.m_LevelLoaded, 0);
        EXPECT_EQ(m_dlg.m_LevelButton.m_clrFace, RGB(255, 0, 0));
    });
}

TEST_F(SoundPower, LoadingOnlyTheDescriptionKeepsTheMeasuredLevels) {
    CBuildingAcousticsRecord saved;
    saved.m_Mode = 4;
    saved.Reset();
    saved.m_Description.m_GeneralDescription = "Pumpe P3";
    // The saved record has a single band, unlike the 21 of the demo, so the band count at the end
    // tells which levels the dialog holds.
    const double centres[] = {1000};
    const double levels[] = {100};
    saved.m_TXLevel.setBand3Values(1, centres, levels);
    m_file = Path("pump.SLW");
    saved.Save(m_file.c_str());

    Run(1, [this](CDialog& d) {
        ClickDlgButton(d, IDC_POWER_DEMO);
        // No to overwriting the levels, then Yes to loading just the description. The order must
        // match that of the two questions.
        m_answers = {IDNO, IDYES};
        ClickDlgButton(d, IDC_POWER_LOAD);
    });
    EXPECT_EQ(m_dlg.m_Record.m_Description.m_GeneralDescription, "Pumpe P3");
    EXPECT_EQ(m_dlg.m_Record.m_TXLevel.band3Count, 21);
    EXPECT_EQ(m_dlg.m_LevelLoaded, 1);
}
