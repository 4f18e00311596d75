#pragma once
// CWaveFileDlg (dialog 1481, "Wavefile"): shows a file before its analysis, lets the user choose the
// section and write a normalised copy of the file. Of its processor base only the calibration members
// are used. The caller fills the file's read-outs and the section before the dialog. "Cal. File" measures
// a reference recording of a known level and keeps one calibration factor per channel.
#include <cstdint>

#include "file_evaluation/audio_file_processor.h"
#include "file_evaluation/wave_analyzer_file.h"
#include "platform/framework/dialog.h"

class CWaveFileDlg : public CDialog, public CAudioFileProcessor {
public:
    explicit CWaveFileDlg(CWnd* pParent = nullptr);
    ~CWaveFileDlg() override;

    int m_nChannels = 0;
    int m_nBits = 0;
    double m_dSampleRate = 0.0;
    CString m_strFileName;
    double m_dFileLength = 0.0;
    int m_nFiles = 0;
    int64_t m_nTotalFrames = 0;
    double m_dGlobalScaleDB = 0.0;
    int m_bHasGlobalScale = 0;
    CWaveAnalyzerFile m_normalizer;
    double m_dSectionDuration = 0.0; // s
    double m_dSectionStart = 0.0;    // s

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnConfig();
    afx_msg void OnNormalize();
    afx_msg void OnSetStart();
    afx_msg void OnSetDuration();
    afx_msg void OnCalFile();
    DECLARE_MESSAGE_MAP()

private:
    bool sectionFits() const;
    // The date/time dialog on seconds; false when cancelled or refused (with the refusal's text).
    bool editSeconds(double& seconds, const char* negative, const char* tooLong);
};
