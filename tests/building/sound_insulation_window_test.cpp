// The sound insulation dialog on screen, driven by script: what it shows by mode, its checks before an
// evaluation, the geometry rules, sets and the demo evaluated into a page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "building/geometry_dlg.h"
#include "building/sound_insulation_dlg.h"
#include "common/controls/room_description_dlg.h"
#include "common/decimal_comma.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/edit.h"
#include "platform/system/message_box.h"
#include "room/spectrum_dlg.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a search in a page that was not written
// fails rather than crashes.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the control's own style bit, which does not depend on the windows around it. A control
// that does not exist counts as hidden.
bool Visible(CWnd& d, int id) {
    CWnd* w = d.GetDlgItem(id);
    return w && (w->GetStyle() & WS_VISIBLE);
}

std::vector<std::string> Items(CWnd& d, int id) {
    std::vector<std::string> items;
    // The cast is unchecked, so the id must belong to a combo box. A missing control gives an
    // empty list.
    auto* list = static_cast<CComboBox*>(d.GetDlgItem(id));
    for (int i = 0; list && i < list->GetCount(); i++) {
        CString text;
        list->GetLBText(i, text);
        items.push_back(std::string(text));
    }
    return items;
}

// Gives the record the same level in the bands between the two limits, both included. 50 to 5000
// Hz makes 21 bands and 100 to 3150 Hz makes 16. The level is stored as an amplitude, 10^(dB/20).
void SetFlat(CLevelResult& record, double fLow, double fHigh, double dB) {
    const double centres[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                              630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
    std::vector<double> f, a;
    for (double c : centres)
        if (c >= fLow && c <= fHigh) {
            f.push_back(c);
            a.push_back(std::pow(10.0, dB / 20));
        }
    record.setBand3Values(static_cast<int>(f.size()), f.data(), a.data());
}

// Drives the real dialog through queued scripts, each of which handles one dialog as it opens.
// Message boxes and file dialogs are answered by responders, whose answers come from m_answers and
// m_file and whose requests are recorded for the tests to check.
class SoundInsulationWindow : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_GERMAN);
        // The decimal sign is a global setting. It is fixed here because the scripts type and
        // compare numbers written with a point.
        g_bDecimalComma = 0;
        // Scripts and the list of shown dialogs outlive a test, so leftovers of an earlier one
        // would otherwise be played to the wrong dialog.
        ClearDialogScripts();
        ClearShownDialogs();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(std::string(r.text));
            // Answers are used up from the front, one for each box. Once they run out a box gets
            // OK, so tests that expect plain messages need not queue anything.
            if (m_answers.empty())
                return IDOK;
            const int a = m_answers.front();
            m_answers.erase(m_answers.begin());
            return a;
        });
        SetFileDialogResponder([this](const FileDialogRequest& r) {
            m_fileRequests.push_back(std::string(r.defaultExtension));
            FileDialogAnswer a;
            // An empty m_file means that the user cancels the file dialog. Otherwise the same path
            // is returned for opening and for saving.
            a.ok = !m_file.empty();
            a.path = m_file.c_str();
            return a;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetFileDialogResponder(nullptr);
        // A script left over means that a dialog the test counted on did not open.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    // Runs the dialog in the mode with the script, then closes it with Cancel.
    void Run(int mode, int subMode, const std::function<void(CDialog&)>& script) {
        m_dlg.m_Record.m_Mode = mode;
        m_dlg.m_Record.m_SubMode = subMode;
        // The script has to be queued before DoModal, which returns once the dialog has closed. A
        // script that opens a further dialog must likewise queue that dialog's script before the
        // click.
        PushDialogScript([script](CDialog& d) {
            script(d);
            ClickDlgButton(d, IDCANCEL);
        });
        m_dlg.DoModal();
    }
    CSoundInsulationDlg m_dlg;
    std::vector<std::string> m_boxes;
    std::vector<int> m_answers;
    std::vector<std::string> m_fileRequests;
    std::string m_file;
};

} // namespace

