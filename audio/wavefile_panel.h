#pragma once
// CWavefilePanel (dialog 71, "Wavefile"): the small window the measurement view shows while the input
// is a wave file: channels, bits, rate, length and current time, a position slider and a "monitor"
// check. The view fills the fields, calls Refresh on its timer and reads the slider and the check.
#include "platform/framework/dialog.h"

constexpr UINT IDD_WAVEFILE = 71;
constexpr int IDC_WAVE_TIME = 524;
constexpr int IDC_WAVE_LENGTH = 526;
constexpr int IDC_WAVE_CHANNELS = 528;
constexpr int IDC_WAVE_RATE = 531;
constexpr int IDC_WAVE_BITS = 533;
constexpr int IDC_WAVE_TIME_LABEL = 693;
constexpr int IDC_WAVE_LENGTH_LABEL = 713;
constexpr int IDC_WAVE_CHANNELS_LABEL = 714;
constexpr int IDC_WAVE_BITS_LABEL = 716;
constexpr int IDC_WAVE_MONITOR = 717;
constexpr int IDC_WAVE_SLIDER = 718;
constexpr int IDC_WAVE_RATE_LABEL = 1383;

class CWavefilePanel : public CDialog {
public:
    explicit CWavefilePanel(CWnd* pParent = nullptr);

    // Registers the dialog's template (done by the constructor).
    static void RegisterTemplate();
    // Writes the fields into the controls; the window title is the end of the title.
    void Refresh();

    int m_channels = 0;
    int m_bits = 0;
    int m_sampleRate = 0;
    CString m_title;
    double m_length = 0.0;
    double m_time = 0.0;
    int m_lastSliderPos = -1;
    int m_monitor = 0;
    int m_sliderPos = 0; // 0 .. 100

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterWavefilePanelTemplate();
