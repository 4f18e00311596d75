#include "dialogs/about_dlg.h"

#include "common/build_tag.h"
#include "dialogs/splash_picture.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"
#include "platform/system/windows_version.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
    RegisterAboutDlgTemplate();
    EnsureSplashPicture();
}

CString CAboutDlg::NoticeText() {
    return "Vexmora - acoustics and audio measurement\n\n"
           "Every number it shows is only as good as the measuring chain: check the chain with a calibrator "
           "before you rely on a measurement. The program comes without any warranty.";
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000233));
    CString version;
    version.Format("%s_VC%i_\n", GetBuildTag().GetString(), kCompilerVersion);
    SetDlgItemText(IDC_ABOUT_VERSION, version);
    CString system;
    system.Format("%s VC%i", GetWindowsVersionText().GetString(), kCompilerVersion);
    SetDlgItemText(IDC_ABOUT_SYSTEM, system);
    return TRUE;
}

BOOL CAboutDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_CHAR && pMsg->wParam == 'A')
        AfxMessageBox(NoticeText(), MB_OK | MB_ICONINFORMATION);
    return CDialog::PreTranslateMessage(pMsg);
}

void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBitmapResourceCentred(dc, IDB_PROGRAM_PICTURE, client, kPictureShift, kPictureTop);
}
