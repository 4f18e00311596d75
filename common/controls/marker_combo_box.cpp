#include "common/controls/marker_combo_box.h"

#include "platform/graphics/dc.h"
#include "plot/styles/markers.h"

CMarkerComboBox::CMarkerComboBox() = default;
CMarkerComboBox::~CMarkerComboBox() = default;

void CMarkerComboBox::Fill() {
    ResetContent();
    for (int i = 0; i < MARKER_COUNT; ++i) {
        int index = AddString(GetMarkerName(i));
        if (index == CB_ERRSPACE)
            break;
        SetItemData(index, static_cast<DWORD_PTR>(i));
    }
}

void CMarkerComboBox::DrawSample(CDC* pDC, CRect rect, DWORD data) {
    if (!pDC)
        return;
    pDC->FillSolidRect(&rect, RGB(255, 255, 255));
    int x = (rect.left + rect.right) / 2;
    int y = (rect.top + rect.bottom) / 2;
    int s = rect.Width() / 2;
    DrawMarker(pDC, x, y, s, static_cast<int>(data));
}
