/*
 * Paints a test's verdict as one large word on a coloured ground. The caller sets m_bPassed, the
 * title and the details before Show, and painting derives the word and colours from the flag.
 */
#include "production/windows/pass_fail_dlg.h"

#include "platform/framework/client_dc.h"
#include "platform/system/message_box.h"
#include "production/windows/big_message_dlg.h"
#include "production/windows/production_test_templates.h"

BEGIN_MESSAGE_MAP(CPassFailDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPassFailDlg::CPassFailDlg(CWnd* parent) : CDialog(IDD_PASS_FAIL, parent) {
    RegisterProductionTestTemplates();
}

BOOL CPassFailDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    return TRUE;
}

void CPassFailDlg::OnCancel() {
    OnDetails();
}

void CPassFailDlg::OnDetails() {
    AfxMessageBox(m_strDetails, MB_OK | MB_ICONINFORMATION);
}

void CPassFailDlg::OnPaint() {
    CPaintDC dc(this);
    SetWindowText(m_strTitle);
    m_strVerdict = m_bPassed == 1 ? "passed" : "failed";
    // COLORREF is laid out as 0x00BBGGRR, so 0x00FF00 is green and 0x0000FF is red.
    m_crBackground = m_bPassed == 1 ? 0x00FF00 : 0x0000FF;
    m_crText = 0;
    CBigMessageDlg::PaintFittedText(*this, &dc, m_strVerdict, m_crBackground, m_crText, 0.7, m_nFontHeight);
}
