#pragma once
// CDIN18041PersonsDlg (dialog 1530): the number of persons per category; "Berechnen" shows their
// absorption per octave band and the number of persons. OK writes the counts into the room.
#include "platform/framework/dialog.h"
#include "room/din18041_persons_absorption.h"

class CDIN18041_2016;

class CDIN18041PersonsDlg : public CDialog {
public:
    explicit CDIN18041PersonsDlg(CDIN18041_2016& room, CWnd* pParent = nullptr);

    int m_counts[CDIN18041PersonsAbsorption::kCategories];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnCalculate();
    DECLARE_MESSAGE_MAP()

private:
    CDIN18041_2016& m_room;
};
