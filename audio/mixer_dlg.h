#pragma once
// CMixerDlg (dialog 1478 "Mixer"): the recording level of the input device set by hand, and two service
// buttons that run the mixer program and show its text output.
#include "platform/framework/dialog.h"

constexpr UINT IDD_MIXER = 1478;
constexpr int IDC_MIXER_DEVICE_NUMBER = 1534;
constexpr int IDC_MIXER_LEVEL = 1500;
constexpr int IDC_MIXER_LEVEL2 = 1501;
constexpr int IDC_MIXER_BALANCE = 1502;
constexpr int IDC_MIXER_DEVICE_NAME = 335;
constexpr int IDC_MIXER_SAVE = 1447;
constexpr int IDC_MIXER_AGC = 213;
constexpr int IDC_MIXER_MUTE = 212;
constexpr int IDC_MIXER_DUMP = 3;
constexpr int IDC_MIXER_TEST_LEVELS = 4;

class CMixerDlg : public CDialog {
public:
    explicit CMixerDlg(CWnd* pParent = nullptr);
    ~CMixerDlg() override = default;

    UINT m_nDeviceNumber = 0;
    double m_dLevel = 0.0; // -1: leave the level as it is
    CString m_strDeviceName;
    int m_nSave = 0;
    int m_nAGC = 0;
    int m_nMute = 0;
    double m_dBalance = 0.0; // never shown, passed through
    double m_dLevel2 = 0.0;

    // The mixer program's dump into "mixer.txt" of the temporary folder, shown by the desktop's opener.
    afx_msg void OnDump();
    // The mixer program sets the channel levels 30 and 50; its output goes into "mixer2.txt".
    afx_msg void OnTestLevels();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // Shows and copies the command text, keeps it in the batch file, starts the mixer program with the
    // switches as its arguments and its standard output in the output file (no command processor), then
    // opens the output after two seconds.
    void runService(const CString& switches, const char* batchName, const char* outputName);
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterMixerDlgTemplate();
