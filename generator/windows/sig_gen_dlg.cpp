#include "generator/windows/sig_gen_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/controls/piano_dlg.h"
#include "common/no_timer_message.h"
#include "generator/synth.h"
#include "generator/windows/amplitude_modulation_dlg.h"
#include "generator/windows/burst_dlg.h"
#include "generator/windows/crest_factor_dlg.h"
#include "generator/windows/dc_offset_dlg.h"
#include "generator/windows/distortion_dlg.h"
#include "generator/windows/frequency_modulation_dlg.h"
#include "generator/windows/frequency_presets_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/large_slider_dlg.h"
#include "generator/windows/play_wave_file_dlg.h"
#include "generator/windows/pulse_width_dlg.h"
#include "generator/windows/sig_gen_commands.h"
#include "generator/windows/sig_gen_dialogs_link.h"
#include "generator/windows/sig_gen_panel_templates.h"
#include "generator/windows/signal_statistics_dlg.h"
#include "generator/windows/special_settings_dlg.h"
#include "generator/windows/step_size_dlg.h"
#include "generator/windows/sweep_properties_dlg.h"
#include "generator/windows/tool_window_message.h"
#include "generator/windows/volume_calibration_dlg.h"
#include "platform/base/c_locale.h"
#include "platform/framework/button.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/window_menu.h"
#include "settings/window_settings.h"
#include "texts/lang_string.h"
#include "texts/menu_translation.h"

BEGIN_MESSAGE_MAP(CSigGenDlg, CDialog)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_CLOSE()
ON_MESSAGE(WM_SIGGEN_DISTORTION, OnDistortion)
ON_MESSAGE(WM_SIGGEN_PLAY_FREQUENCY, OnPlayFrequency)
ON_MESSAGE(WM_SIGGEN_IGNORED, OnIgnored)
ON_MESSAGE(WM_SIGGEN_SET_VOLUME_DB, OnSetVolumeDB)
ON_MESSAGE(WM_SIGGEN_SET_BALANCE_DB, OnSetBalanceDB)
ON_MESSAGE(WM_SIGGEN_REFRESH, OnRefresh)
END_MESSAGE_MAP()

namespace {

const int kWaveModes[CSigGenControls::kWaveforms] = {0, 1, 2, 3, 6, 4, 5};
const char* const kMlsLengths[] = {"127",   "255",   "511",   "1023",   "2047",   "4095",   "8191",
                                   "16383", "32767", "65535", "131071", "262143", "524287", "1048575"};
const char kDegree[] = "\xC2\xB0";
// Vexmora's button numbers of the sweep and step-size dialogs, also the panel's command numbers for them.
constexpr int kSweepCommand = 182;
constexpr int kStepsCommand = 327;

// The time of the last scroll message of any generator window, in milliseconds of the message clock.
bool g_scrolled = false;
DWORD g_lastScroll = 0;

bool IsMlsLength(long n) {
    for (int k = 4; k <= 20; k++)
        if (n == (1L << k) - 1)
            return true;
    return false;
}

CString Format2(double v) {
    CString t;
    t.Format("%.2f", v);
    return t;
}

double EditNumber(CWnd& dlg, int id) {
    CString t;
    dlg.GetDlgItemText(id, t);
    return AtofC(t);
}

CSliderCtrl* SliderOf(CWnd& dlg, int id) {
    return static_cast<CSliderCtrl*>(dlg.GetDlgItem(id));
}

double Db(double v) {
    return 20.0 * std::log10(v);
}

// Dots per inch of the display.
double ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

CSigGenDlg::CSigGenDlg(CWnd* pParent, Variant variant)
    : CDialog(variant == PROGRAM_PANEL ? IDD_SIGGEN_PROGRAM : IDD_SIGGEN, pParent), m_variant(variant),
      m_ids(variant == PROGRAM_PANEL ? CSigGenControls::ProgramPanel() : CSigGenControls::Panel()) {
    RegisterSigGenPanelTemplates();
    m_levelMeter.m_count = 2;
    m_levelMeter.m_minimum = -100.0;
    m_levelMeter.m_maximum = 0.0;
    m_levelMeter.m_values[0] = m_levelMeter.m_values[1] = -100.0f;
}

CSigGenDlg::~CSigGenDlg() {
    for (CDialog** w :
         {reinterpret_cast<CDialog**>(&m_pStatistics), reinterpret_cast<CDialog**>(&m_pPresets),
          reinterpret_cast<CDialog**>(&m_pPiano), reinterpret_cast<CDialog**>(&m_pFrequencySlider),
          reinterpret_cast<CDialog**>(&m_pVolumeSlider), reinterpret_cast<CDialog**>(&m_pBalanceSlider)}) {
        if (*w && (*w)->GetSafeHwnd())
            (*w)->DestroyWindow();
        delete *w;
        *w = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

UINT CSigGenDlg::GetPanelTemplate() const {
    const bool german = GetDefaultLanguageCode() == LANG_CODE_GERMAN;
    if (m_variant == PROGRAM_PANEL)
        return german ? IDD_SIGGEN_PROGRAM_GERMAN : IDD_SIGGEN_PROGRAM;
    return german ? IDD_SIGGEN_GERMAN : IDD_SIGGEN;
}

BOOL CSigGenDlg::CreatePanel(CWnd* pParent) {
    return Create(GetPanelTemplate(), pParent);
}

void CSigGenDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, m_ids.frequencyEdit, m_frequencyEditValue);
    DDV_MinMaxDouble(pDX, m_frequencyEditValue, 0.0, m_frequencyCeiling);
    DDX_CBString(pDX, m_ids.mlsList, m_mlsLengthText);
}

void CSigGenDlg::edit(const std::function<void(CSigGen_settings&)>& change, bool apply) {
    if (!m_pSynth)
        return;
    {
        auto lock = m_pSynth->Lock();
        change(m_pSynth->m_settings);
    }
    if (apply)
        m_pSynth->ApplySettings();
}

CSigGen_settings CSigGenDlg::settings() {
    if (!m_pSynth)
        return CSigGen_settings();
    auto lock = m_pSynth->Lock();
    return m_pSynth->m_settings;
}

BOOL CSigGenDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (m_variant == PANEL && !m_menu.GetSafeHmenu())
        BuildSigGenMenu(m_menu, GetDefaultLanguageCode() == LANG_CODE_GERMAN);
    // The panel's template carries its menu: the window shows it as its menu bar.
    if (m_menu.GetSafeHmenu())
        ::SetMenu(GetSafeHwnd(), m_menu.GetSafeHmenu());
    if (!SetTimer(kTimerIdle1, 2000, nullptr) || !SetTimer(kTimerMeter, 200, nullptr) ||
        !SetTimer(kTimerIdle2, 3000, nullptr)) {
        ShowNoTimerMessage(GetSafeHwnd());
        return TRUE;
    }
    m_fontScaler.Apply(nullptr, GetSafeHwnd(), GetPanelTemplate(), ScreenDpi());
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(m_ids.mlsList))) {
        list->ResetContent();
        for (const char* n : kMlsLengths)
            list->AddString(n);
    }
    localise();
    UpdateControls(1);
    return TRUE;
}

