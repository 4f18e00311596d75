#pragma once
// CAdvancedSettingDlg (dialog 16, "Advanced Setting"): the engine's waveIn device, input buffers,
// channel selection, recorder format and file length, DirectSound capture with its sample width and
// the DirectSound test generator. The caller fills the members from the engine and takes them back
// after OK, the output device among them.
#include <functional>

#include "platform/framework/dialog.h"

class CSoundIn;

class CAdvancedSettingDlg : public CDialog {
public:
    explicit CAdvancedSettingDlg(CWnd* pParent = nullptr);

    // A device-name iterator: the name of device *index, *index moved on; 0 past the last device.
    typedef std::function<void(int* index, CString* name)> NameIterator;

    int m_nInputDevice;         // 206: set from the selection on OK
    int m_nOutputDevice;        // 207: set from the selection on OK
    CString m_strInputDevice;   // 206's text
    UINT m_nInputBuffers;       // 511: 1 .. 1000
    CSoundIn* m_pEngine;        // for the dual-channel settings
    int m_nChannelSelect;       // 1468..1471: 0 mono, 1 left, 2 right, 3 dual
    CString m_strMinBufferSize; // 305: "128" .. "65536"
    int m_bRemoveDC;            // 375 (hidden)
    CString m_strResolution;    // 213: "8", "16", "24", "32"
    int m_bConvertToMp3;        // 377
    double m_dFileLength;       // 512: minutes, 0.001 .. 2000
    int m_bSyncClock;           // 378
    CString m_strSampleWidth;   // 214: "8", "16", "24", "32"
    int m_bDirectX;             // 379
    int m_bTestGenerator;       // 1823

    // The engine's waveIn and waveOut iterators unless a caller puts others in.
    NameIterator m_nextWaveInName;
    NameIterator m_nextWaveOutName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDualSettings();
    DECLARE_MESSAGE_MAP()

private:
    // Fills the list through the iterator; an index at or past the entries becomes 0.
    void FillDevices(int id, const NameIterator& next, int* index);
};
