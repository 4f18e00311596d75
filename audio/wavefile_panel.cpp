#include "audio/wavefile_panel.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CWavefilePanel::CWavefilePanel(CWnd* pParent) : CDialog(IDD_WAVEFILE, pParent) {
    RegisterTemplate();
}

void CWavefilePanel::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_WAVEFILE;
        t.caption = "Wavefile";
        t.cx = 186;
        t.cy = 96;
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            PushButton("Cancel", IDCANCEL, 129, 75, 50, 14),
            LText("channels", IDC_WAVE_CHANNELS_LABEL, 7, 7, 50, 8),
            LText("", IDC_WAVE_CHANNELS, 60, 7, 30, 8),
            LText("bits", IDC_WAVE_BITS_LABEL, 100, 7, 40, 8),
            LText("", IDC_WAVE_BITS, 142, 7, 37, 8),
            LText("Sample Rate", IDC_WAVE_RATE_LABEL, 7, 19, 50, 8),
            LText("", IDC_WAVE_RATE, 60, 19, 60, 8),
            LText("length", IDC_WAVE_LENGTH_LABEL, 7, 31, 50, 8),
            LText("", IDC_WAVE_LENGTH, 60, 31, 60, 8),
            LText("time", IDC_WAVE_TIME_LABEL, 7, 43, 50, 8),
            LText("", IDC_WAVE_TIME, 60, 43, 60, 8),
            Control("", IDC_WAVE_SLIDER, "msctls_trackbar32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 56, 172,
                    14),
            CheckBox("monitor", IDC_WAVE_MONITOR, 7, 77, 80, 10),
        };
        RegisterDialogTemplate(t);
    });
}

void CWavefilePanel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WAVE_MONITOR, m_monitor);
    DDX_Slider(pDX, IDC_WAVE_SLIDER, m_sliderPos);
}

BOOL CWavefilePanel::OnInitDialog() {
    m_channels = 0;
    m_bits = 0;
    m_sampleRate = 0;
    m_length = 0.0;
    m_time = 0.0;
    m_lastSliderPos = -1;
    m_monitor = 0;
    m_sliderPos = 0;
    m_title = "Wave file info";
    CDialog::OnInitDialog();
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_WAVE_CHANNELS_LABEL, GetLangString(1000234));
    SetDlgItemText(IDC_WAVE_TIME_LABEL, GetLangString(1000031));
    SetDlgItemText(IDC_WAVE_MONITOR, GetLangString(1000378));
    SetDlgItemText(IDC_WAVE_BITS_LABEL, GetLangString(1000377));
    SetDlgItemText(IDC_WAVE_LENGTH_LABEL, GetLangString(1000051));
    SetDlgItemText(IDC_WAVE_RATE_LABEL, GetLangString(1000048));
    if (CWnd* slider = GetDlgItem(IDC_WAVE_SLIDER))
        slider->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    return TRUE;
}

void CWavefilePanel::Refresh() {
    CString s;
    s.Format("%.2fs", m_time);
    SetDlgItemText(IDC_WAVE_TIME, s);
    s.Format("%.2fs", m_length);
    SetDlgItemText(IDC_WAVE_LENGTH, s);
    s.Format("%i", m_bits);
    SetDlgItemText(IDC_WAVE_BITS, s);
    s.Format("%i", m_channels);
    SetDlgItemText(IDC_WAVE_CHANNELS, s);
    s.Format("%iHz", m_sampleRate);
    SetDlgItemText(IDC_WAVE_RATE, s);
    SetWindowText(m_title.GetLength() > 20 ? m_title.Right(20) : m_title);
}

void RegisterWavefilePanelTemplate() {
    CWavefilePanel::RegisterTemplate();
}
