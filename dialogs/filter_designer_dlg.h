#pragma once
// CFilterDesignerDlg (dialog 10, "Filter Designer"): one IIR filter (type, order, band edges, ripple,
// stop band, cascade) with a preview of its magnitude response; Refresh draws the values as edited,
// before OK. The caller fills the members and the sample rate and reads them back after IDOK.
#include <cstdint>

#include "dialogs/filter_preview.h"
#include "platform/framework/dialog.h"

class CFilterDesignerDlg : public CDialog {
public:
    explicit CFilterDesignerDlg(CWnd* pParent = nullptr);

    // The magnitudes of the filter the controls describe now (the type as selected in the combo box).
    void ComputePreview();

    int m_nEnabled;       // 434
    double m_dHighCut;    // 133, Hz
    double m_dLowCut;     // 130, Hz
    int m_nOrder;         // 138, 1 .. 8
    int m_nStopBand;      // 142
    int m_nType;          // combo 543: 1 Butterworth, 2 Chebychev, 3 Elliptic
    double m_dRipple;     // 151
    int m_nCascade;       // 146
    int m_nCopyAsOverlay; // 157
    double m_dSampleRate; // Hz; the caller sets it
    uint32_t m_nValid;    // the program-wide validity word
    int m_nPoints;        // preview points
    float m_magnitudes[CFilterPreview::kPointCount];
    CFilterPreview m_preview;
    HICON m_hIcon; // icon 11

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg HICON OnQueryDragIcon();
    afx_msg void OnRefresh();
    afx_msg void OnZoom();
    DECLARE_MESSAGE_MAP()

private:
    int SelectedType() const;
};