TEST_F(SoundInsulationWindow, ControlsByMode) {
    Run(2, 0, [](CDialog& d) {
        EXPECT_FALSE(Visible(d, IDC_INSULATION_SOURCE_LEVEL));
        EXPECT_FALSE(Visible(d, IDC_INSULATION_EDIT_SOURCE));
        EXPECT_TRUE(Visible(d, IDC_INSULATION_IMPACT_PICTURE));
        EXPECT_TRUE(Visible(d, IDC_INSULATION_STANDARD));
        EXPECT_EQ(Items(d, IDC_INSULATION_STANDARD), (std::vector<std::string>{"ISO 140-7", "ISO 16283-2"}));
        EXPECT_FALSE(Visible(d, IDC_INSULATION_QUANTITY));
    });
    m_dlg.m_Record.m_Mode = 1;
    // Controls and record carry over from one Run to the next because m_dlg is a member, so Reset
    // brings back the defaults, among them the second standard as the selected one.
    m_dlg.Reset();
    Run(1, 0, [](CDialog& d) {
        EXPECT_TRUE(Visible(d, IDC_INSULATION_SOURCE_LEVEL));
        EXPECT_FALSE(Visible(d, IDC_INSULATION_IMPACT_PICTURE));
        EXPECT_EQ(Items(d, IDC_INSULATION_STANDARD), (std::vector<std::string>{"ISO 140-4", "ISO 16283-1"}));
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_INSULATION_STANDARD))->GetCurSel(), 1);
        EXPECT_EQ(Items(d, IDC_INSULATION_QUANTITY), (std::vector<std::string>{"R'", "D", "Dn", "DnT"}));
        CString caption;
        d.GetWindowText(caption);
        EXPECT_STREQ(caption, "Bauakustik");
        CString evaluate;
        d.GetDlgItemText(IDC_INSULATION_EVALUATE, evaluate);
        EXPECT_STREQ(evaluate, "berechnen");
    });
    // Window and element modes fix the laboratory geometry.
    m_dlg.Reset();
    // The empty script is enough: opening the dialog in this mode and cancelling it already puts
    // the fixed area and volume into the record.
    Run(1, 1, [](CDialog&) {});
    EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_WallArea, 1.875);
    EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_RXVolume, 58.2);
    m_dlg.Reset();
    Run(1, 6, [](CDialog& d) {
        // A laboratory element has a single standard, and its first quantity is R without the
        // apostrophe of the field value R'.
        EXPECT_EQ(Items(d, IDC_INSULATION_STANDARD), (std::vector<std::string>{"ISO 10140-2"}));
        EXPECT_EQ(Items(d, IDC_INSULATION_QUANTITY)[0], "R");
    });
}

