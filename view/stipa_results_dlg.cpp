// CSTIPAResultsDlg: the exchange of the switches and the two result lines with the controls.
#include "view/stipa_results_dlg.h"

#include "platform/framework/ddx.h"

void CSTIPAResultsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RASTI, m_bRasti);
    DDX_Check(pDX, IDC_NTI_STIPA, m_bNtiStipa);
    DDX_Check(pDX, IDC_STIPA_2003, m_bStipa2003);
    DDX_Check(pDX, IDC_MASKING, m_bMasking);
    DDX_Radio(pDX, IDC_EDITION_3, m_nEdition);
    DDX_Radio(pDX, IDC_MALE, m_nGender);
    DDX_Text(pDX, IDC_STI_LINE, m_strSTILine);
    DDX_Text(pDX, IDC_TIME_LINE, m_strTimeLine);
}