void CSigGenDlg::localise() {
    const int language = GetDefaultLanguageCode();
    if (language <= LANG_CODE_GERMAN)
        return;
    const std::pair<int, int> texts[] = {
        {m_ids.waveform[0], 1000019}, {m_ids.frequencyLabel, 1000030}, {m_ids.waveform[3], 1000595},
        {m_ids.waveform[4], 1000596}, {m_ids.waveform[2], 1000598},    {m_ids.waveform[1], 1000293},
        {m_ids.waveform[6], 1000602}, {m_ids.waveformGroup, 1000597},  {m_ids.coarse, 1000600},
        {m_ids.fine, 1000601},        {m_ids.rangeGroup, 1000058},     {m_ids.mute, 1000606},
        {m_ids.volumeLabel, 1000562}, {m_ids.sweepSettings, 1000607},  {m_ids.balanceLabel, 1000216},
        {m_ids.stepsButton, 1000159}, {m_ids.upperLabel, 1000603},     {m_ids.lowerLabel, 1000604},
        {m_ids.samplesLabel, 1000605}};
    for (const auto& t : texts)
        SetDlgItemText(t.first, GetLangString(t.second));
    SetDlgItemText(m_ids.waveform[5], "MLS");
    SetDlgItemText(m_ids.mlsGroup, CString("MLS ") + GetLangString(1000051));
    if (m_menu.GetSafeHmenu())
        TranslateMenu(&m_menu, language);
}

void CSigGenDlg::setFrequencyText(double f) {
    SetDlgItemText(m_ids.frequencyEdit, Format2(f));
}

int CSigGenDlg::FrequencyPosition(double f) {
    const CSigGen_settings s = settings();
    const double span = s.m_sliderMaxFrequency - s.m_sliderMinFrequency;
    if (span == 0.0 || !std::isfinite(span))
        return 0;
    const double p = std::trunc((f - s.m_sliderMinFrequency) * 100.0 / span);
    return static_cast<int>(std::clamp(p, -1e6, 1e6));
}

void CSigGenDlg::UpdateFrequencyControls() {
    if (!GetSafeHwnd())
        return;
    const CSigGen_settings s = settings();
    m_frequencyEditValue = s.m_frequency;
    setFrequencyText(s.m_frequency);
    if (CSliderCtrl* slider = SliderOf(*this, m_ids.frequencySlider)) {
        slider->SetRange(0, 100);
        slider->SetPos(FrequencyPosition(s.m_frequency));
    }
    SetDlgItemText(m_ids.minEdit, Format2(s.m_sliderMinFrequency));
    SetDlgItemText(m_ids.maxEdit, Format2(s.m_sliderMaxFrequency));
    if (m_pFrequencySlider && m_pFrequencySlider->GetSafeHwnd())
        m_pFrequencySlider->SetValue(s.m_frequency);
    const int zoom = m_pSynth ? m_pSynth->m_sliderZoom : 0;
    CheckRadioButton(m_ids.coarse, m_ids.fine, zoom ? m_ids.fine : m_ids.coarse);
}

void CSigGenDlg::SetFrequencyRange(int fine) {
    if (!m_pSynth)
        return;
    {
        auto lock = m_pSynth->Lock();
        m_pSynth->m_sliderZoom = fine;
        CSigGen_settings& s = m_pSynth->m_settings;
        if (fine) {
            const float f = static_cast<float>(s.m_frequency);
            const float d = 0.1f * f;
            const float low = f - d;
            const float high = f + d;
            s.m_sliderMinFrequency = low > 0.0f ? low : 0.0f;
            s.m_sliderMaxFrequency = high >= static_cast<float>(m_frequencyCeiling)
                                         ? m_frequencyCeiling
                                         : static_cast<double>(high);
        } else {
            s.m_sliderMinFrequency = 0.0;
            s.m_sliderMaxFrequency = m_frequencyCeiling;
        }
    }
    UpdateFrequencyControls();
}

void CSigGenDlg::SetWaveform(int mode) {
    if (!m_pSynth || !GetSafeHwnd())
        return;
    const int first = m_ids.waveform[0], last = m_ids.waveform[CSigGenControls::kWaveforms - 1];
    for (int i = 0; i < CSigGenControls::kWaveforms; i++) {
        if (kWaveModes[i] != mode)
            continue;
        CheckRadioButton(first, last, m_ids.waveform[i]);
        edit([&](CSigGen_settings& s) { s.m_mode = mode; }, true);
        SetDlgItemText(first, GetLangString(1000019));
        return;
    }
    const char* label = nullptr;
    CString fileText;
    if (mode == 1024) {
        fileText = GetLangString(1000020);
        label = fileText.GetString();
    } else if (mode == 7) {
        label = "Gauss";
    } else if (mode == 8198) {
        label = "IEC60268-1";
    }
    if (!label)
        return;
    CheckRadioButton(first, last, first);
    m_pSynth->ApplySettings();
    SetDlgItemText(first, label);
}

void CSigGenDlg::ApplyMlsLength() {
    if (!m_pSynth || !GetSafeHwnd())
        return;
    UpdateData(TRUE);
    const long n = std::strtol(m_mlsLengthText.GetString(), nullptr, 10);
    int previous;
    {
        auto lock = m_pSynth->Lock();
        previous = m_pSynth->m_settings.m_MLS_length;
        // The synthesizer builds sequences of 2^n - 1 only: anything else keeps the length it has.
        if (IsMlsLength(n))
            m_pSynth->m_settings.m_MLS_length = static_cast<int32_t>(n);
    }
    if (!IsMlsLength(n)) {
        m_mlsLengthText.Format("%i", previous);
        SetDlgItemText(m_ids.mlsList, m_mlsLengthText);
    }
    m_pSynth->ApplySettings();
    SetDlgItemText(m_ids.delayText, DelayText());
}

