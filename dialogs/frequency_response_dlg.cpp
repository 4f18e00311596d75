/*
 * Draws a curve from arrays that the caller sets before running the dialog. Each paint hands them
 * to m_preview again, zooming changes the preview and asks for a repaint, and the check box state
 * ends up in m_nCopyAsOverlay for the caller to read.
 */
#include "dialogs/frequency_response_dlg.h"

#include "dialogs/filter_dialog_templates.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CFrequencyResponseDlg, CDialog)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_FILTER_ZOOM, OnZoom)
END_MESSAGE_MAP()

CFrequencyResponseDlg::CFrequencyResponseDlg(CWnd* pParent)
    : CDialog(IDD_FREQUENCY_RESPONSE, pParent), m_nCopyAsOverlay(0), m_nPoints(0), m_pFrequencies(nullptr),
      m_pMagnitudes(nullptr) {
    // The template has to be registered before the dialog can be created from its id.
    RegisterFilterDialogTemplates();
}

void CFrequencyResponseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FILTER_COPY_OVERLAY, m_nCopyAsOverlay);
}

BOOL CFrequencyResponseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_FILTER_PREVIEW, GetLangString(1000258));
    SetDlgItemText(IDC_FILTER_COPY_OVERLAY, GetLangString(1000259));
    SetDlgItemText(IDC_FILTER_ZOOM, GetLangStringUpper(1000261));
    m_preview.Init(-20.0, 20.0);
    return TRUE;
}

void CFrequencyResponseDlg::OnPaint() {
    // Constructed before the early return because the paint DC validates the window; without it
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_pFrequencies || !m_pMagnitudes || m_nPoints <= 0)
        return;
    m_preview.SetCurve(m_pMagnitudes, m_nPoints, 1.0, m_pFrequencies);
    m_preview.Paint(*this, &dc);
}

void CFrequencyResponseDlg::OnZoom() {
    m_preview.Zoom(*this);
    UpdateData(TRUE);
    m_preview.Invalidate(*this);
}

void CFrequencyResponseDlg::OnOK() {
    UpdateData(TRUE);
    CDialog::OnOK();
}
