#include "room/din18041_persons_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/din18041_2016.h"
#include "room/din18041_dialog_templates.h"

BEGIN_MESSAGE_MAP(CDIN18041PersonsDlg, CDialog)
ON_BN_CLICKED(IDC_DIN_CALCULATE, OnCalculate)
END_MESSAGE_MAP()

CDIN18041PersonsDlg::CDIN18041PersonsDlg(CDIN18041_2016& room, CWnd* pParent)
    : CDialog(IDD_DIN18041_PERSONS, pParent), m_room(room) {
    RegisterDIN18041DialogTemplates();
    for (int k = 0; k < CDIN18041PersonsAbsorption::kCategories; k++)
        m_counts[k] = room.m_personCounts[k];
}

void CDIN18041PersonsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < CDIN18041PersonsAbsorption::kCategories; k++) {
        DDX_Text(pDX, IDC_DIN_FIRST_COUNT + k, m_counts[k]);
        DDV_MinMaxInt(pDX, m_counts[k], 0, 100000);
    }
}

void CDIN18041PersonsDlg::OnCalculate() {
    if (!UpdateData(TRUE))
        return;
    CDIN18041PersonsAbsorption persons(m_counts);
    persons.Compute();
    CString areas, sum;
    int total = 0;
    for (int b = 0; b < CDIN18041PersonsAbsorption::kBands; b++) {
        CString v;
        v.Format("%.2f\t", persons.m_sum[b]);
        areas += v;
    }
    for (int k = 0; k < CDIN18041PersonsAbsorption::kCategories; k++)
        total += m_counts[k];
    sum.Format("%i", total);
    SetDlgItemText(IDC_DIN_AREAS, areas);
    SetDlgItemText(IDC_DIN_PERSON_SUM, sum);
}

void CDIN18041PersonsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    for (int k = 0; k < CDIN18041PersonsAbsorption::kCategories; k++)
        m_room.m_personCounts[k] = m_counts[k];
    EndDialog(IDOK);
}
