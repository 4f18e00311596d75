#pragma once
// CDIN15905EventDlg (dialog 1468): edits the event part of a DIN 15905-5 protocol (place, name, date,
// organiser, begin and end). The caller copies a protocol into m_protocol, runs the dialog and on OK
// copies it back. "Laden" takes both parts of a configuration file, "Speichern" writes the event part.
#include "logging/din15905_protocol.h"
#include "platform/framework/dialog.h"

class CDIN15905EventDlg : public CDialog {
public:
    explicit CDIN15905EventDlg(CWnd* pParent = nullptr);
    ~CDIN15905EventDlg() override = default;

    CDIN15905_protocol m_protocol;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void showTimes();
    void onLoad();
    void onSave();
};