CString CSigGenDlg::DelayText() {
    const CSigGen_settings s = settings();
    const double fs = s.m_samplerate;
    CString t;
    if (fs <= 0.0)
        return t;
    const double a = s.m_frequency / fs * s.m_delay * 360.0;
    const double phase = a - 360.0 * std::floor(a / 360.0);
    t.Format("%s (%s  %3.2f%s/%1.4fs)", GetLangString(1000038).GetString(),
             GetLangString(1000130).GetString(), phase, kDegree, s.m_delay / fs);
    return t;
}

double CSigGenDlg::ReadVolumeSlider() {
    CSliderCtrl* slider = SliderOf(*this, m_ids.volumeSlider);
    const int p = slider ? slider->GetPos() : 0;
    if (p >= 100)
        return 1e-10;
    return std::pow(10.0, -p / 40.0);
}

void CSigGenDlg::SetVolumeSlider(double v) {
    CSliderCtrl* slider = SliderOf(*this, m_ids.volumeSlider);
    if (!slider)
        return;
    slider->SetRange(0, 100);
    const double p = v > 0.0 ? 100.0 - std::trunc(40.0 * std::log10(v) + 100.0) : 100.0;
    slider->SetPos(static_cast<int>(std::clamp(p, -1000.0, 1000.0)));
}

void CSigGenDlg::ShowLevel(double v) {
    const CSigGen_settings s = settings();
    double a = 0.0;
    for (int i = 0; i < CSigGen_settings::kAttenuators; i++)
        a -= CSigGen_settings::kAttenuatorDB[i] * s.m_attenuators[i];
    CString t = "zero";
    if (v != 0.0)
        t.Format("%3.2fdB", Db(std::fabs(v)) + a);
    SetDlgItemText(m_ids.levelText, t);
}

double CSigGenDlg::BalanceOfPosition(int p) {
    const double sign = p < 0 ? -1.0 : (p > 0 ? 1.0 : 0.0);
    return sign * std::log(1.0 + std::abs(p) * 0.0001) / std::log(1.01);
}

int CSigGenDlg::PositionOfBalance(double b) {
    const double sign = b < 0 ? -1.0 : (b > 0 ? 1.0 : 0.0);
    const double p = std::trunc((std::pow(1.01, std::fabs(b)) - 1.0) / 0.01 * 100.0);
    return static_cast<int>(sign * std::clamp(p, 0.0, 1e6));
}

void CSigGenDlg::UpdateControls(int mode) {
    if (mode != 1 || !m_pSynth || !GetSafeHwnd())
        return;
    CSigGen_settings s = settings();
    CString t;
    t.Format("%i", s.m_delay);
    SetDlgItemText(m_ids.delayEdit, t);
    SetDlgItemText(m_ids.delayText, DelayText());
    m_mlsLengthText.Format("%i", s.m_MLS_length);
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(m_ids.mlsList))) {
        if (list->SelectString(-1, m_mlsLengthText) < 0)
            list->SetWindowText(m_mlsLengthText);
    }
    UpdateFrequencyControls();
    SetVolumeSlider(s.m_volume);
    if (CSliderCtrl* balance = SliderOf(*this, m_ids.balanceSlider)) {
        balance->SetRange(-100, 100);
        balance->SetPos(PositionOfBalance(s.m_balance));
        balance->SetTic(0);
    }
    SetWaveform(s.m_mode);
    UpdateFrequencyControls();
    s = settings();
    setFrequencyText(s.m_frequency);
    if (CSliderCtrl* delay = SliderOf(*this, m_ids.delaySlider)) {
        delay->SetRange(0, 1000);
        delay->SetPos(s.m_delay);
    }
    t.Format("%i", s.m_delay);
    SetDlgItemText(m_ids.delayEdit, t);
    CheckDlgButton(m_ids.invert, s.m_invertPhase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_ids.mute, s.m_mute == 0 ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < CSigGenControls::kAttenuators; i++)
        CheckDlgButton(m_ids.attenuator[i], s.m_attenuators[i] ? BST_CHECKED : BST_UNCHECKED);
    ShowLevel(s.m_volume);
    if (m_pBalanceSlider && m_pBalanceSlider->GetSafeHwnd())
        m_pBalanceSlider->SetValue(s.GetBalanceDB());
    if (m_pVolumeSlider && m_pVolumeSlider->GetSafeHwnd())
        m_pVolumeSlider->SetValue(Db(s.m_volume));
    UpdateMenu();
}