TEST_F(SoundInsulationWindow, EvaluationChecksInTheirOrder) {
    m_file = Path("Bericht.html");
    // Impact mode without a receiving level.
    Run(2, 0, [](CDialog& d) { ClickDlgButton(d, IDC_INSULATION_EVALUATE); });
    // Comparing the whole list also shows that there was exactly one box. Nothing at all is loaded
    // here, so the evaluation stops at the receiving level and does not go on to complain about
    // the reverberation.
    ASSERT_EQ(m_boxes, std::vector<std::string>{"Es ist kein Pegel für den Empfangsraum geladen"});
    // Airborne: the source room first, then the positions per room, then the reverberation.
    struct Case {
        // Each row breaks one condition and meets the others. The wide-band time is 0 in all of
        // them, so that the last row has neither kind of reverberation time.
        int tx, rx, reverb, txPositions, rxPositions;
        double wideband;
        const char* box;
    } cases[] = {
        {0, 1, 1, 1, 1, 0, "Es ist kein Pegel für den Senderaum geladen"},
        {1, 1, 1, 3, 2, 0, "Die Anzahl der Schallquellen für Sende und Empfangsraum ist nicht identisch."},
        {1, 0, 1, 1, 1, 0, "Es ist kein Pegel für den Empfangsraum geladen"},
        {1, 1, 0, 1, 1, 0,
         "Es sind keine Nachhallzeiten  vorhanden. Bitte geben Sie die Nachhallzeiten entweder in "
         "Frequenzbändern oder breitbandig an."},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_dlg.Reset();
        // The flags are set by hand while the record holds no levels. That is enough, as these
        // checks must end the evaluation before levels are used.
        m_dlg.m_TXLoaded = c.tx;
        m_dlg.m_RXLoaded = c.rx;
        m_dlg.m_ReverbLoaded = c.reverb;
        m_dlg.m_Record.m_TXPositionCount = c.txPositions;
        m_dlg.m_Record.m_RXPositionCount = c.rxPositions;
        m_dlg.m_Record.m_RXReverbWideband = c.wideband;
        Run(1, 0, [](CDialog& d) { ClickDlgButton(d, IDC_INSULATION_EVALUATE); });
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
    }
    // The file dialog belongs after the checks: no refused evaluation may ask for a name or leave
    // a page behind.
    EXPECT_TRUE(m_fileRequests.empty());
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SoundInsulationWindow, RangeWithoutDataIsNotEvaluated) {
    m_file = Path("Bericht.html");
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    SetFlat(r.m_TXLevel, 50, 5000, 90);
    // The receiving level starts at 100 Hz, so 50, 63 and 80 Hz are missing for the extended range
    // although the source level has them.
    SetFlat(r.m_RXLevel, 100, 5000, 40);
    r.m_RXReverbWideband = 0.8;
    m_dlg.m_TXLoaded = m_dlg.m_RXLoaded = 1;
    r.m_UsePositions = 0;
    Run(1, 0, [](CDialog& d) {
        ClickDlgButton(d, IDC_INSULATION_RANGE_50_5000);
        ClickDlgButton(d, IDC_INSULATION_EVALUATE);
    });
    EXPECT_EQ(m_boxes,
              std::vector<std::string>{"Empfangsraum / Pegel. : Für den Bereich ab 50.0Hz sind keine Daten vorhanden"});
    // The refusal does not put the chosen range back, which is why the second run has to click the
    // standard range itself.
    EXPECT_EQ(r.m_FrequencyRangeMode, 1);
    EXPECT_TRUE(m_fileRequests.empty());
    // A wideband reverberation time stands for the missing bands; the standard range then evaluates.
    m_boxes.clear();
    Run(1, 0, [](CDialog& d) {
        ClickDlgButton(d, IDC_INSULATION_RANGE_STANDARD);
        ClickDlgButton(d, IDC_INSULATION_EVALUATE);
    });
    EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
    EXPECT_TRUE(fs::exists(Path("Bericht.html")));
    // An evaluation also saves the set beside the page, under the same name with the extension
    // D140.
    EXPECT_TRUE(fs::exists(Path("Bericht.D140")));
}

TEST_F(SoundInsulationWindow, GeometryAreaRules) {
    struct Case {
        int subMode;
        double area, volume;
        // For a partition below 10 m² the area used is the larger of S and V / 7.5. With 50 m³
        // that is 6.7, so 8 m² stays; with 90 m³ it is 12 m². The record keeps the typed 8 m² in
        // both cases, and the corrected value shows in the message alone.
        double keptArea;
        const char* box; // "" for none
    } cases[] = {
        {0, 8, 50, 8, "Die Fläche beträgt weniger als 10m². Gemäß ISO 140-4:1998 Abschnitt 3.5 wird mit der "
                      "korrigierten Fläche 8.0m² ausgewertet."},
        {0, 8, 90, 8, "Die Fläche beträgt weniger als 10m². Gemäß ISO 140-4:1998 Abschnitt 3.5 wird mit der "
                      "korrigierten Fläche 12.0m² ausgewertet."},
        {0, 12, 50, 12, ""},
        {1, 8, 50, 1.875, ""},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_dlg.Reset();
        Run(1, c.subMode, [&](CDialog& d) {
            // Queued from within the outer script, before the click that opens the geometry
            // dialog. The captures by reference are sound because both scripts finish before Run
            // returns.
            PushDialogScript([&](CDialog& g) {
                // The cast to a reference throws if some other dialog took this script.
                auto& geometry = dynamic_cast<CGeometryDlg&>(g);
                if (c.subMode == 1) {
                    EXPECT_DOUBLE_EQ(geometry.m_Area, 1.875);
                }
                TypeDlgItemText(g, IDC_GEOMETRY_AREA, std::to_string(c.area).c_str());
                TypeDlgItemText(g, IDC_GEOMETRY_VOLUME, std::to_string(c.volume).c_str());
                ClickDlgButton(g, IDOK);
            });
            ClickDlgButton(d, IDC_INSULATION_GEOMETRY);
        });
        // In window mode the typed 8 m² is dropped in favour of 1.875 m², while the typed volume
        // is still taken over.
        EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_WallArea, c.keptArea) << c.area;
        EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_RXVolume, c.volume);
        EXPECT_EQ(m_dlg.m_GeometrySet, 1);
        if (*c.box) {
            EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
        } else {
            EXPECT_TRUE(m_boxes.empty());
        }
    }
    // Cancel keeps the record as it was.
    const double area = m_dlg.m_Record.m_WallArea;
    Run(1, 0, [](CDialog& d) {
        PushDialogScript([](CDialog& g) { ClickDlgButton(g, IDCANCEL); });
        ClickDlgButton(d, IDC_INSULATION_GEOMETRY);
    });
    EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_WallArea, area);
    // The loop ended with the flag at 1, so the 0 shows that a cancelled geometry dialog takes it
    // back.
    EXPECT_EQ(m_dlg.m_GeometrySet, 0);
}

