/*
 * Edits one equalizer section and plots its response, on the same pattern as CFilterDesignerDlg
 * but with CBiquadBilinear doing the calculation. The edit fields and switches reach the members
 * through DoDataExchange on Refresh, Zoom and OK; the type is read from the combo box by
 * SelectedType. Painting runs ComputePreview, which hands the curve to m_preview and then lets it
 * draw. The sample rate has no control, so the caller has to supply it before the dialog is shown.
 */
#include "dialogs/filter_designer_iir_dlg.h"

#include "common/object_valid.h"
#include "dialogs/filter_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "dsp/biquad_bilinear.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CFilterDesignerIIRDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_FILTER_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_FILTER_ZOOM, OnZoom)
END_MESSAGE_MAP()

CFilterDesignerIIRDlg::CFilterDesignerIIRDlg(CWnd* pParent)
    : CDialog(IDD_FILTER_DESIGNER_IIR, pParent), m_nEnabled(0), m_dFrequency(1000.0), m_dGain(10.0),
      m_dQ(0.5), m_nType(0), m_nCascade(0), m_nCopyAsOverlay(0), m_dSampleRate(-1.01),
      m_nValid(OBJECT_VALID_MARK), m_nPoints(CFilterPreview::kPointCount), m_magnitudes{},
      m_hIcon(LoadProgramIcon()) {
    // Repeated for each dialog object, which costs little because the registration itself runs
    // once.
    RegisterFilterDialogTemplates();
}

// The type is left out on purpose of this exchange; SelectedType and OnOK deal with it.
void CFilterDesignerIIRDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FILTER_ENABLE, m_nEnabled);
    DDX_Text(pDX, IDC_FILTER_CUT_FREQUENCY, m_dFrequency);
    DDX_Text(pDX, IDC_FILTER_GAIN, m_dGain);
    DDX_Text(pDX, IDC_FILTER_Q, m_dQ);
    DDX_Check(pDX, IDC_FILTER_CASCADE, m_nCascade);
    DDX_Check(pDX, IDC_FILTER_COPY_OVERLAY, m_nCopyAsOverlay);
}

BOOL CFilterDesignerIIRDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_FILTER_ENABLE, GetLangString(1000204));
    SetDlgItemText(IDC_FILTER_CASCADE, GetLangString(1000257));
    SetDlgItemText(IDC_FILTER_PREVIEW, GetLangString(1000258));
    SetDlgItemText(IDC_FILTER_COPY_OVERLAY, GetLangString(1000259));
    SetDlgItemText(IDC_FILTER_REFRESH, GetLangStringUpper(1000260));
    SetDlgItemText(IDC_FILTER_ZOOM, GetLangStringUpper(1000261));
    SetDlgItemText(IDC_FILTER_TYPE_LABEL, GetLangString(1000262));
    // Here the list position is the type number itself, with no offset: 0 is Low pass, 4 is Peak.
    // Inserting a name in the middle would shift the types after it.
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_FILTER_TYPE))) {
        type->ResetContent();
        for (const char* name : {"Low pass", "High pass", "Low shelving", "High shelving", "Peak"})
            type->AddString(name);
        type->SetCurSel(m_nType);
    }
    m_nPoints = CFilterPreview::kPointCount;
    // Symmetric limits, since a section may boost or cut; the default gain of 10 dB lies halfway
    // up the upper half.
    m_preview.Init(-20.0, 20.0);
    return TRUE;
}

// Gives the type as currently chosen, before OK has stored it; a missing combo box or an empty
// selection (-1) yields the stored m_nType.
int CFilterDesignerIIRDlg::SelectedType() const {
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_FILTER_TYPE)))
        if (type->GetCurSel() >= 0)
            return type->GetCurSel();
    return m_nType;
}

void CFilterDesignerIIRDlg::ComputePreview() {
    CBiquadBilinear section;
    section.m_type = SelectedType();
    section.m_f = m_dFrequency;
    section.m_G = m_dGain;
    section.m_Q = m_dQ;
    section.m_cascade = m_nCascade;
    section.m_enabled = m_nEnabled;
    section.m_fs = m_dSampleRate;
    // Has to follow all the assignments above, because response is evaluated on the designed
    // section.
    section.design();
    const double step = m_preview.GetStep();
    // Point i lies at i * step, starting at 0 Hz. SetCurve must get the same step, or the curve
    // would be drawn at the wrong frequencies.
    for (int i = 0; i < m_nPoints; ++i)
        m_magnitudes[i] = static_cast<float>(section.response(i * step));
    m_preview.SetCurve(m_magnitudes, m_nPoints, step);
}

void CFilterDesignerIIRDlg::OnPaint() {
    // While minimised only the icon is painted and no section is designed.
    if (PaintIconWhileMinimised(*this, m_hIcon))
        return;
    CPaintDC dc(this);
    ComputePreview();
    m_preview.Paint(*this, &dc);
}

HICON CFilterDesignerIIRDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CFilterDesignerIIRDlg::OnRefresh() {
    // Brings the edited numbers into the members; the repaint requested next computes the curve
    // from them.
    UpdateData(TRUE);
    m_preview.Invalidate(*this);
}

void CFilterDesignerIIRDlg::OnZoom() {
    m_preview.Zoom(*this);
    // Also runs when the axis dialog was cancelled, which then simply refreshes the preview.
    OnRefresh();
}

void CFilterDesignerIIRDlg::OnOK() {
    // Stored before the base class closes the dialog, so the caller finds the chosen type after
    // IDOK.
    m_nType = SelectedType();
    CDialog::OnOK();
}
