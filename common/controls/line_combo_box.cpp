#include "common/controls/line_combo_box.h"

#include "common/controls/combo_item_drawing.h"

BEGIN_MESSAGE_MAP(CLineComboBox, CComboBox)
ON_WM_CREATE()
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

CLineComboBox::CLineComboBox() = default;
CLineComboBox::~CLineComboBox() = default;

void CLineComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // A disabled item shows its sample as an enabled one does (only its text turns grey).
    DrawComboItem(this, lpDIS, [this](CDC* dc, const CRect& rc, DWORD_PTR data, bool) {
        DrawSample(dc, rc, static_cast<DWORD>(data));
    });
}

int CLineComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

LRESULT CLineComboBox::OnLButtonDown(WPARAM, LPARAM) {
    if (CWnd::GetFocus() != this)
        SetFocus();
    return Default();
}
