#include "common/controls/color_combo_box.h"

#include "common/controls/combo_item_drawing.h"
#include "plot/styles/named_colors.h"

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
ON_WM_CREATE()
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

CColorComboBox::CColorComboBox() : m_bPlotColors(0) {}
CColorComboBox::~CColorComboBox() = default;

void CColorComboBox::Fill() {
    ResetContent();
    // The named plot colours are the only list the box has; it shows them whatever the flag says.
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i) {
        int index = AddString(GetNamedColorName(i));
        if (index == CB_ERRSPACE)
            break;
        SetItemData(index, GetNamedColor(i));
    }
}

COLORREF CColorComboBox::GetSelectedColor() {
    int sel = GetCurSel();
    if (sel < 0)
        return RGB(0, 0, 0);
    return static_cast<COLORREF>(GetItemData(sel));
}

void CColorComboBox::SelectColor(COLORREF color) {
    SetCurSel(FindNearestColorIndex(color));
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    DrawComboItem(this, lpDIS, [](CDC* dc, const CRect& rc, DWORD_PTR data, bool disabled) {
        COLORREF swatch = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : static_cast<COLORREF>(data);
        dc->FillSolidRect(&rc, swatch);
        dc->FrameRect(&rc, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    });
}

int CColorComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

LRESULT CColorComboBox::OnLButtonDown(WPARAM, LPARAM) {
    // The click also opens the list, so the box takes the focus first.
    if (CWnd::GetFocus() != this)
        SetFocus();
    return Default();
}
