#pragma once
// COverlayFileDlg: the overlay number (1 to 10) and the data format of an overlay text file, the common
// part of the Load and Save dialogs.
#include "platform/framework/dialog.h"

class COverlayFileDlg : public CDialog {
public:
    COverlayFileDlg(UINT nIDTemplate, int nCaptionTextId, CWnd* pParent);

    int m_nOverlay; // 585, 1..10
    int m_nFormat;  // radio group 586: 0 logarithmic in dB, 1 linear in %, 2 linear

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nCaptionTextId;
};
