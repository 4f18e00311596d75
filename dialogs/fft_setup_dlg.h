#pragma once
// CFFTSetupDlg (dialog 1521, "FFT Setup"): one analysis block record of the recorded-file evaluations:
// FFT size, window, weighting, smoothing, overlap and averaging.
#include "dsp/analysis_block_settings.h"
#include "platform/framework/dialog.h"

class CFFTSetupDlg : public CDialog {
public:
    explicit CFFTSetupDlg(CWnd* pParent = nullptr);

    CAnalysisBlock_settings m_settings;
    double m_dOverlapPercent; // 1829, 0 .. 99.9

    // The smoothing choices of combo 566 (1/N octave; -1 off, 1024 other) and the averaging codes of 567.
    static constexpr int kSmoothingValues[] = {-1, 1, 3, 6, 10, 12, 24, 32, 1024};
    static const char* const kSmoothingTexts[];
    static const char* const kAveragingTexts[];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
