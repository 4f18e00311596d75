#include "common/controls/combo_item_drawing.h"

void DrawComboItem(CComboBox* box, LPDRAWITEMSTRUCT lpDIS,
                   const std::function<void(CDC*, const CRect&, DWORD_PTR, bool)>& sample) {
    if (!box || !lpDIS)
        return;
    COLORREF clrWindow = ::GetSysColor(COLOR_WINDOW);
    COLORREF clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    COLORREF clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    CRect rcItem(lpDIS->rcItem);
    CDC dc;
    if (!dc.Attach(lpDIS->hDC))
        return;
    int w = rcItem.Width() / 4;
    if (lpDIS->itemState & ODS_SELECTED) {
        dc.SetTextColor(~clrText & 0xFFFFFF);
        dc.SetBkColor(clrHighlight);
        dc.FillSolidRect(&rcItem, clrHighlight);
    } else {
        dc.SetTextColor(clrText);
        dc.SetBkColor(clrWindow);
        dc.FillSolidRect(&rcItem, clrWindow);
    }
    if (lpDIS->itemState & ODS_FOCUS)
        dc.DrawFocusRect(&rcItem);
    int textX = rcItem.left + w + 2;
    int textY = rcItem.top + 2;
    CRect rcSample(rcItem);
    rcSample.DeflateRect(2, 2);
    rcSample.right = w; // the absolute coordinate, as the classic box does
    if (lpDIS->itemID != static_cast<UINT>(-1)) {
        CString text;
        box->GetLBText(static_cast<int>(lpDIS->itemID), text);
        if (text.GetLength() > 31) // the item buffer holds 32 characters
            text = text.Left(31);
        bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
        if (disabled)
            dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        dc.SetBkMode(TRANSPARENT);
        INT tabStop = 50;
        dc.TabbedTextOut(textX, textY, text, 1, &tabStop, 0);
        sample(&dc, rcSample, lpDIS->itemData, disabled);
    }
    dc.Detach();
}
