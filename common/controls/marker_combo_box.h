#pragma once
// CMarkerComboBox: the 11 marker shapes of the plots, each item drawn as the marker beside its name;
// the item data is the shape number, which is also the item's index.
#include "common/controls/line_combo_box.h"

class CMarkerComboBox : public CLineComboBox {
public:
    CMarkerComboBox();
    ~CMarkerComboBox() override;

    void Fill() override;
    void DrawSample(CDC* pDC, CRect rect, DWORD data) override;
};
