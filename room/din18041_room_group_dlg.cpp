#include "room/din18041_room_group_dlg.h"

#include "platform/system/message_box.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_group_a_dlg.h"
#include "room/din18041_group_b_dlg.h"

BEGIN_MESSAGE_MAP(CDIN18041RoomGroupDlg, CDialog)
ON_BN_CLICKED(IDC_DIN_GROUP_A, OnGroupA)
ON_BN_CLICKED(IDC_DIN_GROUP_B, OnGroupB)
END_MESSAGE_MAP()

CDIN18041RoomGroupDlg::CDIN18041RoomGroupDlg(CDIN18041_2016& room, CWnd* pParent)
    : CDialog(IDD_DIN18041_ROOM_GROUP, pParent), m_room(room), m_choice(room) {
    RegisterDIN18041DialogTemplates();
}

BOOL CDIN18041RoomGroupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowChoice();
    return TRUE;
}

void CDIN18041RoomGroupDlg::ShowChoice() {
    const bool b = m_choice.m_roomGroup == CDIN18041_2016::kGroupB;
    SetDlgItemText(IDC_DIN_GROUP_A_TEXT, b ? "" : m_choice.GetRoomGroupText().GetString());
    SetDlgItemText(IDC_DIN_GROUP_B_TEXT, b ? m_choice.GetRoomGroupText().GetString() : "");
}

void CDIN18041RoomGroupDlg::OnGroupA() {
    CDIN18041GroupADlg dlg(m_choice, this);
    if (dlg.DoModal() == IDOK)
        ShowChoice();
}

void CDIN18041RoomGroupDlg::OnGroupB() {
    CDIN18041GroupBDlg dlg(m_choice, this);
    if (dlg.DoModal() == IDOK)
        ShowChoice();
}

void CDIN18041RoomGroupDlg::OnOK() {
    m_room = m_choice;
    EndDialog(IDOK);
}