void CSigGenDlg::UpdateMenu() {
    if (!m_menu.GetSafeHmenu())
        return;
    const CSigGen_settings s = settings();
    auto check = [&](UINT id, bool on) {
        m_menu.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    check(ID_SIGGEN_PLAY_WAVE, s.m_mode == 1024);
    check(ID_SIGGEN_FREE_FILTER, m_pSynth && m_pSynth->m_filter.enable());
    check(ID_SIGGEN_PULSE_WIDTHS, std::fabs(s.m_pulseWidth - 0.5) < 1e-8);
    check(ID_SIGGEN_BURST, s.m_burstEnable != 0);
    const bool linked = GetSigGenDialogsLink() != nullptr;
    for (UINT id : {ID_SIGGEN_FREE_FILTER, ID_SIGGEN_RIAA, ID_SIGGEN_VST})
        m_menu.EnableMenuItem(id, MF_BYCOMMAND | (linked ? MF_ENABLED : MF_GRAYED));
}

void CSigGenDlg::OnOK() {
    if (!m_pSynth)
        return;
    double maxLimit = 0.0, minLimit = 0.0, f = 0.0;
    edit([&](CSigGen_settings& s) {
        s.m_frequency = EditNumber(*this, m_ids.frequencyEdit);
        s.m_sliderMinFrequency = EditNumber(*this, m_ids.minEdit);
        s.m_sliderMaxFrequency = EditNumber(*this, m_ids.maxEdit);
        if (s.m_frequency >= s.m_sliderMaxFrequency)
            s.m_sliderMaxFrequency = s.m_frequency;
        if (s.m_frequency <= s.m_sliderMinFrequency)
            s.m_sliderMinFrequency = s.m_frequency;
        if (s.m_sliderMinFrequency < 0.0)
            s.m_sliderMinFrequency = 0.0;
        if (s.m_sliderMaxFrequency > m_frequencyCeiling)
            s.m_sliderMaxFrequency = m_frequencyCeiling;
        if (s.m_sliderMaxFrequency <= s.m_sliderMinFrequency)
            s.m_sliderMaxFrequency = s.m_sliderMinFrequency + 1.0;
        f = s.m_frequency;
        minLimit = s.m_sliderMinFrequency;
        maxLimit = s.m_sliderMaxFrequency;
    });
    if (m_pFrequencySlider && m_pFrequencySlider->GetSafeHwnd()) {
        m_pFrequencySlider->m_min = minLimit;
        m_pFrequencySlider->m_max = maxLimit;
        m_pFrequencySlider->SetValue(f);
        m_pFrequencySlider->Invalidate();
    }
    if (CSliderCtrl* slider = SliderOf(*this, m_ids.frequencySlider)) {
        slider->SetRange(0, 100);
        slider->SetPos(FrequencyPosition(f));
    }
    SetDlgItemText(m_ids.minEdit, Format2(minLimit));
    SetDlgItemText(m_ids.maxEdit, Format2(maxLimit));
    const double delay =
        std::clamp(std::trunc(EditNumber(*this, m_ids.delayEdit)), -2147483648.0, 2147483647.0);
    edit([&](CSigGen_settings& s) { s.m_delay = static_cast<int32_t>(delay); });
    if (CSliderCtrl* slider = SliderOf(*this, m_ids.delaySlider))
        slider->SetPos(static_cast<int>(delay));
    ApplyMlsLength();
}

// Escape and the close box only hide the panel.
void CSigGenDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

void CSigGenDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

void CSigGenDlg::frequencySliderMoved(UINT code) {
    CSliderCtrl* slider = SliderOf(*this, m_ids.frequencySlider);
    if (!slider || !m_pSynth)
        return;
    const DWORD now = GetMessageClockTime();
    const double elapsed = g_scrolled ? (now - g_lastScroll) / 1000.0 : 1e9;
    g_scrolled = true;
    g_lastScroll = now;
    const CSigGen_settings s = settings();
    const double atPosition =
        s.m_sliderMinFrequency + slider->GetPos() / 100.0 * (s.m_sliderMaxFrequency - s.m_sliderMinFrequency);
    double f = atPosition;
    if (m_fixedStep) {
        f = s.m_frequency;
        if (elapsed > 0.1) {
            if (code == SB_LINEDOWN)
                f = s.m_frequency + m_stepSize;
            else if (code == SB_LINEUP)
                f = s.m_frequency - m_stepSize;
            if (std::fabs(atPosition - s.m_frequency) <= 0.01)
                f = s.m_frequency;
        }
        if (f < 0.0)
            f = 0.0;
        if (f > s.m_sliderMaxFrequency)
            f = s.m_sliderMaxFrequency;
    }
    edit([&](CSigGen_settings& r) { r.m_frequency = f; });
    slider->SetPos(FrequencyPosition(f));
    setFrequencyText(f);
    if (m_pFrequencySlider && m_pFrequencySlider->GetSafeHwnd())
        m_pFrequencySlider->SetValue(f);
}

void CSigGenDlg::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
    const int id = pScrollBar ? reinterpret_cast<CWnd*>(pScrollBar)->GetDlgCtrlID() : 0;
    if (id == m_ids.frequencySlider) {
        frequencySliderMoved(nSBCode);
    } else if (id == m_ids.balanceSlider) {
        const double b = BalanceOfPosition(SliderOf(*this, id)->GetPos());
        edit([&](CSigGen_settings& s) { s.m_balance = b; });
        if (m_pBalanceSlider && m_pBalanceSlider->GetSafeHwnd())
            m_pBalanceSlider->SetValue(settings().GetBalanceDB());
    } else if (id == m_ids.delaySlider) {
        const int d = SliderOf(*this, id)->GetPos();
        edit([&](CSigGen_settings& s) { s.m_delay = d; });
        CString t;
        t.Format("%i", d);
        SetDlgItemText(m_ids.delayEdit, t);
    } else {
        return;
    }
    ApplyMlsLength();
}

void CSigGenDlg::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    const int id = pScrollBar ? reinterpret_cast<CWnd*>(pScrollBar)->GetDlgCtrlID() : 0;
    if (id != m_ids.volumeSlider || !m_pSynth)
        return;
    const double v = ReadVolumeSlider();
    m_pSynth->RampLevel(v, 0.1);
    ShowLevel(v);
    if (m_pVolumeSlider && m_pVolumeSlider->GetSafeHwnd())
        m_pVolumeSlider->SetValue(Db(v));
}

CRect CSigGenDlg::meterRect() {
    CRect r(0, 0, 0, 0);
    if (CWnd* meter = GetDlgItem(m_ids.meter)) {
        meter->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CSigGenDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerMeter || !m_pSynth)
        return;
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(m_ids.mlsList))) {
        const int sel = list->GetCurSel();
        if (sel >= 0) {
            CString text;
            list->GetLBText(sel, text);
            const int n = static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
            if (n != settings().m_MLS_length && IsMlsLength(n)) {
                m_mlsLengthText = text;
                edit([&](CSigGen_settings& s) { s.m_MLS_length = n; }, true);
            }
        }
    }
    if (m_pStatistics && m_pStatistics->GetSafeHwnd()) {
        double g1, g2, peak, rms, crest;
        {
            auto lock = m_pSynth->Lock();
            g1 = std::fabs(m_pSynth->m_gain1);
            g2 = std::fabs(m_pSynth->m_gain2);
            peak = m_pSynth->m_peakResult;
            rms = m_pSynth->m_rmsResult;
            crest = m_pSynth->m_crestResult;
        }
        m_pStatistics->m_peak1 = g1 * peak;
        m_pStatistics->m_rms1 = g1 * rms;
        m_pStatistics->m_peak2 = g2 * peak;
        m_pStatistics->m_rms2 = g2 * rms;
        m_pStatistics->m_crest = crest;
        m_pStatistics->Refresh();
    }
    CRect r = meterRect();
    InvalidateRect(&r, FALSE);
}

