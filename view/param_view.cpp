#include "view/param_view.h"

#include <algorithm>
#include <mutex>

#include "platform/framework/client_dc.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/font.h"

namespace {

void RegisterParamViewTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_PARAM_VIEW_BIG;
        t.caption = "Abweichung der Tonh\xC3\xB6he";
        t.cx = 80;
        t.cy = 30;
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        RegisterDialogTemplate(t);
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CParamView, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CParamView::CParamView(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
    RegisterParamViewTemplates();
}

BOOL CParamView::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    return TRUE;
}

void CParamView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_colorBackground);
    // A font as high as the window allows.
    CFont font;
    font.CreateFont(-std::max(8, static_cast<int>(client.Height() * 0.8)), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                    "Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_colorFont);
    // No value has been set yet: the value read-out shows "--".
    const CString shown = m_text == kShowValue ? CString("--") : m_text;
    dc.DrawText(shown, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
}

void CParamView::OnSize(UINT, int, int) {
    Invalidate();
}
