#pragma once
// CFrequencyResponseDlg (dialog 31675, "Frequency Response"): shows a magnitude response the caller has
// computed (frequencies and linear magnitudes, owned by the caller while the dialog lives).
#include "dialogs/filter_preview.h"
#include "platform/framework/dialog.h"

class CFrequencyResponseDlg : public CDialog {
public:
    explicit CFrequencyResponseDlg(CWnd* pParent = nullptr);

    int m_nCopyAsOverlay; // 157
    int m_nPoints;
    float* m_pFrequencies; // not owned
    float* m_pMagnitudes;  // not owned
    CFilterPreview m_preview;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnZoom();
    DECLARE_MESSAGE_MAP()
};