void CSigGenDlg::OnPaint() {
    CPaintDC dc(this);
    const CRect r = meterRect();
    m_levelMeter.m_left = r.left;
    m_levelMeter.m_top = r.top;
    m_levelMeter.m_right = r.right;
    m_levelMeter.m_bottom = r.bottom;
    m_levelMeter.m_count = 2;
    for (int c = 0; c < 2; c++)
        m_levelMeter.m_values[c] = -100.0f;
    if (m_meterOn && m_pSynth) {
        auto lock = m_pSynth->Lock();
        const double gains[2] = {std::fabs(m_pSynth->m_gain1), std::fabs(m_pSynth->m_gain2)};
        for (int c = 0; c < 2; c++) {
            const double v = gains[c] * m_pSynth->m_settings.m_mute * m_pSynth->m_rmsResult;
            m_levelMeter.m_values[c] = v > 0.0 ? static_cast<float>(std::max(-100.0, Db(v))) : -100.0f;
        }
    }
    m_levelMeter.Draw(&dc, r);
}

LRESULT CSigGenDlg::OnDistortion(WPARAM wParam, LPARAM lParam) {
    const int enable = static_cast<int>(static_cast<intptr_t>(wParam));
    const double p = static_cast<double>(static_cast<int32_t>(lParam));
    edit([&](CSigGen_settings& s) {
        s.m_distortionEnable = enable;
        s.m_distortionParameter = std::pow(1.5 * p / 100.0, 2.0) + (p == 0.0 ? 0.001 : 0.0);
    });
    return 0;
}

LRESULT CSigGenDlg::OnPlayFrequency(WPARAM wParam, LPARAM lParam) {
    if (!m_pSynth)
        return 0;
    const double f = ToolMessageValue(wParam, lParam);
    // The slider window that sent this must not be moved back while it is dragged.
    CLargeSliderDlg* slider = m_pFrequencySlider;
    m_pFrequencySlider = nullptr;
    if (f >= 0.0) {
        edit([&](CSigGen_settings& s) { s.m_frequency = f; });
        UpdateFrequencyControls();
        m_pSynth->Fade(0.5);
        CheckDlgButton(m_ids.mute, BST_UNCHECKED);
        ApplyMlsLength();
    } else {
        m_pSynth->Fade(-0.5);
        CheckDlgButton(m_ids.mute, BST_CHECKED);
    }
    m_pFrequencySlider = slider;
    return 0;
}

LRESULT CSigGenDlg::OnIgnored(WPARAM, LPARAM) {
    return 0;
}

LRESULT CSigGenDlg::OnSetVolumeDB(WPARAM wParam, LPARAM lParam) {
    if (!m_pSynth)
        return 0;
    const double v = std::pow(10.0, ToolMessageValue(wParam, lParam) / 20.0);
    m_pSynth->RampLevel(v, 0.1);
    SetVolumeSlider(v);
    ShowLevel(v);
    return 0;
}

LRESULT CSigGenDlg::OnRefresh(WPARAM wParam, LPARAM) {
    UpdateControls(static_cast<int>(wParam));
    return 0;
}

LRESULT CSigGenDlg::OnSetBalanceDB(WPARAM wParam, LPARAM lParam) {
    if (!m_pSynth)
        return 0;
    const double dB = ToolMessageValue(wParam, lParam);
    edit([&](CSigGen_settings& s) { s.SetBalanceDB(dB); });
    m_pSynth->ApplyBalance();
    UpdateControls(1);
    return 0;
}

void CSigGenDlg::onAttenuator(int index) {
    edit([&](CSigGen_settings& s) { s.m_attenuators[index] = s.m_attenuators[index] == 0 ? 1 : 0; });
    ShowLevel(settings().m_volume);
}

void CSigGenDlg::onMute() {
    if (settings().m_mute != 0)
        m_pSynth->Fade(-0.2);
    else
        m_pSynth->Fade(0.2); // sets "Mute" to 1 (sounding)
}

void CSigGenDlg::onInvertPhase() {
    auto lock = m_pSynth->Lock();
    m_pSynth->m_settings.m_invertPhase = m_pSynth->m_settings.m_invertPhase ? 0 : 1;
    m_pSynth->m_gain2 = -m_pSynth->m_gain2;
}

void CSigGenDlg::onBalanceCentre() {
    edit([](CSigGen_settings& s) { s.m_balance = 0.0; });
    UpdateControls(1);
    ApplyMlsLength();
    if (m_pBalanceSlider && m_pBalanceSlider->GetSafeHwnd())
        m_pBalanceSlider->SetValue(settings().GetBalanceDB());
}

