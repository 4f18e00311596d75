#include "generator/windows/sig_gen_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/controls/piano_dlg.h"
#include "generator/windows/frequency_presets_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/large_slider_dlg.h"
#include "generator/windows/sig_gen_commands.h"
#include "generator/windows/sig_gen_panel_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/messages.h"
#include "tests/generator/windows/generator_windows_test_env.h"

namespace {

CSliderCtrl* Slider(CWnd& w, int id) {
    return static_cast<CSliderCtrl*>(w.GetDlgItem(id));
}

// An arrow key on a slider: one position on, then the scroll message of that code.
void Arrow(CWnd& panel, int id, UINT code) {
    CSliderCtrl* s = Slider(panel, id);
    s->SetPos(s->GetPos() + (code == SB_LINEDOWN ? 1 : -1));
    panel.SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(s->GetSafeHwnd()));
}

} // namespace

using SigGenDlgTest = GeneratorWindowTest;

TEST_F(SigGenDlgTest, CoarseAndFineRanges) {
    CSigGenDlg& p = Panel();
    const CSigGenControls& c = p.Controls();
    ClickDlgButton(p, c.coarse);
    EXPECT_EQ(Settings().m_sliderMinFrequency, 0.0);
    EXPECT_EQ(Settings().m_sliderMaxFrequency, 20000.0);
    for (int pos : {0, 50, 100}) {
        MoveDlgItemTo(p, c.frequencySlider, pos);
        EXPECT_DOUBLE_EQ(Settings().m_frequency, 200.0 * pos) << pos;
        EXPECT_EQ(Text(p, c.frequencyEdit), CString(std::to_string(200 * pos).c_str()) + ".00");
    }
    Edit([](CSigGen_settings& s) { s.m_frequency = 1000.0; });
    ClickDlgButton(p, c.fine);
    EXPECT_EQ(synth->m_sliderZoom, 1);
    EXPECT_NEAR(Settings().m_sliderMinFrequency, 900.0, 1e-3);
    EXPECT_NEAR(Settings().m_sliderMaxFrequency, 1100.0, 1e-3);
    EXPECT_EQ(Text(p, c.minEdit), CString("900.00"));
    EXPECT_EQ(Slider(p, c.frequencySlider)->GetPos(), 50);
    Edit([](CSigGen_settings& s) { s.m_frequency = 19000.0; });
    p.SetFrequencyRange(1);
    EXPECT_EQ(Settings().m_sliderMaxFrequency, 20000.0);
    EXPECT_NEAR(Settings().m_sliderMinFrequency, 17100.0, 1e-2);
}

TEST_F(SigGenDlgTest, FixedStepMovesByTheStepOncePerTenthOfASecond) {
    CSigGenDlg& p = Panel();
    const CSigGenControls& c = p.Controls();
    p.m_fixedStep = 1;
    p.m_stepSize = 10.0;
    AdvanceTestMessageClock(1000);
    Edit([](CSigGen_settings& s) {
        s.m_frequency = 1000.0;
        s.m_sliderMinFrequency = 0.0;
        s.m_sliderMaxFrequency = 20000.0;
    });
    p.UpdateFrequencyControls();
    Arrow(p, c.frequencySlider, SB_LINEDOWN);
    EXPECT_DOUBLE_EQ(Settings().m_frequency, 1010.0);
    AdvanceTestMessageClock(50);
    Arrow(p, c.frequencySlider, SB_LINEDOWN);
    EXPECT_DOUBLE_EQ(Settings().m_frequency, 1010.0);
    AdvanceTestMessageClock(200);
    Arrow(p, c.frequencySlider, SB_LINEUP);
    EXPECT_DOUBLE_EQ(Settings().m_frequency, 1000.0);
    AdvanceTestMessageClock(200);
    MoveDlgItemTo(p, c.frequencySlider, 80); // dragged
    EXPECT_DOUBLE_EQ(Settings().m_frequency, 1000.0);
    EXPECT_EQ(Slider(p, c.frequencySlider)->GetPos(), 5); // set back to where 1000 Hz is
}