TEST_F(SoundInsulationWindow, DemoEvaluatesToTheExampleRatings) {
    struct Case {
        int mode;
        const char* line;
    } cases[] = {
        {1, "Bewertung nach ISO 717-1  R'w (C;Ctr): 54 (-1;-5)dB"},
        {2, "L'n,w (C1): 75 (-10)dB"},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_dlg.Reset();
        m_file = Path("Demo" + std::to_string(c.mode) + ".html");
        Run(c.mode, 0, [](CDialog& d) {
            ClickDlgButton(d, IDC_INSULATION_DEMO);
            ClickDlgButton(d, IDC_INSULATION_EVALUATE);
        });
        EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
        // The four flags are 0 or 1, so a sum of 4 means that the demo fills everything, in impact
        // mode the source level too.
        EXPECT_EQ(m_dlg.m_TXLoaded + m_dlg.m_RXLoaded + m_dlg.m_NoiseLoaded + m_dlg.m_ReverbLoaded, 4);
        EXPECT_NE(Read(m_file).find(c.line), std::string::npos) << c.mode;
        EXPECT_TRUE(fs::exists(Path("Demo" + std::to_string(c.mode) + ".D140")));
    }
    // The extended range demo: A = 10 m2 from the band T20 of the smaller room.
    m_dlg.m_Record.m_Mode = 1;
    m_dlg.Reset();
    Run(1, 0, [](CDialog& d) {
        // The range has to be chosen before the demo data is loaded, since it decides whether the
        // demo fills 16 or 21 bands.
        ClickDlgButton(d, IDC_INSULATION_RANGE_50_5000);
        ClickDlgButton(d, IDC_INSULATION_DEMO);
    });
    EXPECT_EQ(m_dlg.m_Record.m_TXLevel.band3Count, 21);
    // A wide-band time of -1 stands for none, so the times by band are used.
    EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_RXReverbWideband, -1);
    // Sabine's formula solved for the time, T = 0.161 * V / A. With V = 37.6 m³ and A = 10 m² that
    // is about 0.605 s.
    EXPECT_NEAR(m_dlg.m_Record.m_RXReverb.GetValueAtFrequency(2, 1000), 0.161 * 37.6 / 10, 1e-6);
}

