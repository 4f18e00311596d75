#pragma once
// CLinkVolumeDlg (dialog 645): the common level of linked generators, -85..35 dB, shown modally by the
// view. A move sends 0x40B to the owner; a click on the scale sets the clicked whole number of dB.
#include "generator/windows/large_slider_dlg.h"

class CLinkVolumeDlg : public CLargeSliderDlg {
public:
    explicit CLinkVolumeDlg(CWnd* pParent = nullptr);

    CPen m_redPen;
    CPoint m_mouse{-1, -1};

protected:
    BOOL OnInitDialog() override;
    CString title(double v) const override;
    void notifyOwner(double v) override;
    int majorTicksFor(int width) const override { return width / 40; }
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
