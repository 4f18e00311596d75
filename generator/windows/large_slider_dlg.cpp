#include "generator/windows/large_slider_dlg.h"

#include <algorithm>
#include <cmath>

#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/tool_window_message.h"
#include "platform/framework/button.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/graphics/brush.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CLargeSliderDlg, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_LARGE_SLIDER_LOG, OnLogScale)
END_MESSAGE_MAP()

CLargeSliderDlg::CLargeSliderDlg(CWnd* pParent) : CLargeSliderDlg(IDD_LARGE_SLIDER, pParent) {}

CLargeSliderDlg::CLargeSliderDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
    RegisterGeneratorDialogTemplates();
    m_axis.m_min = 0.0;
    m_axis.m_max = 1.0;
    m_axis.m_log = 0;
    m_background = ::GetSysColor(COLOR_BTNFACE);
    m_name = GetLangStringUpper(1000030);
}

bool CLargeSliderDlg::logMapping() const {
    // A logarithmic scale needs a positive range; otherwise the slider stays linear.
    return m_axis.m_log && m_min > 0.0 && m_max > m_min;
}

double CLargeSliderDlg::ValueOfPosition(int p) const {
    const double span = m_lastPosition - m_firstPosition;
    const double t = span != 0.0 ? (p - m_firstPosition) / span : 0.0;
    if (logMapping())
        return m_min * std::pow(m_max / m_min, t);
    return m_min + t * (m_max - m_min);
}

int CLargeSliderDlg::PositionOfValue(double v) const {
    double t = 0.0;
    if (logMapping())
        t = v > 0.0 ? std::log(v / m_min) / std::log(m_max / m_min) : 0.0;
    else if (m_max != m_min)
        t = (v - m_min) / (m_max - m_min);
    double p = t * (m_lastPosition - m_firstPosition) + m_firstPosition;
    if (!std::isfinite(p))
        p = m_firstPosition;
    return static_cast<int>(std::trunc(std::clamp(p, -1e9, 1e9)));
}

CString CLargeSliderDlg::title(double v) const {
    CString t;
    t.Format("%s %.3f%s", m_name.GetString(), v, m_unit.GetString());
    return t;
}

void CLargeSliderDlg::SetValue(double v) {
    if (GetSafeHwnd()) {
        if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LARGE_SLIDER)))
            slider->SetPos(PositionOfValue(v));
        SetWindowText(title(v));
    }
    m_value = v;
}

void CLargeSliderDlg::layoutSlider(int width) {
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LARGE_SLIDER));
    if (!slider || width <= 0)
        return;
    slider->MoveWindow(0, 8, width, 20);
    slider->SetRange(m_firstPosition, m_lastPosition);
    slider->SetTicFreq((5000 / width) * 20);
}

BOOL CLargeSliderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_labelFont.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    m_majorPen.CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    m_minorPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    layoutSlider(280);
    SetValue(m_value);
    return TRUE;
}

void CLargeSliderDlg::OnSize(UINT, int cx, int) {
    if (cx <= 0)
        return;
    m_trackLeft = 10;
    m_trackRight = cx - 10;
    layoutSlider(cx);
    Invalidate();
}

void CLargeSliderDlg::notifyOwner(double v) {
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(m_ownerMessage, ToolValueParam(v, m_divisor), m_divisor);
}

void CLargeSliderDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LARGE_SLIDER));
    if (!slider || reinterpret_cast<CWnd*>(pScrollBar) != slider)
        return;
    const double v = ValueOfPosition(slider->GetPos());
    SetWindowText(title(v));
    m_value = v;
    notifyOwner(v);
}

void CLargeSliderDlg::OnLogScale() {
    if (!m_logOffered)
        return;
    m_axis.m_log = m_axis.m_log ? 0 : 1;
    CheckDlgButton(IDC_LARGE_SLIDER_LOG, m_axis.m_log ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
    SetValue(m_value);
}

void CLargeSliderDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

void CLargeSliderDlg::paintScale(CDC& dc) {
    if (CWnd* box = GetDlgItem(IDC_LARGE_SLIDER_LOG))
        box->ShowWindow(m_logOffered ? SW_SHOW : SW_HIDE);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    m_axis.m_pixelStart = m_trackLeft;
    m_axis.m_pixelEnd = m_trackRight;
    m_axis.m_min = m_min;
    m_axis.m_max = m_max;
    const int logScale = logMapping() ? 1 : 0;
    const int keepLog = m_axis.m_log;
    m_axis.m_log = logScale;
    m_axis.m_divisions = std::max(1, majorTicksFor(width));
    m_axis.UpdateScale();
    m_axis.ComputeTicks();

    CFont* oldFont = dc.SelectObject(&m_labelFont);
    CPen* oldPen = dc.SelectObject(&m_majorPen);
    dc.SetBkColor(m_background);
    const int majors = std::min(m_axis.m_majorCount, PLOT_AXIS_MAX_TICKS);
    for (int i = 0; i < majors; i++) {
        const int x = static_cast<int>(m_axis.ValueToPixel(m_axis.m_majorPos[i]));
        if (x < m_trackLeft)
            continue;
        dc.MoveTo(x, 45);
        dc.LineTo(x, 25);
        CRect box(x - 30, 45, x + 30, 55);
        dc.DrawText(m_axis.m_majorLabel[i], &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    dc.SelectObject(&m_minorPen);
    if (logScale) {
        const int minors = std::min(m_axis.m_minorCount, PLOT_AXIS_MAX_TICKS);
        for (int i = 0; i < minors; i++) {
            const int x = static_cast<int>(m_axis.ValueToPixel(m_axis.m_minorPos[i]));
            if (x < m_trackLeft)
                continue;
            dc.MoveTo(x, 25);
            dc.LineTo(x, 35);
        }
    } else {
        CPlotAxis fine = m_axis;
        fine.m_divisions = std::max(1, majorTicksFor(width) * 10);
        fine.UpdateScale();
        const int ticks = std::min(fine.m_majorCount, PLOT_AXIS_MAX_TICKS);
        for (int i = 0; i < ticks; i++) {
            const int x = static_cast<int>(fine.ValueToPixel(fine.m_majorPos[i]));
            if (x < m_trackLeft)
                continue;
            dc.MoveTo(x, 25);
            dc.LineTo(x, 35);
        }
    }
    m_axis.m_log = keepLog;
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

void CLargeSliderDlg::OnPaint() {
    CPaintDC dc(this);
    paintScale(dc);
    SetValue(m_value);
}
