#pragma once
// CDIN18041GroupBDlg (dialog 1529): one of the five DIN 18041:2016 B groups, volume, clear height and the
// persons mode; "Info zur Raumgruppe" shows the selected group's example rooms. OK writes into the room.
#include "platform/framework/dialog.h"

class CDIN18041_2016;

class CDIN18041GroupBDlg : public CDialog {
public:
    explicit CDIN18041GroupBDlg(CDIN18041_2016& room, CWnd* pParent = nullptr);

    int m_nGroup;
    double m_dVolume;
    double m_dHeight;
    int m_bConvertLimits;
    int m_bConvertValues;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnGroupInfo();
    DECLARE_MESSAGE_MAP()

private:
    CDIN18041_2016& m_room;
};
