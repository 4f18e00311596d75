#include "dsp/files/sweep_detector_dlg.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_SWEEP_DETECTOR;
        t.caption = "Sweep Detector config";
        t.cx = 190;
        t.cy = 118;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        t.items = {
            LText("start frequency", -1, 7, 9, 90, 8),
            EditText(IDC_SWEEP_START, 100, 7, 60, 13),
            LText("stop frequency", -1, 7, 27, 90, 8),
            EditText(IDC_SWEEP_STOP, 100, 25, 60, 13),
            LText("sweep time (seconds)", -1, 7, 45, 90, 8),
            EditText(IDC_SWEEP_TIME, 100, 43, 60, 13),
            RadioButton("linear", IDC_SWEEP_LINEAR, 7, 64, 70, 10, WS_GROUP),
            RadioButton("logarithmic", IDC_SWEEP_LOGARITHMIC, 80, 64, 70, 10),
            DefPushButton("OK", IDOK, 7, 94, 50, 14, WS_GROUP),
            PushButton("Cancel", IDCANCEL, 70, 94, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

CSweepDetectorDlg::CSweepDetectorDlg(CWnd* pParent) : CDialog(IDD_SWEEP_DETECTOR, pParent) {
    RegisterTemplate();
}

void CSweepDetectorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SWEEP_START, m_settings.m_dStartFrequency);
    DDX_Text(pDX, IDC_SWEEP_STOP, m_settings.m_dStopFrequency);
    DDX_Text(pDX, IDC_SWEEP_TIME, m_settings.m_dSweepTime);
    DDX_Radio(pDX, IDC_SWEEP_LINEAR, m_settings.m_nSweepKind);
}

void RegisterSweepDetectorDlgTemplate() {
    RegisterTemplate();
}
