#pragma once
// CFilterDesignerIIRDlg (dialog 31674, "Filter Designer IIR Equalizer"): one equalizer section (low or
// high pass, low or high shelving, peak) with a preview of its magnitude response.
#include <cstdint>

#include "dialogs/filter_preview.h"
#include "platform/framework/dialog.h"

class CFilterDesignerIIRDlg : public CDialog {
public:
    explicit CFilterDesignerIIRDlg(CWnd* pParent = nullptr);

    // The magnitudes of the section the controls describe now (the type as selected in the combo box).
    void ComputePreview();

    int m_nEnabled;       // 434
    double m_dFrequency;  // 1820, Hz
    double m_dGain;       // 1821, dB
    double m_dQ;          // 1822
    int m_nType;          // combo 543: 0 Low pass .. 4 Peak
    int m_nCascade;       // 146
    int m_nCopyAsOverlay; // 157
    double m_dSampleRate; // Hz; the caller sets it
    uint32_t m_nValid;    // the program-wide validity word
    int m_nPoints;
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
