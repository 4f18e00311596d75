/*
 * Shows a set of curves in a resizable dialog and lets the user shift, zoom, copy and tabulate
 * them. m_set holds the curves, the axis ranges and the clock state; the dialog adds layout and
 * input. Handlers that move the axes change the ranges in m_set, call ApplyAxes and then
 * RepaintPlot, which queues a painting for OnPaint. Curves present at OnInitDialog count as the
 * caller's, later ones as overlays. m_busy keeps OnPaint off the engines while RenderBitmap or a
 * deletion changes them.
 */
#include "plot/windows/data_view_dlg.h"

#include <algorithm>
#include <cmath>

#include "common/text_format.h"
#include "dialogs/entry/disp_zoom_dlg.h"
#include "dialogs/entry/results_list_dlg.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/frame_wnd.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/clipboard.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"
#include "platform/system/window_menu.h"
#include "plot/windows/plot_window_templates.h"
#include "psychoacoustics/reference_curves.h"

BEGIN_MESSAGE_MAP(CDataViewDlg, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_BN_CLICKED(IDC_DATA_VIEW_ZOOM, OnZoom)
ON_BN_CLICKED(IDC_DATA_VIEW_COPY, OnCopy)
ON_BN_CLICKED(IDC_DATA_VIEW_TABLE, OnTable)
ON_COMMAND_RANGE(ID_DATA_VIEW_THRESHOLD_FIRST, ID_DATA_VIEW_THRESHOLD_LAST, OnReferenceCurve)
ON_COMMAND(ID_DATA_VIEW_DELETE_OVERLAY, OnDeleteLastOverlay)
ON_COMMAND(ID_DATA_VIEW_CLOCK, OnClock)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Some ten thousand years either way: any time a calendar can show.
constexpr double kMaxClockSeconds = 3.0e11;

double TableValue(void* context, int column, int row) {
    return static_cast<const CDataViewDlg*>(context)->GetTableValue(column, row);
}

} // namespace

CDataViewDlg::CDataViewDlg(CWnd* pParent) : CDialog(IDD_DATA_VIEW, pParent) {
    // Has to come first, because the same call registers the menu that LoadMenuResource looks up
    // by its id.
    RegisterPlotWindowTemplates();
    LoadMenuResource(IDR_DATA_VIEW_MENU, m_menu);
}

void CDataViewDlg::AddCurve(int count, float* x, float* y) {
    m_set.DeleteAll();
    if (CDataViewCurve* curve = m_set.AddCurvePlot())
        curve->m_data.Attach(count, x, y);
}

BOOL CDataViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetMenu(GetSafeHwnd(), m_menu.GetSafeHmenu()); // the window's menu bar
    m_initialCurveCount = m_set.GetCount();
    // Measured after SetMenu, since the menu bar takes height from the client area. OnSize does
    // nothing while m_initialClient is empty, so earlier size messages leave the layout alone.
    GetClientRect(&m_initialClient);
    m_pFrame = GetDlgItem(IDC_DATA_VIEW_FRAME);
    m_initialFrame = FrameRectInClient();
    for (int i = 0; i < m_set.GetCount(); ++i) {
        CDataViewCurve* curve = m_set.GetCurve(i);
        curve->SetUpPlot(i);
        curve->m_plot.m_reductionMode = m_set.m_reductionMode;
        curve->BindData();
        curve->m_plot.PrepareCurves();
    }
    m_set.UpdateLegend();
    return FALSE; // no focus is set
}