TEST_F(SigGenDlgTest, EnterTakesTypedValuesAndCorrectsTheLimits) {
    CSigGenDlg& p = Panel();
    const CSigGenControls& c = p.Controls();
    struct Case {
        const char *f, *min, *max;
        double frequency, low, high;
        bool rangeMessage;
    } cases[] = {{"25000", "10", "20000", 25000, 10, 20000, true},
                 {"450", "500", "400", 450, 450, 451, false}};
    for (const Case& k : cases) {
        boxes.clear();
        TypeDlgItemText(p, c.frequencyEdit, k.f);
        TypeDlgItemText(p, c.minEdit, k.min);
        TypeDlgItemText(p, c.maxEdit, k.max);
        p.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Settings().m_frequency, k.frequency);
        EXPECT_EQ(Settings().m_sliderMinFrequency, k.low);
        EXPECT_EQ(Settings().m_sliderMaxFrequency, k.high);
        EXPECT_EQ(!boxes.empty(), k.rangeMessage) << k.f;
        EXPECT_NE(p.GetSafeHwnd(), nullptr);
    }
}

TEST_F(SigGenDlgTest, VolumeSliderAttenuatorsAndLevelText) {
    CSigGenDlg& p = Panel();
    const CSigGenControls& c = p.Controls();
    Slider(p, c.volumeSlider)->SetPos(40);
    EXPECT_NEAR(p.ReadVolumeSlider(), 0.1, 1e-12);
    Slider(p, c.volumeSlider)->SetPos(100);
    EXPECT_EQ(p.ReadVolumeSlider(), 1e-10);
    MoveDlgItemTo(p, c.volumeSlider, 40); // the -3 dB attenuator is on by default
    EXPECT_EQ(Text(p, c.levelText), CString("-23.00dB"));
    EXPECT_NEAR(synth->m_rampTarget, 0.1, 1e-12);
    p.SetVolumeSlider(0.1);
    EXPECT_EQ(Slider(p, c.volumeSlider)->GetPos(), 40);

    ClickDlgButton(p, c.attenuator[2]); // -3 dB off
    ClickDlgButton(p, c.attenuator[0]);
    ClickDlgButton(p, c.attenuator[6]);
    EXPECT_EQ(Settings().m_attenuators[2], 0);
    p.ShowLevel(1.0);
    EXPECT_EQ(Text(p, c.levelText), CString("-51.00dB"));
    p.ShowLevel(0.0);
    EXPECT_EQ(Text(p, c.levelText), CString("zero"));
}

TEST_F(SigGenDlgTest, BalanceMapping) {
    CSigGenDlg& p = Panel();
    MoveDlgItemTo(p, p.Controls().balanceSlider, 100);
    EXPECT_NEAR(Settings().m_balance, 1.0, 1e-12);
    EXPECT_NEAR(Settings().GetBalanceDB(), 200.0, 1e-9);
    EXPECT_NEAR(CSigGenDlg::BalanceOfPosition(50), 0.5012, 1e-4);
    EXPECT_EQ(CSigGenDlg::PositionOfBalance(-1.0), -100);
    ClickDlgButton(p, p.Controls().balanceCentre);
    EXPECT_EQ(Settings().m_balance, 0.0);
    EXPECT_EQ(Slider(p, p.Controls().balanceSlider)->GetPos(), 0);
}

TEST_F(SigGenDlgTest, DelayTextShowsPhaseAndTime) {
    CSigGenDlg& p = Panel();
    Edit([](CSigGen_settings& s) {
        s.m_samplerate = 44100;
        s.m_frequency = 1000.0;
    });
    TypeDlgItemText(p, p.Controls().frequencyEdit, "1000");
    TypeDlgItemText(p, p.Controls().delayEdit, "441");
    p.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Settings().m_delay, 441);
    EXPECT_EQ(Text(p, p.Controls().delayText), CString("delay (phase  0.00\xC2\xB0/0.0100s)"));
}

