#pragma once
// CAboutDlg (dialog 100): Tonvale's About box with its version and picture 144.
#include "platform/framework/dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr const char* kVersion = "1.33g";
    explicit CAboutDlg(CWnd* pParent = nullptr);
    // Where the picture goes in a client area of that width: x centred less 70, y 60.
    static POINT PicturePosition(int clientLeft, int clientWidth, int pictureWidth);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
