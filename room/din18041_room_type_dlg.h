#pragma once
// CDIN18041RoomTypeDlg (dialog 1484): the DIN 18041:2004 room type, the volume (30 .. 8500 m³) and
// whether the limits are for the empty room. OK writes the choice back into the room.
#include "platform/framework/dialog.h"

class CDIN18041;

class CDIN18041RoomTypeDlg : public CDialog {
public:
    explicit CDIN18041RoomTypeDlg(CDIN18041& room, CWnd* pParent = nullptr);

    int m_nRoomType;
    double m_dVolume;
    int m_bCalcEmpty;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDIN18041& m_room;
};