TEST_F(SoundInsulationWindow, LoadAsksBeforeReplacingAndSaveWritesTheSet) {
    m_dlg.m_Record.m_Mode = 1;
    m_dlg.LoadDemoData();
    m_dlg.m_Record.m_Comment = "Wand Nord";
    m_file = Path("Wand.D140");
    m_dlg.OnSave();
    ASSERT_TRUE(fs::exists(m_file));

    CSoundInsulationDlg other;
    // A level of its own makes the dialog ask before it loads. The 40 dB also serve as a marker
    // for whether the levels were replaced.
    SetFlat(other.m_Record.m_RXLevel, 100, 3150, 40);
    other.m_Record.m_Comment = "eigene";
    // No, then No: nothing is read.
    m_answers = {IDNO, IDNO};
    // The first question concerns the whole set, and No leads to a second one about the
    // description alone. Two boxes are therefore expected, and the file stays unused.
    other.OnLoad();
    EXPECT_STREQ(other.m_Record.m_Comment, "eigene");
    EXPECT_EQ(m_boxes.size(), 2u);
    // No, then Yes: the description only.
    m_answers = {IDNO, IDYES};
    other.OnLoad();
    EXPECT_EQ(other.m_TXLoaded, 0);
    // The level is still the marker of 40 dB, so taking over the description has left the
    // measurements alone.
    EXPECT_NEAR(20 * std::log10(other.m_Record.m_RXLevel.getBand3Leq(1000)), 40, 1e-3);
    // Yes: the whole set, and the flags of what it holds.
    m_answers = {IDYES};
    other.OnLoad();
    EXPECT_STREQ(other.m_Record.m_Comment, "Wand Nord");
    EXPECT_EQ(other.m_TXLoaded, 1);
    EXPECT_EQ(other.m_RXLoaded, 1);
    EXPECT_EQ(other.m_ReverbLoaded, 1);
    // The demo level at 1000 Hz is 0 dB, an amplitude of 1, which cannot be mistaken for the 40 dB
    // that were there before.
    EXPECT_NEAR(20 * std::log10(other.m_Record.m_RXLevel.getBand3Leq(1000)), 0, 1e-3);
    // A cancelled file dialog changes nothing.
    m_file.clear();
    CSoundInsulationDlg empty;
    empty.OnLoad();
    EXPECT_EQ(empty.m_Record.m_RXLevel.band3Count, 0);
}

TEST_F(SoundInsulationWindow, WidebandReverberationAndMeterImport) {
    Run(1, 0, [](CDialog& d) {
        PushDialogScript([](CDialog& ask) {
            CString caption;
            ask.GetWindowText(caption);
            EXPECT_STREQ(caption, "Nachhallzeit breitbandig");
            // The time is typed as text into the edit field 610 of the small input dialog and must
            // arrive in the record as the number 1.6.
            TypeDlgItemText(ask, 610, "1.6");
            ClickDlgButton(ask, IDOK);
        });
        ClickDlgButton(d, IDC_INSULATION_WIDEBAND);
        ClickDlgButton(d, IDC_INSULATION_IMPORT);
    });
    EXPECT_DOUBLE_EQ(m_dlg.m_Record.m_RXReverbWideband, 1.6);
    ASSERT_EQ(m_boxes.size(), 1u);
    // The import looks for a fixed file name, which does not exist in this test's folders. The
    // message is compared in two pieces because the path between them differs from run to run.
    EXPECT_EQ(m_boxes[0].rfind("Datei nicht gefunden\n'", 0), 0u) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find("Bauakustik.xml'\n\nPlease use the Svantek import tool"), std::string::npos);
}

