#pragma once
// CDataViewDlg (dialog 31679, "Data"): shows the curve an evaluation produced, with zoom through the
// axis-range sheet, shifting with the window's scroll arrows and the wheel, the values under the
// mouse, a copy of the chart to the clipboard, a table of all values, hearing thresholds laid over the
// chart and clock time on the x axis. Construct on the stack, AddCurve, set the axes, DoModal.
#include "platform/base/geometry.h"
#include "platform/framework/dialog.h"
#include "platform/framework/menu.h"
#include "platform/graphics/gdi_types.h"
#include "plot/windows/data_view_curve_set.h"

class CScrollBar;

class CDataViewDlg : public CDialog {
public:
    static constexpr int kClipboardWidth = 1024;
    static constexpr int kClipboardHeight = 768;

    explicit CDataViewDlg(CWnd* pParent = nullptr);

    // Replaces every curve by one on the caller's arrays, which must stay valid while the dialog lives.
    // Without x values point i lies at i x the curve's spacing (1.0).
    void AddCurve(int count, float* x, float* y);
    void SetXLabel(CString text) { m_set.m_xLabel = text; }
    void SetYLabel(CString text) { m_set.m_yLabel = text; }
    void SetLogX(int flag) { m_set.SetLogX(flag); }
    void SetXMin(double v) { m_set.m_xMin = v; }
    void SetXMax(double v) { m_set.m_xMax = v; }
    void SetYMin(double v) { m_set.m_yMin = v; }
    void SetYMax(double v) { m_set.m_yMax = v; }
    void GetRangeX() { m_set.GetRangeX(); }
    void GetRangeY() { m_set.GetRangeY(); }
    void AutoScaleX() { m_set.AutoScaleX(); }
    void AutoScaleY() { m_set.AutoScaleY(); }

    // Appends hearing threshold index (0 .. 16); nothing once the set is full.
    void AddReferenceCurve(int index);
    // The value table's cells: column -1 the first active curve's x of the row, column c the c-th
    // active curve's value there.
    double GetTableValue(int column, int row) const;
    double GetValueAt(int curve, double x) const { return m_set.GetValueAt(curve, x); }
    // The chart on white at that size (the caller deletes the bitmap); null without curves.
    virtual HBITMAP RenderBitmap(int width, int height);
    void CopyToClipboard();

    CDataViewCurveSet m_set;
    CString m_strCaption; // drawn above the clipboard picture when not empty
    CMenu m_menu;         // menu 1552

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnZoom();
    afx_msg void OnCopy();
    afx_msg void OnTable();
    afx_msg void OnReferenceCurve(UINT nID);
    afx_msg void OnDeleteLastOverlay();
    afx_msg void OnClock();
    DECLARE_MESSAGE_MAP()

    void RepaintPlot();
    CRect FrameRectInClient() const;

    CRect m_initialClient{0, 0, 0, 0};
    CWnd* m_pFrame = nullptr; // group box 726, the plot's place
    CRect m_initialFrame{0, 0, 0, 0};
    CRect m_frameClient{0, 0, 0, 0}; // of the last painting
    int m_initialCurveCount = 0;     // curves the caller handed over cannot be deleted
};
