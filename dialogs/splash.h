#pragma once
// CSplash (dialog 21): the window that shows the program's picture when the first measurement view opens
// and then stays hidden, titled "Measurements", as the address other programs send remote commands to.
// It hands each command record to its view as message 0x404 with wParam 1 (the view marks it done);
// it holds the view only as a window that it sends messages to.
#include "dialogs/splash_picture.h"
#include "platform/framework/dialog.h"

class CSplash : public CDialog {
public:
    static constexpr UINT WM_SPLASH_REMOTE_CMD = 0x404; // to the view: a remote command
    static constexpr UINT WM_SPLASH_FORWARD = 0x41B;    // to the splash: post WM_SPLASH_FORWARDED to the view
    static constexpr UINT WM_SPLASH_FORWARDED = 0x41A;
    static constexpr int kPictureId = IDB_PROGRAM_PICTURE;
    static constexpr int kPictureTop = 70;

    explicit CSplash(CWnd* pView);

    // Creates the window as the view's hidden popup (the view shows it when it is the run's first).
    BOOL CreateHidden();

    CWnd* m_pView;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg LRESULT OnForward(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
