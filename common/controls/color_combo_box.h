#pragma once
// CColorComboBox: an owner-drawn drop-down list of the 20 named plot colours, each item a swatch
// beside the colour's name; the item data is the colour.
#include "platform/base/geometry.h"
#include "platform/framework/combo_box.h"

class CColorComboBox : public CComboBox {
public:
    CColorComboBox();
    ~CColorComboBox() override;

    // 1: the box lists the named plot colours (every user sets it before Fill).
    int m_bPlotColors;

    // Empties the box and adds the 20 named colours in index order.
    void Fill();
    // The selected item's colour; black with no selection.
    COLORREF GetSelectedColor();
    // Selects the named colour nearest to the colour.
    void SelectColor(COLORREF color);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