TEST_F(SigGenDlgTest, WaveformButtonsAndIndicatorModes) {
    CSigGenDlg& p = Panel();
    const CSigGenControls& c = p.Controls();
    ClickDlgButton(p, c.waveform[4]);
    EXPECT_EQ(Settings().m_mode, 6);
    p.SendMessage(WM_COMMAND, ID_SIGGEN_GAUSS, 0);
    EXPECT_EQ(Settings().m_mode, 7);
    EXPECT_EQ(p.IsDlgButtonChecked(c.waveform[0]), 1u);
    EXPECT_EQ(p.IsDlgButtonChecked(c.waveform[4]), 0u);
    EXPECT_EQ(Text(p, c.waveform[0]), CString("Gauss"));
    p.SendMessage(WM_COMMAND, ID_SIGGEN_IEC_NOISE, 0);
    EXPECT_EQ(Text(p, c.waveform[0]), CString("IEC60268-1"));
    ClickDlgButton(p, c.waveform[0]);
    EXPECT_EQ(Settings().m_mode, 0);
    EXPECT_EQ(Text(p, c.waveform[0]), GetLangString(1000019));
}

TEST_F(SigGenDlgTest, PlayedFrequencyUnmutesAndStopFadesOut) {
    CSigGenDlg& p = Panel();
    const double f = 261.626 * std::pow(2.0, -2.0) * std::pow(2.0, 9.0 / 12.0); // the piano's key 9
    p.CheckDlgButton(p.Controls().mute, BST_CHECKED);
    p.SendMessage(WM_SIGGEN_PLAY_FREQUENCY, static_cast<WPARAM>(std::trunc(10000 * f)), 10000);
    EXPECT_NEAR(Settings().m_frequency, 110.0, 0.01);
    EXPECT_EQ(p.IsDlgButtonChecked(p.Controls().mute), 0u);
    EXPECT_EQ(Settings().m_mute, 1);
    EXPECT_GT(synth->m_fadeCounter, 0);
    p.SendMessage(WM_SIGGEN_PLAY_FREQUENCY, static_cast<WPARAM>(-1), 1);
    EXPECT_EQ(p.IsDlgButtonChecked(p.Controls().mute), 1u);
    EXPECT_LT(synth->m_fadeCounter, 0);
    EXPECT_NEAR(Settings().m_frequency, 110.0, 0.01);
}

TEST_F(SigGenDlgTest, MessagesSetVolumeBalanceAndDistortion) {
    CSigGenDlg& p = Panel();
    p.SendMessage(WM_SIGGEN_SET_VOLUME_DB, static_cast<WPARAM>(-200000), 10000);
    EXPECT_NEAR(synth->m_rampTarget, 0.1, 1e-12);
    EXPECT_EQ(Slider(p, p.Controls().volumeSlider)->GetPos(), 40);
    p.SendMessage(WM_SIGGEN_SET_BALANCE_DB, static_cast<WPARAM>(60000), 10000);
    EXPECT_NEAR(Settings().GetBalanceDB(), 6.0, 1e-6);
    p.SendMessage(WM_SIGGEN_DISTORTION, 1, 0);
    EXPECT_EQ(Settings().m_distortionEnable, 1);
    EXPECT_NEAR(Settings().m_distortionParameter, 0.001, 1e-12);
    p.SendMessage(WM_SIGGEN_DISTORTION, 0, 100);
    EXPECT_NEAR(Settings().m_distortionParameter, 2.25, 1e-12);
    EXPECT_EQ(Settings().m_distortionEnable, 0);
    EXPECT_EQ(p.SendMessage(WM_SIGGEN_IGNORED, 5, 1), 0);
}

TEST_F(SigGenDlgTest, MlsLengthOfTheListIsTakenAndOtherLengthsKeepThePrevious) {
    CSigGenDlg& p = Panel();
    const int list = p.Controls().mlsList;
    TypeDlgItemText(p, list, "4095");
    ClickDlgButton(p, p.Controls().apply);
    EXPECT_EQ(Settings().m_MLS_length, 4095);
    TypeDlgItemText(p, list, "1000");
    ClickDlgButton(p, p.Controls().apply);
    EXPECT_EQ(Settings().m_MLS_length, 4095);
    EXPECT_EQ(Text(p, list), CString("4095"));
    // The 200 ms timer takes a list entry chosen.
    SelectDlgItem(p, list, 0);
    AdvanceTestMessageClock(200);
    PumpWaitingMessages();
    EXPECT_EQ(Settings().m_MLS_length, 127);
}

