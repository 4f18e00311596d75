#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "generator/windows/generator_window_ids.h"
#include "generator/windows/sig_gen_commands.h"
#include "platform/framework/combo_box.h"
#include "tests/generator/windows/generator_windows_test_env.h"

namespace {

// A 16-bit stereo wave file of the rate with 4800 frames.
void WriteWave(const std::string& path, uint32_t rate) {
    const uint32_t frames = 4800, channels = 2, bits = 16, data = frames * channels * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(bits);
    f.write("data", 4);
    u32(data);
    std::vector<char> zeros(data, 0);
    f.write(zeros.data(), data);
}

} // namespace

using SettingDialogsTest = GeneratorWindowTest;

TEST_F(SettingDialogsTest, PulseWidthIsWrittenBackEvenWhenCancelled) {
    CSigGenDlg& p = Panel();
    Edit([](CSigGen_settings& s) { s.m_pulseWidth = 0.3; });
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, 333), CString("30"));
        EXPECT_EQ(Text(d, IDCANCEL), GetLangString(1000112));
        TypeDlgItemText(d, 333, "25");
        ClickDlgButton(d, IDCANCEL);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_PULSE_WIDTHS, 0);
    EXPECT_NEAR(Settings().m_pulseWidth, 0.3, 1e-12);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 333, "25");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_PULSE_WIDTHS, 0);
    EXPECT_NEAR(Settings().m_pulseWidth, 0.25, 1e-12);
    EXPECT_NEAR(synth->m_pulseDuty, 0.25, 1e-12); // applied to the synthesizer
}

TEST_F(SettingDialogsTest, DistortionDialogPostsEveryChangeAndReopensAtItsPosition) {
    CSigGenDlg& p = Panel();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 434);
        MoveDlgItemTo(d, 565, 0);
        PumpWaitingMessages();
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_DISTORTION, 0);
    PumpWaitingMessages();
    EXPECT_EQ(Settings().m_distortionEnable, 1);
    EXPECT_NEAR(Settings().m_distortionParameter, 0.001, 1e-12);
    PushDialogScript([](CDialog& d) {
        MoveDlgItemTo(d, 565, 100);
        ClickDlgButton(d, IDCANCEL);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_DISTORTION, 0);
    PumpWaitingMessages();
    EXPECT_NEAR(Settings().m_distortionParameter, 2.25, 1e-12);
    int position = -1;
    PushDialogScript([&](CDialog& d) {
        position = static_cast<int>(d.SendDlgItemMessage(565, TBM_GETPOS));
        EXPECT_EQ(d.IsDlgButtonChecked(434), 1u);
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_DISTORTION, 0);
    EXPECT_EQ(position, 100);
}

TEST_F(SettingDialogsTest, BurstDialogOnTheDefaults) {
    CSigGenDlg& p = Panel();
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, 270), CString("1"));
        EXPECT_EQ(Text(d, 129), CString("1"));
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(567))->GetCurSel(), 2);
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(569))->GetCurSel(), 2);
        EXPECT_EQ(Text(d, 567), CString("s"));
        EXPECT_EQ(d.IsDlgButtonChecked(214), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(221), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(174), 0u);
        SelectDlgItem(d, 569, 1);
        ClickDlgButton(d, 174);
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_BURST, 0);
    EXPECT_EQ(Settings().m_burstUnitsOff, 1);
    EXPECT_EQ(Settings().m_burstEnable, 1);
    EXPECT_TRUE(p.GetPanelMenu().GetMenuState(ID_SIGGEN_BURST, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(SettingDialogsTest, SweepStartBelowItsRangeKeepsTheDialogOpen) {
    CSigGenDlg& p = Panel();
    PushDialogScript([this](CDialog& d) {
        TypeDlgItemText(d, 427, "0.05");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.ContinueModal());
        EXPECT_FALSE(boxes.empty());
        TypeDlgItemText(d, 427, "20");
        SelectDlgItem(d, 136, 3);
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, MAKEWPARAM(p.Controls().sweepSettings, BN_CLICKED),
                  reinterpret_cast<LPARAM>(p.GetDlgItem(p.Controls().sweepSettings)->GetSafeHwnd()));
    EXPECT_EQ(Settings().m_sweepStart, 20.0);
    EXPECT_EQ(Settings().m_chirpSize, 1024);
}

TEST_F(SettingDialogsTest, CrestFactorTargetMustBeAboveOne) {
    CSigGenDlg& p = Panel();
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 283, "1.0");
        ClickDlgButton(d, 434);
        ClickDlgButton(d, IDOK);
    });
    const CSigGen_settings before = Settings();
    p.SendMessage(WM_COMMAND, ID_SIGGEN_CREST_FACTOR, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Crest factor must be larger than 1.0");
    EXPECT_EQ(Settings().m_crestTarget, before.m_crestTarget);
    EXPECT_EQ(Settings().m_distortionEnable, before.m_distortionEnable);
}

