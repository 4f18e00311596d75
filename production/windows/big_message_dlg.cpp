/*
 * Shows a short text in a modal window with a font sized to the window's width. ShowBigMessage
 * fills in text, title and background before Show; each OnPaint then has PaintFittedText measure
 * the text, derive the font height, draw into a memory bitmap and copy that to the window in one
 * step, so the bare background does not flash before the text.
 */
#include "production/windows/big_message_dlg.h"

#include "platform/base/maker_name.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "production/windows/production_test_templates.h"

BEGIN_MESSAGE_MAP(CBigMessageDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBigMessageDlg::CBigMessageDlg(CWnd* parent) : CDialog(IDD_BIG_MESSAGE, parent) {
    RegisterProductionTestTemplates();
}

BOOL CBigMessageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

void CBigMessageDlg::OnPaint() {
    CPaintDC dc(this);
    SetWindowText(m_strTitle);
    PaintFittedText(*this, &dc, m_strText, m_crBackground, m_crText, 0.9, m_nFontHeight);
}

void CBigMessageDlg::PaintFittedText(CWnd& window, CDC* paint, const CString& text, COLORREF background,
                                     COLORREF ink, double secondFactor, int& fontHeight) {
    CRect client;
    window.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // With no client area there is nothing to fit, and fontHeight keeps its old value.
    if (w <= 0 || h <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(paint, w, h);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);

    CFont measure;
    measure.CreateFont(20, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 32, "Arial");
    CFont* oldFont = memory.SelectObject(&measure);
    CRect measured(0, 0, 0, 0);
    memory.DrawText(text, &measured, DT_CALCRECT);
    // The font is deselected first, since GDI must not delete a font that is still selected into a
    // device context.
    memory.SelectObject(oldFont);
    measure.DeleteObject();
    const int textWidth = measured.Width();
    // For a client width of 610 and a measured width of 200 this gives 610 * 0.1 * 0.9, cut to 54;
    // a second factor of 0.9 then makes it 48. A measured width of 0 takes 20 instead of dividing
    // by zero.
    fontHeight = textWidth > 0 ? static_cast<int>(w * (20.0 / textWidth) * 0.9) : 20;
    fontHeight = static_cast<int>(fontHeight * secondFactor);

    CFont font;
    font.CreateFont(fontHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 1, "Arial");
    oldFont = memory.SelectObject(&font);
    memory.SetBkColor(background);
    memory.SetTextColor(ink);
    memory.FillSolidRect(&client, background);
    memory.SetBkMode(TRANSPARENT);
    CRect fitted(0, 0, 0, 0);
    memory.DrawText(text, &fitted, DT_CALCRECT);
    // DT_CENTER centres only horizontally, so the rectangle sets the height: h = 300 and a text
    // height of 60 give 120 to 180.
    CRect place(client.left, h / 2 - fitted.Height() / 2, client.right - 2, h / 2 + fitted.Height() / 2);
    memory.DrawText(text, &place, DT_CENTER);
    paint->BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

namespace {

void ShowBigMessage(const CString& text, COLORREF background) {
    CBigMessageDlg dlg(nullptr);
    dlg.m_strText = text;
    dlg.m_strTitle = QVX_MAKER_NAME;
    dlg.m_crBackground = background;
    dlg.Show();
}

} // namespace

void ShowBigMessageRed(const CString& text) {
    // A COLORREF keeps red in its low byte, so this is full red.
    ShowBigMessage(text, 0x0000FF);
}

void ShowBigMessageGreen(const CString& text) {
    ShowBigMessage(text, 0x008000);
}