BOOL CSigGenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_pSynth && (code == BN_CLICKED || code == STN_CLICKED)) {
        for (int i = 0; i < CSigGenControls::kWaveforms; i++)
            if (id == m_ids.waveform[i]) {
                SetWaveform(kWaveModes[i]);
                return TRUE;
            }
        for (int i = 0; i < CSigGenControls::kAttenuators; i++)
            if (id == m_ids.attenuator[i]) {
                onAttenuator(i);
                return TRUE;
            }
        if (id == m_ids.coarse || id == m_ids.fine) {
            SetFrequencyRange(id == m_ids.fine ? 1 : 0);
            return TRUE;
        }
        if (id == m_ids.mute) {
            onMute();
            return TRUE;
        }
        if (id == m_ids.invert) {
            onInvertPhase();
            return TRUE;
        }
        if (id == m_ids.balanceCentre) {
            onBalanceCentre();
            return TRUE;
        }
        if (id == m_ids.apply) {
            ApplyMlsLength();
            return TRUE;
        }
        if (id == m_ids.sweepSettings || id == m_ids.stepsButton || id == m_ids.levelText ||
            id == m_ids.sliderButton) {
            int command = ID_SIGGEN_VOLUME;
            if (id == m_ids.sweepSettings)
                command = kSweepCommand;
            else if (id == m_ids.stepsButton)
                command = kStepsCommand;
            else if (id == m_ids.sliderButton)
                command = ID_SIGGEN_FREQUENCY_SLIDER;
            onCommand(command);
            return TRUE;
        }
    }
    if (m_pSynth && code == 0 && lParam == 0 && id >= 32768) { // menu commands
        onCommand(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSigGenDlg::LayoutForDpi(double dpi) {
    if (GetSafeHwnd() && dpi > 0.0)
        m_fontScaler.Apply(nullptr, GetSafeHwnd(), GetPanelTemplate(), dpi);
}

void CSigGenDlg::onCommand(int id) {
    CSigGen_settings s = settings();
    switch (id) {
    case ID_SIGGEN_PLAY_WAVE: {
        CPlayWaveFileDlg dlg(this);
        dlg.m_path = s.m_wavefileName;
        dlg.m_fadeIn = 1000.0 * s.m_wavefileFadeIn;
        dlg.m_fadeOut = 1000.0 * s.m_wavefileFadeOut;
        if (dlg.DoModal() != IDOK)
            break;
        bool open;
        {
            auto lock = m_pSynth->Lock();
            Cwavread& wave = m_pSynth->m_wave;
            wave.close();
            wave.m_fadeInTime = dlg.m_fadeIn / 1000.0;
            wave.m_fadeOutTime = dlg.m_fadeOut / 1000.0;
            m_pSynth->m_settings.m_wavefileFadeIn = dlg.m_fadeIn / 1000.0;
            m_pSynth->m_settings.m_wavefileFadeOut = dlg.m_fadeOut / 1000.0;
            wave.open(dlg.m_path);
            m_pSynth->m_settings.m_wavefileName = CSigGen_settings::FitTextField(dlg.m_path);
            open = wave.isOpen() != 0;
            if (open)
                m_pSynth->m_settings.m_mode = 1024;
            else
                wave.close();
        }
        if (open)
            UpdateControls(1);
        else
            AfxMessageBox("Failed to open .wav file.");
        break;
    }
    case ID_SIGGEN_ADV_SETTINGS: {
        CSpecialSettingsDlg dlg(this);
        dlg.m_DSP_CH1only = s.m_DSP_CH1only;
        if (dlg.DoModal() == IDOK)
            edit([&](CSigGen_settings& r) { r.m_DSP_CH1only = dlg.m_DSP_CH1only; });
        break;
    }
    case ID_SIGGEN_VOLUME: {
        CVolumeCalibrationDlg dlg(this);
        dlg.m_volumeDB = s.m_volume > 0.0 ? Db(s.m_volume) : -500.0;
        dlg.m_calibration = s.m_calibration;
        dlg.m_balanceDB = s.GetBalanceDB();
        dlg.m_balanceMin = s.m_sliderMinBalance;
        dlg.m_balanceMax = s.m_sliderMaxBalance;
        dlg.m_volumeMin = s.m_sliderMinVolume;
        dlg.m_volumeMax = s.m_sliderMaxVolume;
        if (dlg.DoModal() != IDOK)
            break;
        edit(
            [&](CSigGen_settings& r) {
                r.m_calibration = dlg.m_calibration;
                r.m_volume = std::pow(10.0, dlg.m_volumeDB / 20.0);
                r.SetBalanceDB(dlg.m_balanceDB);
                r.m_sliderMinBalance = dlg.m_balanceMin;
                r.m_sliderMaxBalance = dlg.m_balanceMax;
                r.m_sliderMinVolume = dlg.m_volumeMin;
                r.m_sliderMaxVolume = dlg.m_volumeMax;
            },
            true);
        UpdateControls(1);
        break;
    }
    case ID_SIGGEN_FREE_FILTER: {
        CSigGenDialogsLink* link = GetSigGenDialogsLink();
        if (!link)
            break;
        CIIRfilterSettings filter = s.m_filter;
        if (!link->RunFilterDesigner(this, filter, s.m_samplerate))
            break;
        {
            auto lock = m_pSynth->Lock();
            m_pSynth->m_settings.m_filter = filter;
            m_pSynth->m_filter.setParams(filter);
        }
        UpdateMenu();
        break;
    }
    case ID_SIGGEN_RIAA: {
        CSigGenDialogsLink* link = GetSigGenDialogsLink();
        if (!link)
            break;
        int enable, inverse;
        {
            auto lock = m_pSynth->Lock();
            enable = m_pSynth->m_RIAAenable;
            inverse = m_pSynth->m_riaa.m_section.m_inverse;
        }
        if (!link->RunRIAAFilter(this, enable, inverse))
            break;
        auto lock = m_pSynth->Lock();
        m_pSynth->m_RIAAenable = enable;
        m_pSynth->m_riaa.m_section.m_inverse = inverse;
        m_pSynth->m_riaa.m_reset = 1;
        m_pSynth->m_riaa.m_loadedRate = -1.0;
        break;
    }
    case ID_SIGGEN_VST:
        if (CSigGenDialogsLink* link = GetSigGenDialogsLink())
            link->OpenVSTHost(this, m_pSynth->m_vst);
        break;
    case ID_SIGGEN_DISTORTION: {
        CDistortionDlg dlg(this);
        dlg.m_enable = s.m_distortionEnable;
        dlg.m_drive =
            static_cast<int>(std::trunc(std::sqrt(std::max(0.0, s.m_distortionParameter)) * 100.0 / 1.5));
        dlg.m_pNotify = this;
        dlg.DoModal();
        break;
    }
    case ID_SIGGEN_FM: {
        CFrequencyModulationDlg dlg(this);
        dlg.m_enable = s.m_FMmode;
        dlg.m_shift = s.m_FMshift;
        if (dlg.DoModal() == IDOK)
            edit([&](CSigGen_settings& r) {
                r.m_FMmode = dlg.m_enable;
                r.m_FMshift = dlg.m_shift;
            });
        break;
    }
    case ID_SIGGEN_AM: {
        CAmplitudeModulationDlg dlg(this);
        dlg.m_enable = s.m_AMmode;
        dlg.m_carrierFrequency = s.m_AMcarrierFrequency;
        dlg.m_modulationIndex = s.m_AMmodulationIndex;
        if (dlg.DoModal() == IDOK)
            edit([&](CSigGen_settings& r) {
                r.m_AMmode = dlg.m_enable;
                r.m_AMcarrierFrequency = dlg.m_carrierFrequency;
                r.m_AMmodulationIndex = dlg.m_modulationIndex;
            });
        break;
    }
    case ID_SIGGEN_DC_OFFSET: {
        CDCOffsetDlg dlg(this);
        dlg.m_offset = s.m_DCoffset;
        if (dlg.DoModal() == IDOK)
            edit([&](CSigGen_settings& r) { r.m_DCoffset = dlg.m_offset; });
        break;
    }
    case ID_SIGGEN_PULSE_WIDTHS: {
        CPulseWidthDlg dlg(this);
        dlg.m_pulseWidth = 100.0 * s.m_pulseWidth;
        dlg.DoModal();
        edit([&](CSigGen_settings& r) { r.m_pulseWidth = dlg.m_pulseWidth / 100.0; }, true);
        UpdateMenu();
        break;
    }
    case ID_SIGGEN_BURST: {
        CBurstDlg dlg(this);
        dlg.m_offTime = s.m_burstOffTime;
        dlg.m_onTime = s.m_burstOnTime;
        dlg.m_enable = s.m_burstEnable;
        dlg.m_startZeroPhase = s.m_burstStartZeroPhase;
        dlg.m_offLevel = s.m_burstLevelOff;
        dlg.m_onLevel = s.m_burstLevelOn;
        dlg.m_offUnit = s.m_burstUnitsOff;
        dlg.m_onUnit = s.m_burstUnitsOn;
        dlg.m_AMenable = s.m_burstAMenable;
        dlg.m_inputOffset = s.m_burstInputOffset;
        if (dlg.DoModal() != IDOK)
            break;
        edit(
            [&](CSigGen_settings& r) {
                r.m_burstOffTime = dlg.m_offTime;
                r.m_burstOnTime = dlg.m_onTime;
                r.m_burstEnable = dlg.m_enable;
                r.m_burstStartZeroPhase = dlg.m_startZeroPhase;
                r.m_burstLevelOff = dlg.m_offLevel;
                r.m_burstLevelOn = dlg.m_onLevel;
                r.m_burstUnitsOff = dlg.m_offUnit;
                r.m_burstUnitsOn = dlg.m_onUnit;
                r.m_burstAMenable = dlg.m_AMenable;
                r.m_burstInputOffset = dlg.m_inputOffset;
            },
            true);
        UpdateMenu();
        break;
    }
    case ID_SIGGEN_GAUSS:
    case ID_SIGGEN_IEC_NOISE:
        edit([&](CSigGen_settings& r) { r.m_mode = id == ID_SIGGEN_GAUSS ? 7 : 8198; });
        UpdateControls(1);
        break;
    case ID_SIGGEN_CREST_FACTOR: {
        CCrestFactorDlg dlg(this);
        dlg.m_target = s.m_crestTarget;
        dlg.m_enable = 0;
        dlg.DoModal();
        if (!(dlg.m_target > 1.0)) {
            AfxMessageBox("Crest factor must be larger than 1.0");
            break;
        }
        if (!dlg.m_enable)
            break;
        edit([&](CSigGen_settings& r) { r.m_crestTarget = dlg.m_target; });
        const double x = m_pSynth->AdjustCrestFactor(dlg.m_target);
        if (x > 0.0) {
            edit([&](CSigGen_settings& r) {
                r.m_distortionEnable = 1;
                r.m_distortionParameter = x;
            });
        } else {
            CString t;
            t.Format("Signal has an undistorted Crest factor of %2.2f. Target Crest factor of %2.2f can't be "
                     "reached.",
                     -x, dlg.m_target);
            AfxMessageBox(t);
        }
        break;
    }
    case kSweepCommand: {
        CSweepPropertiesDlg dlg(this);
        dlg.m_start = static_cast<float>(s.m_sweepStart);
        dlg.m_stop = static_cast<float>(s.m_sweepStop);
        dlg.m_time = static_cast<float>(s.m_sweepTime);
        dlg.m_type = s.m_sweepType;
        dlg.m_chirpLength.Format("%i", s.m_chirpSize);
        dlg.m_chirpMode = s.m_chirpMode;
        dlg.m_chirpEnable = s.m_chirpEnable;
        dlg.DoModal();
        edit(
            [&](CSigGen_settings& r) {
                r.m_sweepStart = dlg.m_start;
                r.m_sweepStop = dlg.m_stop;
                r.m_sweepTime = dlg.m_time;
                r.m_sweepType = dlg.m_type;
                r.m_chirpSize = static_cast<int32_t>(std::strtol(dlg.m_chirpLength.GetString(), nullptr, 10));
                r.m_chirpMode = dlg.m_chirpMode;
                r.m_chirpEnable = dlg.m_chirpEnable;
            },
            true);
        break;
    }
    case kStepsCommand: {
        CStepSizeDlg dlg(this);
        dlg.m_stepSize = m_stepSize;
        dlg.m_fixedStep = m_fixedStep;
        if (dlg.DoModal() == IDOK) {
            m_stepSize = dlg.m_stepSize;
            m_fixedStep = dlg.m_fixedStep;
        }
        break;
    }
    case ID_SIGGEN_STATISTICS:
        showStatistics();
        break;
    case ID_SIGGEN_FREQUENCY_SLIDER:
        showFrequencySlider();
        break;
    case ID_SIGGEN_PRESETS:
        showPresets();
        break;
    case ID_SIGGEN_VOLUME_SLIDER:
        showVolumeSlider();
        break;
    case ID_SIGGEN_BALANCE_SLIDER:
        showBalanceSlider();
        break;
    case ID_SIGGEN_PIANO:
        showPiano();
        break;
    default:
        break;
    }
}

namespace {

// Creates the tool window once (modeless, without a parent) and shows it.
template <class T> T* ShowTool(T*& window, UINT templateId) {
    if (!window) {
        window = new T(nullptr);
        if (!window->Create(templateId, nullptr)) {
            delete window;
            window = nullptr;
            return nullptr;
        }
    }
    window->ShowWindow(SW_SHOWNORMAL);
    return window;
}

} // namespace

void CSigGenDlg::showFrequencySlider() {
    CLargeSliderDlg* w = ShowTool(m_pFrequencySlider, IDD_LARGE_SLIDER);
    if (!w)
        return;
    const CSigGen_settings s = settings();
    w->m_pOwner = this;
    w->m_ownerMessage = WM_SIGGEN_PLAY_FREQUENCY;
    w->m_divisor = kToolWindowDivisor;
    w->m_min = s.m_sliderMinFrequency;
    w->m_max = s.m_sliderMaxFrequency;
    w->m_name = GetLangStringUpper(1000030);
    w->m_unit = "Hz";
    w->m_logOffered = 1;
    w->SetValue(s.m_frequency);
    w->Invalidate();
}

void CSigGenDlg::showVolumeSlider() {
    CLargeSliderDlg* w = ShowTool(m_pVolumeSlider, IDD_LARGE_SLIDER);
    if (!w)
        return;
    const CSigGen_settings s = settings();
    w->m_pOwner = this;
    w->m_ownerMessage = WM_SIGGEN_SET_VOLUME_DB;
    w->m_divisor = kToolWindowDivisor;
    w->m_min = s.m_sliderMinVolume;
    w->m_max = s.m_sliderMaxVolume;
    w->m_name = GetLangStringUpper(1000562);
    w->m_unit = "dB";
    w->m_logOffered = 0;
    w->SetLogScale(0);
    w->SetValue(Db(s.m_volume));
    w->Invalidate();
}

void CSigGenDlg::showBalanceSlider() {
    CLargeSliderDlg* w = ShowTool(m_pBalanceSlider, IDD_LARGE_SLIDER);
    if (!w)
        return;
    const CSigGen_settings s = settings();
    w->m_pOwner = this;
    w->m_ownerMessage = WM_SIGGEN_SET_BALANCE_DB;
    w->m_divisor = kToolWindowDivisor;
    w->m_min = s.m_sliderMinBalance;
    w->m_max = s.m_sliderMaxBalance;
    w->m_name = GetLangStringUpper(1000216);
    w->m_unit = "dB";
    w->m_logOffered = 0;
    w->SetLogScale(0);
    w->SetValue(s.GetBalanceDB());
    w->Invalidate();
}

void CSigGenDlg::showStatistics() {
    if (!m_pSynth)
        return;
    if (!m_pStatistics) {
        auto lock = m_pSynth->Lock();
        m_pStatistics = new CSignalStatisticsDlg(nullptr);
        m_pStatistics->m_peak1 = m_pSynth->m_peakResult;
        m_pStatistics->m_rms1 = m_pSynth->m_rmsResult;
        m_pStatistics->m_crest = m_pSynth->m_crestResult;
    }
    ShowTool(m_pStatistics, IDD_SIGNAL_STATISTICS);
}

void CSigGenDlg::showPresets() {
    if (!m_pPresets)
        m_pPresets = new CFrequencyPresetsDlg(nullptr);
    m_pPresets->m_pOwner = this;
    ShowTool(m_pPresets, IDD_FREQUENCY_PRESETS);
}

void CSigGenDlg::showPiano() {
    if (!m_pPiano) {
        m_pPiano = new CPianoDlg(nullptr);
        if (!m_pPiano->Create(IDD_PIANO_KEYBOARD, nullptr)) {
            delete m_pPiano;
            m_pPiano = nullptr;
            return;
        }
        m_pPiano->m_pTarget = this;
        m_pPiano->m_firstNote = 0;
        m_pPiano->m_lastNote = 59;
        m_pPiano->m_octaveShift = -2;
        m_pPiano->m_noteMessage = WM_SIGGEN_PLAY_FREQUENCY;
    }
    m_pPiano->ShowWindow(SW_SHOWNORMAL);
}

void CSigGenDlg::createPresetsHidden() {
    if (m_pPresets)
        return;
    m_pPresets = new CFrequencyPresetsDlg(nullptr);
    m_pPresets->m_pOwner = this;
    if (!m_pPresets->Create(IDD_FREQUENCY_PRESETS, nullptr)) {
        delete m_pPresets;
        m_pPresets = nullptr;
        return;
    }
    m_pPresets->ShowWindow(SW_HIDE);
}

namespace {
const char* const kPlacements[] = {
    "Dialog",     "Volume slider", "Balance slider", "Frequency slider", "Frequency presets",
    "Statistics", "Piano"};
}

void CSigGenDlg::WriteSettings(const CString& file, const CString& section) {
    if (m_pSynth) {
        const CSigGen_settings s = settings();
        s.writeIni(file, section);
    }
    CWnd* windows[] = {this,       m_pVolumeSlider, m_pBalanceSlider, m_pFrequencySlider,
                       m_pPresets, m_pStatistics,   m_pPiano};
    for (int i = 0; i < 7; i++) {
        CWindow_settings placement;
        placement.capture(windows[i] ? windows[i]->GetSafeHwnd() : nullptr);
        placement.writeIni(file, section + "." + kPlacements[i]);
    }
    if (m_pPresets)
        m_pPresets->WriteButtons(file, section + "." + kPlacements[4]);
}

void CSigGenDlg::ReadSettings(const CString& file, const CString& section) {
    if (m_pSynth) {
        CSigGen_settings s = settings();
        s.readIni(file, section);
        edit([&](CSigGen_settings& r) { r = s; });
    }
    for (int i = 0; i < 7; i++) {
        CWindow_settings placement;
        placement.readIni(file, section + "." + kPlacements[i]);
        CWnd* window = nullptr;
        switch (i) {
        case 0:
            window = this;
            break;
        case 1:
            if (!m_pVolumeSlider && placement.valid)
                showVolumeSlider();
            window = m_pVolumeSlider;
            break;
        case 2:
            if (!m_pBalanceSlider && placement.valid)
                showBalanceSlider();
            window = m_pBalanceSlider;
            break;
        case 3:
            if (!m_pFrequencySlider && placement.valid)
                showFrequencySlider();
            window = m_pFrequencySlider;
            break;
        case 4:
            if (!m_pPresets && placement.valid)
                showPresets();
            window = m_pPresets;
            break;
        case 5:
            if (!m_pStatistics && placement.valid)
                showStatistics();
            window = m_pStatistics;
            break;
        default:
            if (!m_pPiano && placement.valid)
                showPiano();
            window = m_pPiano;
            break;
        }
        if (window && window->GetSafeHwnd())
            placement.restore(window->GetSafeHwnd());
    }
    createPresetsHidden();
    if (m_pPresets)
        m_pPresets->ReadButtons(file, section + "." + kPlacements[4]);
    ApplyMlsLength();
    UpdateControls(1);
    Invalidate();
}
