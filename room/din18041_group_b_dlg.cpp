#include "room/din18041_group_b_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/din18041_2016.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_group_texts.h"

BEGIN_MESSAGE_MAP(CDIN18041GroupBDlg, CDialog)
ON_BN_CLICKED(IDC_DIN_GROUP_INFO, OnGroupInfo)
END_MESSAGE_MAP()

CDIN18041GroupBDlg::CDIN18041GroupBDlg(CDIN18041_2016& room, CWnd* pParent)
    : CDialog(IDD_DIN18041_GROUP_B, pParent), m_dVolume(room.m_volume), m_dHeight(room.m_height),
      m_bConvertLimits(room.m_persons == 1), m_bConvertValues(room.m_persons == 2), m_room(room) {
    RegisterDIN18041DialogTemplates();
    m_nGroup = (room.m_roomGroup == CDIN18041_2016::kGroupB && room.m_roomType >= 0 && room.m_roomType <= 4)
                   ? room.m_roomType
                   : 0;
}

void CDIN18041GroupBDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DIN_FIRST_RADIO, m_nGroup);
    DDX_Text(pDX, IDC_DIN_VOLUME, m_dVolume);
    DDV_MinMaxDouble(pDX, m_dVolume, 1.0, 1e6);
    DDX_Text(pDX, IDC_DIN_HEIGHT, m_dHeight);
    DDV_MinMaxDouble(pDX, m_dHeight, 0.5, 100.0);
    DDX_Check(pDX, IDC_DIN_CALC_EMPTY, m_bConvertLimits);
    DDX_Check(pDX, IDC_DIN_CONVERT_VALUES, m_bConvertValues);
}

void CDIN18041GroupBDlg::OnGroupInfo() {
    int group = m_nGroup;
    for (int i = 0; i < 5; i++)
        if (IsDlgButtonChecked(IDC_DIN_FIRST_RADIO + i))
            group = i;
    AfxMessageBox(GetDIN18041GroupBExamples(group), MB_OK | MB_ICONINFORMATION);
}

void CDIN18041GroupBDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_room.m_roomGroup = CDIN18041_2016::kGroupB;
    m_room.m_roomType = m_nGroup;
    m_room.m_volume = m_dVolume;
    m_room.m_height = m_dHeight;
    m_room.m_persons = m_bConvertValues ? 2 : (m_bConvertLimits ? 1 : 0);
    EndDialog(IDOK);
}