CRect CDataViewDlg::FrameRectInClient() const {
    CRect r(0, 0, 0, 0);
    if (m_pFrame) {
        m_pFrame->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CDataViewDlg::RepaintPlot() {
    if (IsIconic())
        return;
    const CRect frame = FrameRectInClient();
    // FALSE leaves the background unerased: OnPaint covers the frame with a finished bitmap, so
    // erasing would only cause flicker.
    InvalidateRect(&frame, FALSE);
}

void CDataViewDlg::OnPaint() {
    // Constructed ahead of the early returns because it validates the update region; otherwise
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_set.m_busy)
        return;
    if (IsIconic()) {
        CRect client;
        GetClientRect(&client);
        if (HICON icon = GetIcon(TRUE)) {
            const int size = GetSystemMetrics(SM_CXICON);
            dc.DrawIcon((client.Width() - size + 1) / 2, (client.Height() - size + 1) / 2, icon);
        }
        return;
    }
    if (!m_pFrame)
        return;
    m_pFrame->GetClientRect(&m_frameClient);
    const int w = m_frameClient.Width(), h = m_frameClient.Height();
    if (w <= 0 || h <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    CBitmap* old = memory.SelectObject(&bitmap);
    m_set.DrawAll(&memory, m_frameClient);
    const CRect frame = FrameRectInClient();
    dc.BitBlt(frame.left, frame.top, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before the destructors run, as GDI does not delete a
    // selected bitmap.
    memory.SelectObject(old);
}

void CDataViewDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_initialClient.IsRectEmpty() || !m_pFrame)
        return;
    CRect client;
    GetClientRect(&client);
    // Growth is counted from the first layout, so repeated resizing adds up no error. From 640 x
    // 400 to 740 x 450 the frame becomes 100 wider and 50 higher than at the start.
    const int dx = client.Width() - m_initialClient.Width(), dy = client.Height() - m_initialClient.Height();
    m_pFrame->MoveWindow(m_initialFrame.left, m_initialFrame.top, m_initialFrame.Width() + dx,
                         m_initialFrame.Height() + dy);
    const struct {
        int id;
        int widths; // of this button, counted from the right edge
        int gap;
    } buttons[] = {{IDC_DATA_VIEW_ZOOM, 1, 0}, {IDC_DATA_VIEW_COPY, 2, 5}, {IDC_DATA_VIEW_TABLE, 3, 5}};
    for (const auto& b : buttons) {
        CWnd* button = GetDlgItem(b.id);
        if (!button)
            continue;
        CRect r;
        button->GetWindowRect(&r);
        // With buttons 75 wide and a client width of 640, Zoom starts at 640 - 75 = 565 and Copy
        // at 640 - 150 - 5 = 485. This relies on equally wide buttons.
        button->MoveWindow(client.right - b.widths * r.Width() - b.gap, client.bottom - r.Height(), r.Width(),
                           r.Height());
    }
    Invalidate();
    m_set.ApplyAxes();
    RepaintPlot();
}

void CDataViewDlg::OnMouseMove(UINT, CPoint point) {
    CDataViewCurve* first = m_set.GetActiveCurve(0);
    if (!first || !m_pFrame)
        return;
    // The mouse arrives in dialog coordinates, but the chart is drawn relative to the frame, so
    // the point is converted by way of the screen.
    CPoint p = point;
    ClientToScreen(&p);
    m_pFrame->ScreenToClient(&p);
    first->m_plot.m_mouse = p;
    float x = 0.0f, y = 0.0f;
    first->m_plot.PixelToValue(p, &x, &y);
    CString text;
    if (m_set.m_clockOn) {
        // Before the first painting the engine maps no pixel to a finite value.
        const double seconds = std::trunc(x + m_set.m_clockOffset);
        // Casting NaN, infinity or a number beyond time_t to an integer is undefined in C++, hence
        // the 0 and the limits. With x = 3.7 and an offset of 60, 63 seconds are added to
        // m_clockStart.
        const double shown =
            std::isfinite(seconds) ? std::clamp(seconds, -kMaxClockSeconds, kMaxClockSeconds) : 0.0;
        const CTime t = m_set.m_clockStart + CTimeSpan(static_cast<time_t>(shown));
        text.Format("Cursor %s / Y: %f", FormatTimeLong(t).GetString(), y);
    } else {
        text.Format("Cursor X: %f / Y: %f", x, y);
    }
    SetDlgItemText(IDC_DATA_VIEW_CURSOR, text);
    RepaintPlot();
}

void CDataViewDlg::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
    // Both ends move by a tenth of the span, so the span stays: SB_LINEUP turns 0 to 100 into 10
    // to 110.
    const double step = (m_set.m_yMax - m_set.m_yMin) / 10.0;
    if (nSBCode == SB_LINEUP) {
        m_set.m_yMin += step;
        m_set.m_yMax += step;
    } else if (nSBCode == SB_LINEDOWN) {
        m_set.m_yMin -= step;
        m_set.m_yMax -= step;
    } else {
        return;
    }
    m_set.ApplyAxes();
    RepaintPlot();
}

