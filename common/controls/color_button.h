#pragma once
// CColorButton: an owner-drawn push button whose caption and face colours the program sets, with a
// 3-D frame that follows the button's state (a state indicator of the measurement dialogs).
#include "platform/base/geometry.h"
#include "platform/framework/button.h"

class CDC;

class CColorButton : public CButton {
    DECLARE_DYNAMIC(CColorButton)
public:
    // Frame kinds (bits)
    enum { FRAME_PUSHED = 1, FRAME_RAISED = 2, FRAME_OUTLINE = 4 };

    CColorButton();
    ~CColorButton() override;

    // Subclasses the parent's owner-draw button of that id; the colours and width given here have no
    // effect (SetColor sets the colours).
    BOOL Attach(UINT nID, CWnd* pParent, COLORREF clrFace, COLORREF clrText, COLORREF clrDisabled,
                UINT nBevel);
    void SetColor(COLORREF clrText, COLORREF clrFace);
    void SetDefaultColors();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    void DrawFrame(CDC* pDC, CRect rc, int nKind);
    void DrawFilledRect(CDC* pDC, CRect rc, COLORREF color);
    void DrawLine(CDC* pDC, long x1, long y1, long x2, long y2, COLORREF color);
    void DrawButtonText(CDC* pDC, CRect rc, const char* caption, COLORREF color);

    COLORREF m_clrText;
    COLORREF m_clrFace;
    COLORREF m_clrDisabledFace;
    COLORREF m_clrLight;
    COLORREF m_clrHighlight;
    COLORREF m_clrShadow;
    COLORREF m_clrDarkShadow;

protected:
    DECLARE_MESSAGE_MAP()
};
