#pragma once
// CLineComboBox: an owner-drawn drop-down list that draws the item text and the selection itself and
// leaves the list (Fill) and the sample picture (DrawSample) to its subclass.
#include "platform/base/geometry.h"
#include "platform/framework/combo_box.h"

class CDC;

class CLineComboBox : public CComboBox {
public:
    CLineComboBox();
    ~CLineComboBox() override;

    virtual void Fill() = 0;
    virtual void DrawSample(CDC* pDC, CRect rect, DWORD data) = 0;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
