#pragma once
// CSoundCardDlg (dialog 130): the playback device, the sample rate, the high-resolution switch, the
// bits and, behind the ASIO button, the back-end and ASIO driver of the view's output selector.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CDSDeviceList;
class CGenOutput;

class CSoundCardDlg : public CDialog {
public:
    explicit CSoundCardDlg(CWnd* pParent = nullptr);

    CGenOutput* m_pOutput = nullptr;
    int m_dsDeviceIndex = 0;
    int m_asioDriverIndex = 0;
    UINT m_sampleRate = 44100;
    int m_highResolution = 0;
    CString m_bits = "16";

    // The ASIO choice of the button (public for the tests: it opens its own modal dialog).
    void OnASIO();
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Fills a combo box with the device list: one entry per device, the item data its list position.
void FillDeviceCombo(CWnd& dialog, int id, const CDSDeviceList& devices);