TEST_F(SigGenDlgTest, ReadSettingsCreatesToolWindowsOfValidPlacementsAndReadsPresets) {
    CSigGenDlg& p = Panel();
    const std::string file = Path("gen.ini");
    {
        std::ofstream out(file);
        out << "[Generator]\nFrequency=1234.5\n"
               "[Generator.Frequency presets]\nCount=3\nButton #1=77\n";
    }
    p.ReadSettings(file.c_str(), "Generator");
    EXPECT_EQ(Settings().m_frequency, 1234.5);
    ASSERT_NE(p.m_pPresets, nullptr);
    EXPECT_FALSE(p.m_pPresets->IsWindowVisible());
    EXPECT_EQ(p.m_pPresets->m_buttonsInUse, 3);
    EXPECT_EQ(p.m_pPresets->m_frequency[0], 77.0);
    EXPECT_EQ(p.m_pFrequencySlider, nullptr);

    // Written with the frequency slider open, read into a new panel: the slider is created and shown.
    p.SendMessage(WM_COMMAND, ID_SIGGEN_FREQUENCY_SLIDER, 0);
    ASSERT_NE(p.m_pFrequencySlider, nullptr);
    const std::string saved = Path("saved.ini");
    p.WriteSettings(saved.c_str(), "Generator");
    CSigGenDlg other(nullptr);
    other.m_pSynth = synth.get();
    ASSERT_TRUE(other.CreatePanel());
    other.ReadSettings(saved.c_str(), "Generator");
    ASSERT_NE(other.m_pFrequencySlider, nullptr);
    EXPECT_TRUE(other.m_pFrequencySlider->IsWindowVisible());
    EXPECT_EQ(other.m_pVolumeSlider, nullptr);
    EXPECT_EQ(other.m_pPresets->m_buttonsInUse, 3);
}

TEST_F(SigGenDlgTest, MenuFollowsTheLanguageAndAbsentNeighboursAreDisabled) {
    CSigGenDlg& p = Panel();
    CMenu& menu = p.GetPanelMenu();
    EXPECT_NE(menu.GetMenuState(ID_SIGGEN_FREQUENCY_SLIDER, MF_BYCOMMAND), kMenuPopupId);
    EXPECT_TRUE(menu.GetMenuState(ID_SIGGEN_FREE_FILTER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_SIGGEN_PULSE_WIDTHS, MF_BYCOMMAND) & MF_CHECKED);
    CMenu german;
    ASSERT_TRUE(BuildSigGenMenu(german, true));
    EXPECT_EQ(german.GetMenuState(ID_SIGGEN_FREQUENCY_SLIDER, MF_BYCOMMAND), kMenuPopupId);
    EXPECT_NE(german.GetMenuState(ID_SIGGEN_STATISTICS, MF_BYCOMMAND), kMenuPopupId);
}

TEST_F(SigGenDlgTest, ProgramVariantHasItsOwnNumbersAndNoMenu) {
    CSigGenDlg& p = Panel(CSigGenDlg::PROGRAM_PANEL);
    EXPECT_EQ(p.GetPanelTemplate(), IDD_SIGGEN_PROGRAM);
    EXPECT_EQ(p.GetPanelMenu().GetSafeHmenu(), nullptr);
    const CSigGenControls& c = p.Controls();
    EXPECT_NE(c.frequencyEdit, CSigGenControls::Panel().frequencyEdit);
    ClickDlgButton(p, c.coarse);
    MoveDlgItemTo(p, c.frequencySlider, 50);
    EXPECT_DOUBLE_EQ(Settings().m_frequency, 10000.0);
}