void CDataViewDlg::OnHScroll(UINT nSBCode, UINT, CScrollBar*) {
    if (nSBCode != SB_LINELEFT && nSBCode != SB_LINERIGHT)
        return;
    const bool right = nSBCode == SB_LINERIGHT;
    if (m_set.m_logX) {
        // On a log axis a common factor keeps the ratio of the ends, and so the number of decades
        // shown: 2.0 turns 20 to 20000 into 40 to 40000.
        const double factor = right ? 2.0 : 0.5;
        m_set.m_xMin *= factor;
        m_set.m_xMax *= factor;
    } else {
        const double step = (m_set.m_xMax - m_set.m_xMin) / 10.0;
        m_set.m_xMin += right ? -step : step;
        m_set.m_xMax += right ? -step : step;
    }
    m_set.ApplyAxes();
    RepaintPlot();
}

BOOL CDataViewDlg::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Only the sign of zDelta counts. The scaling is about zero, not about the middle of the view:
    // -50 to 50 becomes -55 to 55, but 40 to 60 becomes 44 to 66.
    const double factor = zDelta > 0 ? 1.1 : 1.0 / 1.1;
    m_set.m_yMin *= factor;
    m_set.m_yMax *= factor;
    m_set.ApplyAxes();
    RepaintPlot();
    return TRUE;
}

void CDataViewDlg::OnZoom() {
    CDispZoomDlg zoom(this);
    CZoomSettings& z = zoom.m_Zoom;
    z.m_bXLogAllowed = 1;
    z.m_bYLogAllowed = 0;
    z.m_bXLog = m_set.m_logX;
    z.m_dXMin = m_set.m_xMin;
    z.m_dXMax = m_set.m_xMax;
    z.m_dYMin = m_set.m_yMin;
    z.m_dYMax = m_set.m_yMax;
    if (zoom.Run() != IDOK)
        return;
    m_set.SetLogX(z.m_bXLog);
    m_set.m_yMin = z.m_dYMin;
    m_set.m_yMax = z.m_dYMax;
    m_set.m_xMin = z.m_dXMin;
    m_set.m_xMax = z.m_dXMax;
    m_set.ApplyAxes();
    RepaintPlot();
}

