#pragma once
// CPlotPreviewDlg (dialog 109): one plot engine shown in a resizable dialog, drawn off screen over the
// whole client area; "Zoom" edits the engine's display ranges through the axis-range sheet. The
// caller fills the engine (data pointers, ranges, texts) before DoModal.
#include "platform/framework/dialog.h"
#include "plot/plot_engine.h"

class CPlotPreviewDlg : public CDialog {
public:
    explicit CPlotPreviewDlg(CWnd* pParent = nullptr);

    CPlotEngine m_plot;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnZoom();
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()
};

// The production test's limit plot uses the same dialog.
using CPlotWindowDlg = CPlotPreviewDlg;
