/*
 * Runs a modal dialog for plot limits in a loop until the input is consistent or the user cancels.
 * Run copies the public values into the m_entered members, and DoDataExchange works only on these
 * copies. CheckEntered judges them after each OK, and the public members are written only after it
 * has passed, so a cancel leaves them unchanged.
 */
#include "dialogs/disp_zoom_dlg.h"

#include "dialogs/filter_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

void ShowLargerThan(const char* a, const char* b) {
    CString s;
    s.Format(GetLangString(1000384), a, b);
    AfxMessageBox(s);
}

} // namespace

CDispZoomDlg::CDispZoomDlg(CWnd* pParent) : CDialog(IDD_DISP_ZOOM, pParent) {
    RegisterFilterDialogTemplates();
}

INT_PTR CDispZoomDlg::Run() {
    m_enteredXLog = m_xLog;
    m_enteredYLog = m_yLog;
    m_enteredYMax = m_yMax;
    m_enteredYMin = m_yMin;
    m_enteredXMax = m_xMax;
    m_enteredXMin = m_xMin;
    // The copies are made once before the loop, so a reopened dialog shows what the user typed
    // last.
    for (;;) {
        if (DoModal() != IDOK)
            return IDCANCEL;
        if (CheckEntered())
            break;
    }
    m_xLog = m_enteredXLog;
    m_xMin = m_enteredXMin;
    m_xMax = m_enteredXMax;
    m_yLog = m_enteredYLog;
    m_yMin = m_enteredYMin;
    m_yMax = m_enteredYMax;
    return IDOK;
}

bool CDispZoomDlg::CheckEntered() const {
    bool ok = true;
    // Written as a negated comparison so that equal limits fail as well, and so would a NaN.
    if (!(m_enteredYMax > m_enteredYMin)) {
        ShowLargerThan("y max", "y min");
        ok = false;
    }
    if (!(m_enteredXMax > m_enteredXMin)) {
        ShowLargerThan("x max", "x min");
        ok = false;
    }
    // A negative x min is refused on a linear axis too; a logarithmic one adds a second message.
    // With x from -5 to 10 and the log box set, two messages appear.
    if (m_enteredXMin < 0.0) {
        CString s;
        s.Format(GetLangString(1000385), "x min");
        AfxMessageBox(s);
        if (m_enteredXLog)
            AfxMessageBox(GetLangString(1000386));
        ok = false;
    }
    // Zero is a valid start for a linear axis but has no logarithm.
    if (m_enteredXMin == 0.0 && m_enteredXLog) {
        ShowLargerThan("x min", "0");
        ok = false;
    }
    return ok;
}

void CDispZoomDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ZOOM_X_LOG, m_enteredXLog);
    DDX_Check(pDX, IDC_ZOOM_Y_LOG, m_enteredYLog);
    DDX_Text(pDX, IDC_ZOOM_Y_MAX, m_enteredYMax);
    DDX_Text(pDX, IDC_ZOOM_Y_MIN, m_enteredYMin);
    DDX_Text(pDX, IDC_ZOOM_X_MAX, m_enteredXMax);
    DDX_Text(pDX, IDC_ZOOM_X_MIN, m_enteredXMin);
}

BOOL CDispZoomDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000085));
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    auto hide = [this](int id) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    };
    // A hidden box still takes part in the data exchange, so its flag comes back as it went in.
    if (!m_xLogAllowed)
        hide(IDC_ZOOM_X_LOG);
    if (!m_yLogAllowed)
        hide(IDC_ZOOM_Y_LOG);
    SetDlgItemText(IDC_ZOOM_Y_LABEL, m_yLabel);
    SetDlgItemText(IDC_ZOOM_X_LABEL, m_xLabel);
    // Hiding a range does not exempt it from CheckEntered: the caller must still supply limits
    // with max above min.
    if (!m_yRangeShown)
        for (int id : {IDC_ZOOM_Y_LOG, IDC_ZOOM_Y_MAX_LABEL, IDC_ZOOM_Y_MIN_LABEL, IDC_ZOOM_Y_MIN,
                       IDC_ZOOM_Y_MAX, IDC_ZOOM_Y_LABEL})
            hide(id);
    if (!m_xRangeShown)
        for (int id : {IDC_ZOOM_X_LOG, IDC_ZOOM_X_MIN_LABEL, IDC_ZOOM_X_MAX_LABEL, IDC_ZOOM_X_MIN,
                       IDC_ZOOM_X_MAX, IDC_ZOOM_X_LABEL})
            hide(id);
    return TRUE;
}