TEST_F(SigGenDlgTest, PianoKeyPlaysItsNoteAndReleaseStopsIt) {
    CSigGenDlg& p = Panel();
    p.SendMessage(WM_COMMAND, ID_SIGGEN_PIANO, 0);
    ASSERT_NE(p.m_pPiano, nullptr);
    CPianoDlg& piano = *p.m_pPiano;
    EXPECT_TRUE(piano.IsWindowVisible());
    EXPECT_EQ(piano.m_lastNote, 59);
    piano.LayoutKeyboard();
    p.CheckDlgButton(p.Controls().mute, BST_CHECKED);
    const CRect key = piano.m_keyboard.KeyRect(9);
    piano.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(key.left + 2, key.bottom - 2));
    EXPECT_NEAR(Settings().m_frequency, 110.0, 0.01);
    EXPECT_EQ(p.IsDlgButtonChecked(p.Controls().mute), 0u);
    piano.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(key.left + 2, key.bottom - 2));
    EXPECT_EQ(p.IsDlgButtonChecked(p.Controls().mute), 1u);
    EXPECT_LT(synth->m_fadeCounter, 0);

    // A valid "Piano" placement creates the window on reading.
    const std::string file = Path("piano.ini");
    p.WriteSettings(file.c_str(), "Generator");
    CSigGenDlg other(nullptr);
    other.m_pSynth = synth.get();
    ASSERT_TRUE(other.CreatePanel());
    other.ReadSettings(file.c_str(), "Generator");
    ASSERT_NE(other.m_pPiano, nullptr);
    EXPECT_TRUE(other.m_pPiano->IsWindowVisible());
    EXPECT_EQ(other.m_pPiano->m_octaveShift, -2);
}

TEST_F(SigGenDlgTest, OtherLanguagesTakeTheirTextsFromTheTable) {
    SetDefaultLanguageCode(LANG_CODE_FRENCH);
    CSigGenDlg& p = Panel();
    EXPECT_EQ(p.GetPanelTemplate(), IDD_SIGGEN);
    EXPECT_EQ(Text(p, p.Controls().waveform[0]), GetLangStringEx(1000019, LANG_CODE_FRENCH));
    EXPECT_EQ(Text(p, p.Controls().frequencyLabel), GetLangStringEx(1000030, LANG_CODE_FRENCH));
    EXPECT_EQ(Text(p, p.Controls().waveform[5]), CString("MLS"));
    EXPECT_EQ(Text(p, p.Controls().mlsGroup), CString("MLS ") + GetLangStringEx(1000051, LANG_CODE_FRENCH));
    panel.reset();
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CSigGenDlg& german = Panel();
    EXPECT_EQ(german.GetPanelTemplate(), IDD_SIGGEN_GERMAN);
    EXPECT_EQ(german.GetPanelMenu().GetMenuState(ID_SIGGEN_VOLUME_SLIDER, MF_BYCOMMAND), kMenuPopupId);
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
}

TEST_F(SigGenDlgTest, ThePanelIsLaidOutInItsTemplatesFontAtTheScreensResolution) {
    for (int language : {LANG_CODE_ENGLISH, LANG_CODE_GERMAN}) {
        SetDefaultLanguageCode(language);
        CSigGenDlg& p = Panel();
        HFONT font = reinterpret_cast<HFONT>(p.SendMessage(WM_GETFONT));
        ASSERT_NE(font, nullptr);
        LOGFONT lf{};
        ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_EQ(lf.lfHeight, -11); // 8 points at the headless screen's 96 dots per inch
        EXPECT_STREQ(lf.lfFaceName, "Microsoft Sans Serif");
        const DialogTemplate* t = FindDialogTemplate(p.GetPanelTemplate());
        ASSERT_NE(t, nullptr);
        CRect client, edit;
        p.GetClientRect(&client);
        p.GetDlgItem(p.Controls().frequencyEdit)->GetWindowRect(&edit);
        p.ScreenToClient(&edit);
        // The width of the panel against its frequency box: 154 and 32 dialog units, 118 from the left.
        EXPECT_NEAR(static_cast<double>(client.Width()) / edit.Width(), 154.0 / 32.0, 0.1);
        EXPECT_NEAR(static_cast<double>(edit.left) / edit.Width(), 118.0 / 32.0, 0.1);
        EXPECT_EQ(reinterpret_cast<HFONT>(p.GetDlgItem(p.Controls().mlsList)->SendMessage(WM_GETFONT)), font);
        panel.reset();
    }
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
}
