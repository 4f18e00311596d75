#include "room/din18041_group_a_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/din18041_2016.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_group_texts.h"

BEGIN_MESSAGE_MAP(CDIN18041GroupADlg, CDialog)
ON_BN_CLICKED(IDC_DIN_DETAILS, OnDetails)
ON_BN_CLICKED(IDC_DIN_PERCEPTION, OnPerception)
ON_BN_CLICKED(IDC_DIN_EXAMPLES, OnExamples)
END_MESSAGE_MAP()

CDIN18041GroupADlg::CDIN18041GroupADlg(CDIN18041_2016& room, CWnd* pParent)
    : CDialog(IDD_DIN18041_GROUP_A, pParent), m_dVolume(room.m_volume), m_bConvertLimits(room.m_persons == 1),
      m_bConvertValues(room.m_persons == 2), m_room(room) {
    RegisterDIN18041DialogTemplates();
    m_nGroup = (room.m_roomGroup == CDIN18041_2016::kGroupA && room.m_roomType >= 0 && room.m_roomType <= 5)
                   ? room.m_roomType
                   : 0;
}

void CDIN18041GroupADlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DIN_FIRST_RADIO, m_nGroup);
    DDX_Text(pDX, IDC_DIN_VOLUME, m_dVolume);
    DDV_MinMaxDouble(pDX, m_dVolume, 1.0, 1e6);
    DDX_Check(pDX, IDC_DIN_CALC_EMPTY, m_bConvertLimits);
    DDX_Check(pDX, IDC_DIN_CONVERT_VALUES, m_bConvertValues);
}

int CDIN18041GroupADlg::CheckedGroup() const {
    for (int i = 0; i < 6; i++)
        if (IsDlgButtonChecked(IDC_DIN_FIRST_RADIO + i))
            return i;
    return m_nGroup;
}

void CDIN18041GroupADlg::OnDetails() {
    AfxMessageBox(GetDIN18041GroupADetails(CheckedGroup()), MB_OK | MB_ICONINFORMATION);
}

void CDIN18041GroupADlg::OnPerception() {
    AfxMessageBox(GetDIN18041GroupAPerception(CheckedGroup()), MB_OK | MB_ICONINFORMATION);
}

void CDIN18041GroupADlg::OnExamples() {
    AfxMessageBox(GetDIN18041GroupAExamples(CheckedGroup()), MB_OK | MB_ICONINFORMATION);
}

void CDIN18041GroupADlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_room.m_roomGroup = CDIN18041_2016::kGroupA;
    m_room.m_roomType = m_nGroup;
    m_room.m_volume = m_dVolume;
    m_room.m_persons = m_bConvertValues ? 2 : (m_bConvertLimits ? 1 : 0);
    EndDialog(IDOK);
}
