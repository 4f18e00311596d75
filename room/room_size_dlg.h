#pragma once
// CRoomSizeDlg (dialog 1483 "Raumgröße"): the room size, which chooses the chirp's sequence length
// (index 1 = 64k ... 8 = 8M, the "Room size ID" of the reverberation settings), and a manual time
// window in ms (0 or -1: automatic). The caller copies the values in and takes them back after IDOK.
#include "platform/framework/dialog.h"

class CRoomSizeDlg : public CDialog {
public:
    enum : UINT { IDD = 1483 };
    enum : int {
        IDC_SIZE_DUMMY = 1754, // index 0, hidden
        IDC_SIZE_STANDARD = 1755,
        IDC_SIZE_LARGE_ROOM = 1756,
        IDC_SIZE_SMALL_HALL = 1757,
        IDC_SIZE_LARGE_HALL = 1758,
        IDC_SIZE_CHURCH = 1759,
        IDC_SIZE_LONG_2M = 1760,
        IDC_SIZE_LONG_4M = 1761,
        IDC_SIZE_LONG_8M = 1752,
        IDC_FIRST_RT60_LABEL = 1579, // 1579 ... 1583 beside the first five sizes
        IDC_TIME_WINDOW = 222,
        IDC_TIME_WINDOW_LABEL = 1707,
        IDC_HELP_BUTTON = 57670,
    };

    explicit CRoomSizeDlg(CWnd* pParent = nullptr);

    int m_nRoomSize;        // radio index, 1
    double m_dTimeWindowMs; // manual time window, 0

    static void RegisterTemplate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterRoomSizeDlgTemplate();
