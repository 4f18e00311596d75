#include "generator_app/about_dlg.h"

#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_TONVALE_ABOUT, pParent) {
    RegisterTonvaleResources();
}

POINT CAboutDlg::PicturePosition(int clientLeft, int clientWidth, int pictureWidth) {
    return POINT{clientLeft + (clientWidth - pictureWidth) / 2 - 70, 60};
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_VERSION, kVersion);
    return TRUE;
}

void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadBitmap(IDB_TONVALE_ABOUT))
        return;
    BITMAP bm{};
    picture.GetBitmap(&bm);
    CRect client;
    GetClientRect(&client);
    const POINT at = PicturePosition(client.left, client.Width(), bm.bmWidth);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    dc.BitBlt(at.x, at.y, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
