/*
 * Edits one IIR filter and plots its response while the dialog is open. Numbers and switches
 * travel through DoDataExchange, whereas the type stays in the combo box until OnOK and is read
 * through SelectedType. Each paint of the open window designs the filter anew from the members, so
 * Refresh and Zoom just update their inputs and invalidate the preview frame. The caller must set
 * m_dSampleRate before running the dialog, as the constructor's -1.01 is no usable rate.
 */
#include "dialogs/filter_designer_dlg.h"

#include "common/object_valid.h"
#include "dialogs/filter_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "dsp/iir_filter.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// OK needs no entry: the base class routes it to the virtual OnOK.
BEGIN_MESSAGE_MAP(CFilterDesignerDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_FILTER_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_FILTER_ZOOM, OnZoom)
END_MESSAGE_MAP()

CFilterDesignerDlg::CFilterDesignerDlg(CWnd* pParent)
    : CDialog(IDD_FILTER_DESIGNER, pParent), m_nEnabled(0), m_dHighCut(1000.0), m_dLowCut(100.0), m_nOrder(2),
      m_nStopBand(0), m_nType(1), m_dRipple(0.5), m_nCascade(0), m_nCopyAsOverlay(0), m_dSampleRate(-1.01),
      m_nValid(OBJECT_VALID_MARK), m_nPoints(CFilterPreview::kPointCount), m_magnitudes{},
      m_hIcon(LoadProgramIcon()) {
    // The base class was given only the template's id, so the template itself must be registered
    // before the dialog runs.
    RegisterFilterDialogTemplates();
}

void CFilterDesignerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FILTER_ENABLE, m_nEnabled);
    DDX_Text(pDX, IDC_FILTER_HIGH_CUT, m_dHighCut);
    DDX_Text(pDX, IDC_FILTER_LOW_CUT, m_dLowCut);
    DDX_Text(pDX, IDC_FILTER_ORDER, m_nOrder);
    DDV_MinMaxInt(pDX, m_nOrder, 1, 8);
    DDX_Check(pDX, IDC_FILTER_STOP_BAND, m_nStopBand);
    DDX_Text(pDX, IDC_FILTER_RIPPLE, m_dRipple);
    DDX_Check(pDX, IDC_FILTER_CASCADE, m_nCascade);
    DDX_Check(pDX, IDC_FILTER_COPY_OVERLAY, m_nCopyAsOverlay);
}

BOOL CFilterDesignerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangStringUpper(1000250) + " " + GetLangStringUpper(1000251));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_FILTER_ENABLE, GetLangString(1000204));
    SetDlgItemText(IDC_FILTER_TYPE_LABEL, GetLangString(1000262));
    SetDlgItemText(IDC_FILTER_ORDER_LABEL, GetLangString(1000263));
    SetDlgItemText(IDC_FILTER_LOW_CUT_LABEL, GetLangString(1000254) + " " + GetLangString(1000252));
    SetDlgItemText(IDC_FILTER_HIGH_CUT_LABEL, GetLangString(1000255) + " " + GetLangString(1000252));
    SetDlgItemText(IDC_FILTER_RIPPLE_LABEL, GetLangString(1000253));
    SetDlgItemText(IDC_FILTER_STOP_BAND, GetLangString(1000256));
    SetDlgItemText(IDC_FILTER_CASCADE, GetLangString(1000257));
    SetDlgItemText(IDC_FILTER_PREVIEW, GetLangString(1000258));
    SetDlgItemText(IDC_FILTER_COPY_OVERLAY, GetLangString(1000259));
    SetDlgItemText(IDC_FILTER_REFRESH, GetLangStringUpper(1000260));
    SetDlgItemText(IDC_FILTER_ZOOM, GetLangStringUpper(1000261));
    // Types count from 1 and list positions from 0: Chebychev, type 2, is at index 1. The order of
    // the names must therefore match the type numbers.
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_FILTER_TYPE))) {
        type->ResetContent();
        for (const char* name : {"Butterworth", "Chebychev", "Elliptic"})
            type->AddString(name);
        type->SetCurSel(m_nType - 1);
    }
    // Bounds the loop that fills m_magnitudes, which has room for exactly this many values.
    m_nPoints = CFilterPreview::kPointCount;
    m_preview.Init(-70.0, 5.0);
    return TRUE;
}

// Turns the list position back into a type number, and falls back to m_nType when the combo box is
// missing or has no selection (-1).
int CFilterDesignerDlg::SelectedType() const {
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_FILTER_TYPE)))
        if (type->GetCurSel() >= 0)
            return type->GetCurSel() + 1;
    return m_nType;
}

void CFilterDesignerDlg::ComputePreview() {
    CIIRfilter filter;
    filter.m_prototype = SelectedType();
    filter.m_order = m_nOrder;
    filter.m_frequencyLow = m_dLowCut;
    filter.m_frequencyHigh = m_dHighCut;
    filter.m_bandStop = m_nStopBand;
    filter.m_ripple = m_dRipple;
    filter.m_cascade = m_nCascade;
    filter.m_sampleRate = m_dSampleRate;
    filter.setEnable(m_nEnabled);
    // Both calls work on the parameters set above, so these, sample rate included, must be
    // complete first; the response is read only after design.
    filter.selectDecimation();
    filter.design();
    // At the initial maximum of 21000 Hz the step is 21000 / 2048, about 10.25 Hz, and the last
    // point lies near 20990 Hz. Zoomed to 2000 Hz it is about 0.98 Hz, so the points always end
    // just below the visible maximum.
    const double step = m_preview.GetStep();
    for (int i = 0; i < m_nPoints; ++i)
        m_magnitudes[i] = static_cast<float>(filter.magnitudeAt(i * step));
    m_preview.SetCurve(m_magnitudes, m_nPoints, step);
}

void CFilterDesignerDlg::OnPaint() {
    if (PaintIconWhileMinimised(*this, m_hIcon))
        return;
    // Creating the paint DC validates the update region; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
    ComputePreview();
    m_preview.Paint(*this, &dc);
}

HICON CFilterDesignerDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CFilterDesignerDlg::OnRefresh() {
    // ComputePreview reads the members, not the edit fields, so they are fetched before the
    // repaint.
    UpdateData(TRUE);
    m_preview.Invalidate(*this);
}

void CFilterDesignerDlg::OnZoom() {
    m_preview.Zoom(*this);
    // A new x maximum changes the step, so the curve must be computed again, not merely redrawn.
    OnRefresh();
}

void CFilterDesignerDlg::OnOK() {
    // DoDataExchange does not carry the type, so it is taken here, before the base class fetches
    // the other fields and closes the dialog.
    m_nType = SelectedType();
    CDialog::OnOK();
}
