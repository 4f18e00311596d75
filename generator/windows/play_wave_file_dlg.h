#pragma once
// CPlayWaveFileDlg (dialog 527): the wave file to play with its fade times, and what the file holds.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CPlayWaveFileDlg : public CDialog {
public:
    explicit CPlayWaveFileDlg(CWnd* pParent = nullptr);

    CString m_path;
    double m_fadeOut = 0.0; // ms
    double m_fadeIn = 0.0;
    int m_channels = 0;
    int m_bits = 0;
    double m_sampleRate = 0.0;
    double m_length = 0.0; // s

    // Reads the file's format (all 0 for an empty path) and shows it.
    void RefreshInfo();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