TEST_F(SoundInsulationWindow, PictureButtonsShowTheirPictures) {
    struct Case {
        int id;
        int width, height;
    } cases[] = {
        {IDC_INSULATION_EDIT_SOURCE, 29, 27},      {IDC_INSULATION_EDIT_RECEIVING, 29, 27},
        {IDC_INSULATION_EDIT_NOISE, 29, 27},       {IDC_INSULATION_EDIT_REVERB, 29, 27},
        {IDC_INSULATION_PARTITION_PICTURE, 58, 237}, {IDC_INSULATION_IMPACT_PICTURE, 191, 76},
    };
    // Impact mode hides the source level button, but its picture is checked all the same: the
    // pictures are set whether or not the control shows.
    Run(2, 0, [&](CDialog& d) {
        for (const Case& c : cases) {
            // BM_GETIMAGE hands out the bitmap the control is using, so it is just measured here
            // and must not be deleted.
            const auto image = reinterpret_cast<HGDIOBJ>(d.GetDlgItem(c.id)->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
            // A failed ASSERT leaves this script alone. The wrapper in Run still clicks Cancel
            // afterwards, so the dialog cannot hang.
            ASSERT_NE(image, nullptr) << c.id;
            BITMAP bm{};
            ASSERT_NE(::GetObject(image, sizeof(bm), &bm), 0);
            EXPECT_EQ(bm.bmWidth, c.width) << c.id;
            EXPECT_EQ(bm.bmHeight, c.height) << c.id;
        }
    });
}

TEST_F(SoundInsulationWindow, SpectrumOfOnePositionAndMicrophone) {
    // Two source positions with two microphones each; the levels of the four measurements 60 ... 63 dB.
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.m_TXPositionCount = 2;
    r.m_TXMicCounts.Add(2);
    r.m_TXMicCounts.Add(2);
    r.m_TXLevelArray.SetSize(4);
    for (int i = 0; i < 4; i++)
        SetFlat(r.m_TXLevelArray[i], 100, 3150, 60 + i);
    SetFlat(r.m_TXLevel, 100, 3150, 70);
    std::vector<std::string> asked;
    // Queues one answer to a number prompt and notes the prompt's caption. The value is kept as a
    // pointer, which holds for the string literals passed here.
    auto answer = [&asked](const char* value) {
        PushDialogScript([&asked, value](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            asked.push_back(std::string(caption));
            TypeDlgItemText(d, 610, value);
            ClickDlgButton(d, IDOK);
        });
    };
    std::string title;
    // Scripts are played in the order they are queued: the source position, then the microphone,
    // then the spectrum itself.
    answer("2");
    answer("2");
    PushDialogScript([&title](CDialog& d) {
        auto& spectrum = static_cast<CSpectrumDlg&>(d);
        title = std::string(spectrum.m_Title);
        CString text;
        spectrum.GetLevelEdit(0)->GetWindowText(text);
        // Position 2 and microphone 2 lead to entry (2 - 1) * 2 + (2 - 1) = 3 of the flat array,
        // which holds 63 dB.
        EXPECT_EQ(text, "63.0");
        spectrum.GetLevelEdit(0)->SetWindowText("50.0");
        ClickDlgButton(d, IDOK);
    });
    m_dlg.OnEditSourceSpectrum();
    EXPECT_EQ(asked, (std::vector<std::string>{"Position Schallquelle", "Position Mikrofon"}));
    EXPECT_EQ(title, "Quelle #2 Mic #2");
    EXPECT_NEAR(20 * std::log10(r.m_TXLevelArray[3].getBand3Leq(100)), 50, 1e-4);
    EXPECT_NEAR(20 * std::log10(r.m_TXLevelArray[2].getBand3Leq(100)), 62, 1e-4);
    // Editing one measurement changes that entry alone. Its neighbour stays at 62 dB and the
    // average at 70 dB, as the average is not worked out again here.
    EXPECT_NEAR(20 * std::log10(r.m_TXLevel.getBand3Leq(100)), 70, 1e-4);
    ASSERT_EQ(m_boxes.size(), 1u);
    // The message comes with the edit of a single measurement. Further down, where the averaged
    // record is edited directly, none appears.
    EXPECT_EQ(m_boxes[0], std::string(GetLangString(1000833)));

    // One position with one microphone: the averaged record, untitled, and no message.
    m_boxes.clear();
    r.m_RXPositionCount = 1;
    r.m_RXMicCounts.Add(1);
    SetFlat(r.m_RXLevel, 100, 3150, 40);
    PushDialogScript([&title](CDialog& d) {
        title = std::string(static_cast<CSpectrumDlg&>(d).m_Title);
        // Row 1 is the second band, 125 Hz, because the record starts at 100 Hz.
        static_cast<CSpectrumDlg&>(d).GetLevelEdit(1)->SetWindowText("30.0");
        ClickDlgButton(d, IDOK);
    });
    // With one position and one microphone there is nothing to choose, so no number prompt opens
    // and a single script is enough.
    m_dlg.OnEditReceivingSpectrum();
    EXPECT_EQ(title, "");
    EXPECT_NEAR(20 * std::log10(r.m_RXLevel.getBand3Leq(125)), 30, 1e-4);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SoundInsulationWindow, ReverberationNoiseAndDescriptionEditors) {
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.m_RXReverb.Clear();
    r.m_RXReverb.thirdOctaveBands = 3;
    const double centres[] = {100, 125, 160};
    for (int b = 0; b < 3; b++) {
        r.m_RXReverb.SetThirdOctaveValue(-1, b, centres[b]);
        // Selector 2 is the T20, the value the editor shows under its header. The bands get 1.0,
        // 1.1 and 1.2 s.
        r.m_RXReverb.SetThirdOctaveValue(2, b, 1.0 + 0.1 * b);
    }
    PushDialogScript([](CDialog& d) {
        auto& spectrum = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(spectrum.m_LevelHeader, "RT60 (T20) [s]");
        EXPECT_EQ(spectrum.m_Title, "");
        ASSERT_EQ(spectrum.GetRowCount(), 3);
        CString text;
        spectrum.GetLevelEdit(1)->GetWindowText(text);
        // Times are shown with two decimals, unlike the levels, which have one.
        EXPECT_EQ(text, "1.10");
        spectrum.GetLevelEdit(1)->SetWindowText("0.90");
        ClickDlgButton(d, IDOK);
    });
    m_dlg.OnEditReverbSpectrum();
    EXPECT_NEAR(r.m_RXReverb.GetValueAtFrequency(2, 125), 0.9, 1e-6);
    // The band that was not touched keeps its value after OK.
    EXPECT_NEAR(r.m_RXReverb.GetValueAtFrequency(2, 160), 1.2, 1e-6);

    SetFlat(r.m_RXNoise, 100, 3150, 20);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(static_cast<CSpectrumDlg&>(d).m_Title, "mittlerer Ruhepegel");
        ClickDlgButton(d, IDCANCEL);
    });
    m_dlg.OnEditNoiseSpectrum();

    r.m_Description.m_GeneralDescription = "Trennwand";
    PushDialogScript([](CDialog& d) {
        auto& room = dynamic_cast<CRoomDescriptionDlg&>(d);
        EXPECT_EQ(room.m_nMode, 1);
        EXPECT_EQ(room.m_GeneralDescription, "Trennwand");
        // The dialog's own field is changed before Cancel. The record keeps the old text, so the
        // dialog must work on a copy and write it back on OK alone.
        room.m_GeneralDescription = "geändert";
        ClickDlgButton(d, IDCANCEL);
    });
    m_dlg.OnInfo();
    EXPECT_EQ(r.m_Description.m_GeneralDescription, "Trennwand");
}

