#include "dialogs/about_dlg.h"

#include <mutex>

#include "common/build_tag.h"
#include "dialogs/splash_picture.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"
#include "platform/system/windows_version.h"
#include "texts/lang_string.h"

namespace {

void RegisterAboutTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        // Wide enough for the picture (450 x 290 pixels) 90 pixels left of the middle.
        DialogTemplate t = ModalFrame(IDD_ABOUTBOX, "About", 440, 282);
        t.items = {
            LText("", IDC_ABOUT_VERSION, 10, 218, 340, 20),
            LText("", IDC_ABOUT_SYSTEM, 10, 242, 340, 10),
            DefPushButton("OK", IDOK, 380, 262, 50, 14, WS_GROUP),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
    RegisterAboutTemplate();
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
