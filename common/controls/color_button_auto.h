#pragma once
// CColorButtonAuto: a button (made as an automatic check box by its owner) whose caption colour the
// owner sets through the public colour member; it answers the reflected control-colour request.
#include "platform/framework/button.h"
#include "platform/graphics/brush.h"

class CDC;

class CColorButtonAuto : public CButton {
    DECLARE_DYNAMIC(CColorButtonAuto)
public:
    CColorButtonAuto();
    ~CColorButtonAuto() override;

    // Sets the caption colour and gives the brush (its handle; null when it has none).
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    COLORREF m_color;
    CBrush m_brush;

protected:
    DECLARE_MESSAGE_MAP()
};
