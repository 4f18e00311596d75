/*
 * Turns an array of linear magnitudes into a dB plot inside a dialog's preview frame. Init sets
 * the axes once, SetCurve copies the values and points the plot engine at the copies, and Paint
 * draws them through a bitmap. Zoom changes only the axes, so the owner has to compute the curve
 * again with the new GetStep and repaint.
 */
#include "dialogs/filter_preview.h"

#include "dialogs/entry/disp_zoom_dlg.h"
#include "dialogs/filter_dialog_templates.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/bitmap.h"
#include "platform/system/message_box.h"
#include "plot/styles/named_colors.h"
#include "texts/lang_string.h"

void CFilterPreview::Init(double yMinDb, double yMaxDb) {
    // The data and view mappings are kept alike, here and in Zoom. With factor 20 and offset 0 a
    // magnitude of 0.1 reads -20 dB.
    for (CPlotXYMapping* m : {&m_plot.m_data, &m_plot.m_view}) {
        m->m_xLog = 1;
        m->m_xMin = 10.0;
        m->m_xMax = 21000.0;
        m->m_yMin = yMinDb;
        m->m_yMax = yMaxDb;
        m->m_valueLogMode = 1;
        m->m_logFactor = 20.0;
        m->m_logOffset = 0.0;
    }
}

void CFilterPreview::SetCurve(const float* magnitudes, int count, double step, const float* x) {
    count = count > 0 ? count : 0;
    m_shown.assign(magnitudes, magnitudes + count);
    // Written as a negated test so that NaN, which fails every comparison, is replaced too.
    for (float& v : m_shown)
        if (!(v > 0.0f))
            v = kFloorMagnitude;
    if (x)
        m_x.assign(x, x + count);
    else
        m_x.clear();
    // The engine holds bare pointers into m_shown and m_x. Assigning to the vectors may move their
    // storage, so the pointers are set again on each call.
    m_plot.m_yData = m_shown.data();
    m_plot.m_xArray = x ? m_x.data() : nullptr;
    m_plot.m_xSpacing = x ? 1.0 : step;
    m_plot.m_data.m_pointCount = m_plot.m_view.m_pointCount = count;
    m_plot.m_channelCount = 1;

    CString xTitle;
    xTitle.Format("%s [Hz]", GetLangString(1000030).GetString());
    m_plot.m_xTitle = xTitle;
    m_plot.m_yTitle = "[dB]";
    m_plot.m_colors.SetColor(PLOT_COLOR_CURVE, RGB(255, 0, 0));
    m_plot.m_colors.SetColor(0, RGB(180, 180, 180));
    CLineStyle style;
    m_plot.GetCurveStyle(0, style);
    // A style stores a colour index rather than an RGB value, hence the lookup.
    style.m_colorIndex = FindNearestColorIndex(RGB(255, 0, 0));
    style.m_width = 2;
    m_plot.SetCurveStyle(0, style);
    m_plot.m_curveStyles[0].m_colorIndex = style.m_colorIndex;
    m_plot.m_curveStyles[0].m_width = 2;
    m_plot.UpdateCurvePens();
}

CRect CFilterPreview::GetFrameRect(const CWnd& dialog) const {
    CRect r(0, 0, 0, 0);
    if (CWnd* frame = dialog.GetDlgItem(IDC_FILTER_PREVIEW)) {
        // The window rectangle is in screen coordinates, whereas painting and invalidating need
        // client ones.
        frame->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
    }
    return r;
}

void CFilterPreview::Paint(CWnd& dialog, CDC* dc) {
    const CRect frame = GetFrameRect(dialog);
    const int w = frame.Width(), h = frame.Height();
    if (!dc || w <= 0 || h <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Made from the target DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one.
    bitmap.CreateCompatibleBitmap(dc, w, h);
    CBitmap* old = memory.SelectObject(&bitmap);
    m_plot.ResetState();
    m_plot.PrepareCurves();
    m_plot.DrawFrame(&memory, 0, 0, w, h);
    m_plot.Draw(&memory, 0, 0, w, h);
    dc->BitBlt(frame.left, frame.top, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC and must not be selected in it at that moment.
    memory.SelectObject(old);
}

void CFilterPreview::Invalidate(CWnd& dialog) {
    const CRect frame = GetFrameRect(dialog);
    // No background erase is needed, as Paint copies over the full frame; this avoids flicker.
    dialog.InvalidateRect(&frame, FALSE);
}

INT_PTR CFilterPreview::Zoom(CWnd& dialog) {
    CDispZoomDlg zoom(&dialog);
    CZoomSettings& z = zoom.m_Zoom;
    z.m_dXMin = m_plot.m_view.m_xMin;
    z.m_dXMax = m_plot.m_view.m_xMax;
    z.m_dYMin = m_plot.m_view.m_yMin;
    z.m_dYMax = m_plot.m_view.m_yMax;
    z.m_bXLog = m_plot.m_view.m_xLog;
    z.m_bYLog = m_plot.m_view.m_valueLogMode == 1 ? 1 : 0;
    const INT_PTR result = zoom.Run();
    // Any other answer leaves both mappings as they were.
    if (result == IDOK) {
        for (CPlotXYMapping* m : {&m_plot.m_data, &m_plot.m_view}) {
            m->m_xMin = z.m_dXMin;
            m->m_xMax = z.m_dXMax;
            m->m_yMin = z.m_dYMin;
            m->m_yMax = z.m_dYMax;
            m->m_xLog = z.m_bXLog;
            m->m_valueLogMode = z.m_bYLog ? 1 : 0;
        }
    }
    return result;
}