TEST_F(SettingDialogsTest, WaveFileDialogShowsTheFileAndOpensIt) {
    CSigGenDlg& p = Panel();
    const std::string path = Path("tone.wav");
    WriteWave(path, 48000);
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        EXPECT_EQ(r.defaultExtension, CString(".wav"));
        FileDialogAnswer a;
        a.ok = true;
        a.path = path.c_str();
        return a;
    });
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, 277), GetLangString(1000147));
        EXPECT_EQ(Text(d, 531), CString("0Hz"));
        ClickDlgButton(d, 273);
        EXPECT_EQ(Text(d, 531), CString("48000Hz"));
        EXPECT_EQ(Text(d, 528), CString("2"));
        EXPECT_EQ(Text(d, 533), CString("16"));
        EXPECT_EQ(Text(d, 526), CString("0.10s"));
        TypeDlgItemText(d, 558, "250");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_PLAY_WAVE, 0);
    SetFileDialogResponder(nullptr);
    EXPECT_EQ(Settings().m_mode, 1024);
    EXPECT_NEAR(Settings().m_wavefileFadeIn, 0.25, 1e-12);
    EXPECT_EQ(Text(p, p.Controls().waveform[0]), GetLangString(1000020));

    // A file that cannot be opened: the message, and the mode stays.
    Edit([](CSigGen_settings& s) { s.m_mode = 0; });
    std::ofstream(Path("bad.wav")) << "not a wave";
    PushDialogScript([this](CDialog& d) {
        static_cast<CDialog&>(d).SetDlgItemText(277, "x");
        SetFileDialogResponder([this](const FileDialogRequest&) {
            FileDialogAnswer a;
            a.ok = true;
            a.path = Path("bad.wav").c_str();
            return a;
        });
        ClickDlgButton(d, 273);
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_PLAY_WAVE, 0);
    SetFileDialogResponder(nullptr);
    EXPECT_EQ(Settings().m_mode, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed to open .wav file.");
}

TEST_F(SettingDialogsTest, VolumeDialogSetsTheLinearVolume) {
    CSigGenDlg& p = Panel();
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, 1021), CString("-100.1"));
        TypeDlgItemText(d, 219, "-6");
        TypeDlgItemText(d, 249, "3");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_VOLUME, 0);
    EXPECT_NEAR(Settings().m_volume, 0.501, 0.001);
    EXPECT_NEAR(Settings().GetBalanceDB(), 3.0, 1e-9);
}

TEST_F(SettingDialogsTest, ModulationOffsetStepAndSpecialDialogsWriteBackOnOkOnly) {
    CSigGenDlg& p = Panel();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 434);
        TypeDlgItemText(d, 293, "0.5");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_AM, 0);
    EXPECT_EQ(Settings().m_AMmode, 1);
    EXPECT_EQ(Settings().m_AMmodulationIndex, 0.5);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 287, "77");
        ClickDlgButton(d, IDCANCEL);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_FM, 0);
    EXPECT_EQ(Settings().m_FMshift, 1000.0);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 291, "25"); // beyond 20: refused
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, 291, "0.5");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_DC_OFFSET, 0);
    EXPECT_EQ(Settings().m_DCoffset, 0.5);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 1014);
        TypeDlgItemText(d, 333, "5");
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, MAKEWPARAM(p.Controls().stepsButton, BN_CLICKED),
                  reinterpret_cast<LPARAM>(p.GetDlgItem(p.Controls().stepsButton)->GetSafeHwnd()));
    EXPECT_EQ(p.m_fixedStep, 1);
    EXPECT_EQ(p.m_stepSize, 5.0);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 578);
        ClickDlgButton(d, IDOK);
    });
    p.SendMessage(WM_COMMAND, ID_SIGGEN_ADV_SETTINGS, 0);
    EXPECT_EQ(Settings().m_DSP_CH1only, 1);
}
