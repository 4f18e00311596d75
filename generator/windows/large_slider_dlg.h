#pragma once
// CLargeSliderDlg (dialog 27): a wide, resizable slider with a drawn scale, linear or logarithmic. A move
// sends the owner message with wparam trunc(divisor x value) and lparam divisor.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pen.h"
#include "plot/styles/plot_axis.h"

class CScrollBar;

class CLargeSliderDlg : public CDialog {
public:
    explicit CLargeSliderDlg(CWnd* pParent = nullptr);
    CLargeSliderDlg(UINT nIDTemplate, CWnd* pParent);

    void SetValue(double v);
    // The value of a slider position and the position of a value.
    double ValueOfPosition(int position) const;
    int PositionOfValue(double value) const;
    int IsLogScale() const { return m_axis.m_log; }
    void SetLogScale(int log) { m_axis.m_log = log ? 1 : 0; }

    CPlotAxis m_axis;
    CFont m_labelFont;
    CPen m_majorPen;
    CPen m_minorPen;
    COLORREF m_background;
    double m_min = 100.0;
    double m_max = 2000.0;
    int m_firstPosition = 0;
    int m_lastPosition = 5000;
    int m_trackLeft = 10;
    int m_trackRight = 270;
    double m_value = 250.0;
    CWnd* m_pOwner = nullptr;
    UINT m_ownerMessage = 0x559;
    int m_divisor = 10000;
    int m_logOffered = 1;
    CString m_name;
    CString m_unit = "Hz";

protected:
    BOOL OnInitDialog() override;
    virtual CString title(double v) const;
    // Tells the owner about a slider move.
    virtual void notifyOwner(double v);
    // The scale: major ticks asked for per pixel width.
    virtual int majorTicksFor(int width) const { return width / 60; }
    void paintScale(CDC& dc);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLogScale();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    void layoutSlider(int width);
    bool logMapping() const;
};
