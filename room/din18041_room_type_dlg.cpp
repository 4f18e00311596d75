#include "room/din18041_room_type_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/din18041.h"
#include "room/din18041_dialog_templates.h"
#include "texts/lang_string.h"

CDIN18041RoomTypeDlg::CDIN18041RoomTypeDlg(CDIN18041& room, CWnd* pParent)
    : CDialog(IDD_DIN18041_ROOM_TYPE, pParent), m_nRoomType(room.m_roomType), m_dVolume(room.m_volume),
      m_bCalcEmpty(room.m_calcForEmptyRoom), m_room(room) {
    RegisterDIN18041DialogTemplates();
}

void CDIN18041RoomTypeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DIN_FIRST_RADIO, m_nRoomType);
    DDX_Text(pDX, IDC_DIN_VOLUME, m_dVolume);
    DDV_MinMaxDouble(pDX, m_dVolume, 30.0, 8500.0);
    DDX_Check(pDX, IDC_DIN_CALC_EMPTY, m_bCalcEmpty);
}

BOOL CDIN18041RoomTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    return TRUE;
}

void CDIN18041RoomTypeDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Sport halls are rated for their use: the empty-room allowance does not apply.
    if (m_nRoomType == 3 || m_nRoomType == 4)
        m_bCalcEmpty = 0;
    m_room.m_roomType = m_nRoomType;
    m_room.m_volume = m_dVolume;
    m_room.m_calcForEmptyRoom = m_bCalcEmpty;
    EndDialog(IDOK);
}
