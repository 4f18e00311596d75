#pragma once
// CDIN18041GroupADlg (dialog 1528): one of the six DIN 18041:2016 A groups, the volume and the persons
// mode (1585: limits converted to the empty room, 1772: measured values to the occupied room); the
// buttons show the selected group's use, audibility and example rooms. OK writes into the room.
#include "platform/framework/dialog.h"

class CDIN18041_2016;

class CDIN18041GroupADlg : public CDialog {
public:
    explicit CDIN18041GroupADlg(CDIN18041_2016& room, CWnd* pParent = nullptr);

    int m_nGroup;
    double m_dVolume;
    int m_bConvertLimits;
    int m_bConvertValues;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDetails();
    afx_msg void OnPerception();
    afx_msg void OnExamples();
    DECLARE_MESSAGE_MAP()

private:
    int CheckedGroup() const;
    CDIN18041_2016& m_room;
};
