#pragma once
// CRoomSizeReportDlg (dialog 1488): the room size of the automated report runs by its maximum
// reverberation time; the index is the wizard's "Room size ID" (1 to 4; -1 none selected).
#include "platform/framework/dialog.h"

class CRoomSizeReportDlg : public CDialog {
public:
    explicit CRoomSizeReportDlg(CWnd* pParent = nullptr);

    int m_nRoomSize = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// The name the building-acoustics dialogs use for it.
using CRoomSizeRTDlg = CRoomSizeReportDlg;