// Borrows the live engines for a picture of another size: what it changes in the first curve's
// engine is saved and put back. m_busy stays set until then, so OnPaint cannot show the temporary
// colours.
HBITMAP CDataViewDlg::RenderBitmap(int width, int height) {
    CDataViewCurve* firstCurve = m_set.GetCurve(0);
    if (!firstCurve)
        return nullptr;
    CPlotEngine& first = firstCurve->m_plot;
    m_set.m_busy = 1;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // A new memory DC holds a monochrome bitmap, and one compatible with it would have no colours,
    // so 32 bits are requested explicitly.
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    if (!bitmap) {
        m_set.m_busy = 0;
        return nullptr;
    }
    HGDIOBJ old = memory.SelectObject(bitmap);
    memory.SetMapMode(MM_ANISOTROPIC);
    const COLORREF role0 = first.m_colors.GetColor(0), role1 = first.m_colors.GetColor(1);
    const int cursorOn = first.m_readout.m_cursorOn;
    first.m_colors.SetColor(0, kWhite);
    first.m_colors.SetColor(1, kWhite);
    first.m_readout.m_cursorOn = 0;
    const CRect all(0, 0, width, height);
    memory.FillSolidRect(&all, kWhite);
    m_set.ResetEngines();
    m_set.DrawAll(&memory, all);
    if (!m_strCaption.IsEmpty()) {
        CRect band(0, 0, width, 15);
        memory.FillSolidRect(&band, kWhite);
        CFont* font = memory.SelectObject(&first.m_fontLabel);
        memory.SetBkColor(kWhite);
        memory.DrawText(m_strCaption, &band, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        memory.SelectObject(font);
    }
    first.m_colors.SetColor(0, role0);
    first.m_colors.SetColor(1, role1);
    first.m_readout.m_cursorOn = cursorOn;
    m_set.ResetEngines();
    // The bitmap has to leave the DC before it is handed out, or the caller could not delete it.
    memory.SelectObject(old);
    m_set.m_busy = 0;
    return bitmap;
}

void CDataViewDlg::CopyToClipboard() {
    HBITMAP bitmap = RenderBitmap(kClipboardWidth, kClipboardHeight);
    if (!bitmap)
        return;
    OpenClipboard(GetSafeHwnd());
    if (!EmptyClipboard()) {
        AfxMessageBox("Cannot empty the Clipboard");
        // On success SetClipboardData passes the bitmap to the system, so it is deleted only on
        // the failure paths. If OpenClipboard fails, EmptyClipboard fails too and ends here.
        DeleteObject(bitmap);
    } else if (!SetClipboardData(CF_BITMAP, bitmap)) {
        AfxMessageBox("Unable to set Clipboard data");
        DeleteObject(bitmap);
    }
    CloseClipboard();
}

void CDataViewDlg::OnCopy() {
    CopyToClipboard();
    // OnPaint drops paintings while m_busy is set, so the plot is requested once more.
    RepaintPlot();
}

double CDataViewDlg::GetTableValue(int column, int row) const {
    const CDataViewCurve* first = m_set.GetActiveCurve(0);
    if (!first)
        return 0.0;
    // The first active curve fixes the row's x and the other columns are looked up at that x, so
    // curves with different spacing share rows.
    const double x = first->m_plot.GetXValue(row);
    return column < 0 ? x : m_set.GetValueAt(column, x);
}

void CDataViewDlg::OnTable() {
    const int active = m_set.GetActiveCount();
    if (active < 1)
        return;
    for (const auto& c : m_set.m_curves)
        c->BindData();
    CResultsListDlg table(this);
    table.m_nColumnCount = std::min(active, static_cast<int>(CResultsListDlg::MAX_NAMES));
    for (int i = 0; i < table.m_nColumnCount; ++i)
        table.m_strNames[i] = m_set.GetActiveCurve(i)->m_name;
    table.m_nRowCount = m_set.GetActiveCurve(0)->m_plot.GetPointCount();
    table.m_pfnValue = TableValue;
    table.m_pContext = this;
    table.DoModal();
}

void CDataViewDlg::AddReferenceCurve(int index) {
    CDataViewCurve* curve = m_set.AddCurvePlot();
    if (!curve)
        return;
    const CReferenceCurves reference(index);
    // GetPoints writes straight into these arrays, so they must have their full size first.
    curve->m_data.Allocate(reference.GetNumberOfPoints());
    reference.GetPoints(curve->m_data.m_x, curve->m_data.m_y);
    curve->m_name = reference.GetName();
    m_set.UpdateLegend();
    curve->BindData();
    curve->m_plot.PrepareCurves();
    RepaintPlot();
}

void CDataViewDlg::OnReferenceCurve(UINT nID) {
    // Menu ids run in step with the curve indexes: 33340 - 33338 = 2 is the first entry of the
    // percentile submenu.
    AddReferenceCurve(static_cast<int>(nID - ID_DATA_VIEW_THRESHOLD_FIRST));
}

void CDataViewDlg::OnDeleteLastOverlay() {
    // One curve is kept in any case. With one initial curve and two overlays, two calls delete and
    // the third does nothing.
    if (m_set.GetCount() <= 1 || m_set.GetCount() <= m_initialCurveCount)
        return;
    m_set.m_busy = 1;
    m_set.DeleteLast();
    m_set.UpdateLegend();
    // This only queues the painting, which is handled after the method returns, when m_busy is 0
    // again.
    RepaintPlot();
    m_set.m_busy = 0;
}

void CDataViewDlg::OnClock() {
    if (!m_set.m_clockAvailable)
        return;
    m_set.m_clockOn = !m_set.m_clockOn;
    m_set.ApplyClock();
    m_menu.CheckMenuItem(ID_DATA_VIEW_CLOCK, MF_BYCOMMAND | (m_set.m_clockOn ? MF_CHECKED : MF_UNCHECKED));
    m_set.ApplyAxes();
    RepaintPlot();
}
