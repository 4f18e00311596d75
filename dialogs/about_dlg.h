#pragma once
// CAboutDlg (dialog 9, "About"): the program's build tag and the system's version over the program's
// picture. Typing 'A' in it shows the program's notice.
#include "platform/framework/dialog.h"

constexpr UINT IDD_ABOUTBOX = 9;
constexpr int IDC_ABOUT_VERSION = 261;
constexpr int IDC_ABOUT_SYSTEM = 429;

class CAboutDlg : public CDialog {
public:
    static constexpr int kPictureTop = 50;
    static constexpr int kPictureShift = -90; // left of the middle
    static constexpr int kCompilerVersion = 1200;

    explicit CAboutDlg(CWnd* pParent = nullptr);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The text 'A' shows.
    static CString NoticeText();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterAboutDlgTemplate();
