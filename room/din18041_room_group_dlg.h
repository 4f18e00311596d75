#pragma once
// CDIN18041RoomGroupDlg (dialog 1527): chooses the DIN 18041:2016 room group through the A and B group
// dialogs; the chosen group's text stands under the button of its category. OK keeps the choice in the
// room, Cancel restores the room as it was.
#include "platform/framework/dialog.h"
#include "room/din18041_2016.h"

class CDIN18041RoomGroupDlg : public CDialog {
public:
    explicit CDIN18041RoomGroupDlg(CDIN18041_2016& room, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnGroupA();
    afx_msg void OnGroupB();
    DECLARE_MESSAGE_MAP()

private:
    void ShowChoice();
    CDIN18041_2016& m_room;
    CDIN18041_2016 m_choice;
};
