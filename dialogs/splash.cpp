#include "dialogs/splash.h"

#include "coefficients/brontab.h"
#include "dialogs/shell_dialog_templates.h"
#include "dialogs/splash_picture.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap_resources.h"
#include "remote/remote_command.h"

BEGIN_MESSAGE_MAP(CSplash, CDialog)
ON_WM_PAINT()
ON_WM_COPYDATA()
ON_MESSAGE(CSplash::WM_SPLASH_FORWARD, OnForward)
END_MESSAGE_MAP()

CSplash::CSplash(CWnd* pView) : CDialog(IDD_SPLASH, pView), m_pView(pView) {
    RegisterShellDialogTemplates();
    EnsureSplashPicture();
}

BOOL CSplash::CreateHidden() {
    if (!Create(IDD_SPLASH, m_pView))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CSplash::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 10, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowText("Measurements");
    return TRUE;
}

void CSplash::OnPaint() {
    CPaintDC dc(this);
    // The picture comes with the coefficient library; without it the window stays blank.
    if (!BRONTAB_hModule)
        return;
    CRect client;
    GetClientRect(&client);
    DrawBitmapResourceCentred(dc, kPictureId, client, 0, kPictureTop);
}

BOOL CSplash::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    // The data comes from other programs: only a whole record is handed on, and the view reads no
    // further than cbData.
    if (m_pView && m_pView->GetSafeHwnd() && pCopyDataStruct && pCopyDataStruct->lpData &&
        pCopyDataStruct->cbData >= sizeof(CRemoteCommand))
        m_pView->SendMessage(WM_SPLASH_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(pCopyDataStruct));
    return CDialog::OnCopyData(pWnd, pCopyDataStruct);
}

LRESULT CSplash::OnForward(WPARAM, LPARAM lParam) {
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->PostMessage(WM_SPLASH_FORWARDED, 1, lParam);
    return 0;
}