TEST_F(SoundInsulationWindow, ExtendedRangeDemoRatesTheReportedQuantity) {
    SetDefaultLanguageCode(0);
    m_file = Path("Erweitert.html");
    Run(1, 0, [](CDialog& d) {
        ClickDlgButton(d, IDC_INSULATION_RANGE_50_5000);
        ClickDlgButton(d, IDC_INSULATION_DEMO);
        // Entry 1 of the quantity list is D. Evaluating must take over this selection, which the
        // reporting sub mode of 1 and the Dw in the rating line confirm.
        static_cast<CComboBox*>(d.GetDlgItem(IDC_INSULATION_QUANTITY))->SetCurSel(1);
        ClickDlgButton(d, IDC_INSULATION_EVALUATE);
    });
    EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
    EXPECT_EQ(m_dlg.m_Record.m_SubModeReporting, 1);
    EXPECT_NE(Read(m_file).find("weighting to ISO 717-1  Dw (C;Ctr): 54 (-1;-5)dB (C_50_5000;Ctr_50_5000): (-1;-8)dB"),
              std::string::npos);
    // With S = 13.4 m2 and A = 10 m2 the apparent reduction lies 1.27 dB above the level difference.
    const CBuildingAcousticsRecord& r = m_dlg.m_Record;
    // The first index follows the quantity list, 0 for R' and 1 for D. The difference is the same
    // in each band because the absorption area is, so checking band 5 is enough.
    EXPECT_NEAR(r.m_FieldQuantity[0][0][5] - r.m_FieldQuantity[1][0][5], 10 * std::log10(13.4 / 10), 0.01);
}

TEST_F(SoundInsulationWindow, LaboratoryElementKeepsAValidPositionChoice) {
    m_file = Path("Labor.html");
    Run(1, 6, [](CDialog& d) {
        ClickDlgButton(d, IDC_INSULATION_DEMO);
        ClickDlgButton(d, IDC_INSULATION_EVALUATE);
    });
    EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
    // The list of standards has one entry in this mode, while the field otherwise tells two
    // standards apart. It still has to end up as 0 or 1 after the evaluation, because later runs
    // and the report read it.
    const int choice = m_dlg.m_Record.m_UsePositions;
    EXPECT_TRUE(choice == 0 || choice == 1) << choice;
    EXPECT_EQ(m_dlg.m_PdfFile, "Labor_Report_ISO10140_2.pdf");
    EXPECT_NE(Read(m_file).find("Rw (C;Ctr): 54 (-1;-5)dB"), std::string::npos);
}
