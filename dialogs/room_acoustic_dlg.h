#pragma once
// CRoomAcousticDlg (dialog 630): the modeless window of a measurement view with its room-acoustic values:
// reverberation times, clarity and definition. The view hands it its values record and calls update.
#include "dialogs/room_acoustic_values.h"
#include "platform/framework/dialog.h"

class CRoomAcousticDlg : public CDialog {
public:
    explicit CRoomAcousticDlg(CWnd* pView = nullptr);

    // Creates the window (resource 630, no parent), hidden.
    BOOL CreateWindowFor(CWnd* pView);
    // The texts from the values (all "--" without them), shown when the window exists.
    void update();
    // "%.2fs" above 0.5 s, else "%.0fms"; "--" for a negative time.
    static CString FormatTime(double seconds);

    CWnd* m_pView;
    const CRoomAcousticValues* m_pValues = nullptr;
    CString m_strTemplate = "--";
    CString m_strC50 = "--", m_strC30 = "--", m_strC80 = "--", m_strEDT = "--", m_strT20 = "--",
            m_strRT60 = "--", m_strD50 = "--", m_strD80 = "--", m_strT30 = "--", m_strTS = "--";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
