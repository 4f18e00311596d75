#include "engine/performance_monitor_dlg.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"

namespace {

constexpr int kResetButton = 279;
// Controls of the timers 0..3 per column.
constexpr int kAverageIds[4] = {1714, 1716, 1718, 1722};
constexpr int kMinIds[4] = {1723, 1724, 1725, 1727};
constexpr int kCountIds[4] = {1728, 1729, 1730, 1732};
constexpr int kSlowIds[4] = {1736, 1737, 1738, 1740};
constexpr const char* kRows[4] = {"1/3 octave RTA", "Timedomain DSP", "FFT", "Wave write"};

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = CPerformanceMonitorDlg::IDD;
        t.caption = "Performance Monitor";
        t.cx = 330;
        t.cy = 150;
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            LText("AVG", IDC_STATIC, 90, 8, 50, 8),
            LText("MIN", IDC_STATIC, 150, 8, 50, 8),
            LText("N Block", IDC_STATIC, 210, 8, 50, 8),
            LText("Tmax<Fs", IDC_STATIC, 270, 8, 50, 8),
        };
        for (int r = 0; r < 4; ++r) {
            const int y = 22 + r * 14;
            t.items.push_back(LText(kRows[r], IDC_STATIC, 8, y, 80, 8));
            t.items.push_back(LText("", kAverageIds[r], 90, y, 55, 8));
            t.items.push_back(LText("", kMinIds[r], 150, y, 55, 8));
            t.items.push_back(LText("", kCountIds[r], 210, y, 55, 8));
            t.items.push_back(LText("", kSlowIds[r], 270, y, 55, 8));
        }
        t.items.push_back(LText("Frames stored in RBuffer", IDC_STATIC, 8, 86, 100, 8));
        t.items.push_back(LText("", 1720, 110, 86, 60, 8));
        t.items.push_back(LText("Dropouts Samples", IDC_STATIC, 8, 100, 100, 8));
        t.items.push_back(LText("", 1743, 110, 100, 60, 8));
        t.items.push_back(LText("", 1745, 8, 114, 200, 8));
        t.items.push_back(PushButton("Reset", kResetButton, 270, 128, 50, 14));
        RegisterDialogTemplate(t);
    });
}

CString Kilohertz(double rate) {
    CString s;
    s.Format("%.1fkHz", rate / 1000.0);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CPerformanceMonitorDlg, CDialog)
ON_BN_CLICKED(kResetButton, OnReset)
END_MESSAGE_MAP()

CPerformanceMonitorDlg::CPerformanceMonitorDlg(CWnd* pParent) : CDialog(IDD, pParent) {
    RegisterTemplate();
}

void CPerformanceMonitorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1720, m_strDropped);
    DDX_Text(pDX, 1743, m_strLost);
    DDX_Text(pDX, 1745, m_strRing);
    for (int t = 0; t < kTimers; ++t) {
        DDX_Text(pDX, kAverageIds[t], m_strAverage[t]);
        DDX_Text(pDX, kMinIds[t], m_strMin[t]);
        DDX_Text(pDX, kCountIds[t], m_strCount[t]);
        DDX_Text(pDX, kSlowIds[t], m_strSlow[t]);
    }
}

void CPerformanceMonitorDlg::Update() {
    m_strDropped.Format("%i", m_nDroppedBlocks);
    m_strLost.Format("%i", m_nLostSamples);
    m_strRing.Format("Ringbuffer filled %.0f%% size:%i", m_dRingFill, m_nRingSize);
    for (int t = 0; t < kTimers; ++t) {
        m_strAverage[t] = Kilohertz(m_dAverageRate[t]);
        m_strMin[t] = m_dMinRate[t] >= 1e14 ? CString("-") : Kilohertz(m_dMinRate[t]);
        if (t != 0 || m_nLastCount[0] > 0)
            m_strCount[t].Format("%i", m_nLastCount[t]);
        m_strSlow[t].Format("%.2f", m_dSlowTime[t]);
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void RegisterPerformanceMonitorDlgTemplate() {
    RegisterTemplate();
}
