/*
 * Paints one plot engine over the dialog's whole client area and lets the user edit its ranges.
 * The caller sets up m_plot before the dialog opens; from then on OnZoom writes new ranges into it
 * and OnRefresh requests a painting, in which OnPaint prepares and draws the engine afresh.
 */
#include "plot/windows/plot_preview_dlg.h"

#include "dialogs/entry/disp_zoom_dlg.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap.h"
#include "platform/system/message_box.h"
#include "plot/windows/plot_window_templates.h"

BEGIN_MESSAGE_MAP(CPlotPreviewDlg, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_BN_CLICKED(IDC_PLOT_PREVIEW_ZOOM, OnZoom)
ON_BN_CLICKED(IDC_PLOT_PREVIEW_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CPlotPreviewDlg::CPlotPreviewDlg(CWnd* pParent) : CDialog(IDD_PLOT_PREVIEW, pParent) {
    RegisterPlotWindowTemplates();
}

void CPlotPreviewDlg::DoDataExchange(CDataExchange*) {}

BOOL CPlotPreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CPlotPreviewDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    CBitmap* old = memory.SelectObject(&bitmap);
    // Runs at each painting, ahead of the drawing calls, so that changes made to the engine since
    // the last one are included.
    m_plot.PrepareCurves();
    m_plot.DrawFrame(&memory, 0, 0, w, h);
    m_plot.Draw(&memory, 0, 0, w, h);
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CPlotPreviewDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* zoom = GetDlgItem(IDC_PLOT_PREVIEW_ZOOM);
    // WM_SIZE can arrive before the controls exist; there is no button to move then.
    if (!zoom)
        return;
    CRect button, client;
    zoom->GetWindowRect(&button);
    GetClientRect(&client);
    zoom->MoveWindow(client.right - button.Width(), client.bottom - button.Height(), button.Width(),
                     button.Height());
    Invalidate();
    zoom->Invalidate();
}

void CPlotPreviewDlg::OnZoom() {
    CDispZoomDlg zoom(this);
    CZoomSettings& z = zoom.m_Zoom;
    z.m_bXLog = m_plot.m_view.m_xLog;
    z.m_bYLog = m_plot.m_view.m_yLog;
    z.m_dXMin = m_plot.m_view.m_xMin;
    z.m_dXMax = m_plot.m_view.m_xMax;
    z.m_dYMin = m_plot.m_view.m_yMin;
    z.m_dYMax = m_plot.m_view.m_yMax;
    if (zoom.Run() == IDOK) {
        // The sheet is filled from m_view alone, but accepted values go to both mappings, which
        // keeps their ranges equal.
        for (CPlotXYMapping* m : {&m_plot.m_view, &m_plot.m_data}) {
            m->m_xLog = z.m_bXLog;
            m->m_yLog = z.m_bYLog;
            m->m_xMin = z.m_dXMin;
            m->m_xMax = z.m_dXMax;
            m->m_yMin = z.m_dYMin;
            m->m_yMax = z.m_dYMax;
        }
    }
    // Reached after Cancel as well; the chart is then drawn again with the old ranges.
    OnRefresh();
}

void CPlotPreviewDlg::OnRefresh() {
    Invalidate(TRUE);
}
