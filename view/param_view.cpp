/*
 * Draws a read-out window with text, label, bar, marker needle and statistics. Callers set the
 * fields and call ShowValue, which tracks the extremes and invalidates the window only if
 * CurrentLook differs from the look last painted. OnPaint records that look, then draws everything
 * into a memory bitmap and copies it to the screen at once. A new field that alters the picture
 * therefore has to be added to Look, to CurrentLook and to the comparison, or its change goes
 * unnoticed. The dialog templates are registered by the constructor, before a window can be
 * created from them.
 */
#include "view/param_view.h"

#include <algorithm>
#include <mutex>

#include "platform/framework/client_dc.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/font.h"

namespace {

void RegisterParamViewTemplates() {
    static std::once_flag once;
    // Every constructor comes through here, on whatever thread, but the templates are registered
    // once.
    std::call_once(once, [] {
        const DWORD style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        // One object is altered between the three registrations, so the size of 80 by 30 holds for
        // all of them and the child template changes only id, caption and style.
        DialogTemplate t;
        t.id = IDD_PARAM_VIEW;
        t.caption = "THD+N";
        t.cx = 80;
        t.cy = 30;
        t.style = style;
        RegisterDialogTemplate(t);
        t.id = IDD_PARAM_VIEW_BIG;
        t.caption = "Abweichung der Tonh\xC3\xB6he";
        RegisterDialogTemplate(t);
        t.id = IDD_PARAM_VIEW_CHILD;
        t.caption.clear();
        t.style = DS_SETFONT | WS_CHILD;
        RegisterDialogTemplate(t);
    });
}

BOOL MakeFont(CFont& font, int height, int escapement, BYTE pitchAndFamily, const char* face) {
    // The angle is given twice, for the line and for the single characters, in tenths of a degree:
    // 900 is a quarter turn.
    return font.CreateFont(height, 0, escapement, escapement, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, face);
}

CRect Measure(CDC& dc, const CString& text, UINT format = DT_SINGLELINE) {
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT only sizes the rectangle for the font now selected and draws nothing.
    dc.DrawText(text, &r, format | DT_CALCRECT);
    return r;
}

CString FormatStatistic(double v) {
    // The limits are the start values from ResetStatistics, so dashes stand until a first value
    // has counted; the negated test sends NaN here as well.
    if (!(v > -1e99) || v >= 1e99)
        return "--";
    CString s;
    s.Format("%3.2f", v);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CParamView, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CParamView::CParamView(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
    RegisterParamViewTemplates();
}

CParamView::~CParamView() = default;

BOOL CParamView::CreateDisplay() {
    return Create(IDD_PARAM_VIEW, nullptr);
}

BOOL CParamView::CreateChild(CWnd* pParent) {
    m_nIDHelp = IDD_PARAM_VIEW_CHILD;
    // Uses the child template whatever ID the constructor was given, and fails if that template is
    // not registered.
    const DialogTemplate* t = FindDialogTemplate(IDD_PARAM_VIEW_CHILD);
    return t ? CreateChildIndirect(*t, pParent) : FALSE;
}

BOOL CParamView::OnInitDialog() {
    CDialog::OnInitDialog();
    ResetStatistics();
    // The old brush and pen are released first, because the same object may have had a window
    // before and a GDI wrapper can hold only one handle.
    m_markerBrush.DeleteObject();
    // A COLORREF is ordered blue, green, red, so this is cyan.
    m_markerBrush.CreateSolidBrush(0xFFFF00);
    m_markerPen.DeleteObject();
    // The pen takes the font colour as it is now, so m_colorFont has to be set before the window
    // is created.
    m_markerPen.CreatePen(PS_SOLID, 2, m_colorFont);
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    return TRUE;
}

void CParamView::ResetStatistics() {
    // Inverted limits, so that the first counted value replaces both.
    m_statMin = 1e99;
    m_statMax = -1e99;
}

bool CParamView::ValueCounts() const {
    // A value still equal to m_valueInit is a placeholder only while m_text asks for the number.
    // With a text of its own, as CMeasuredParamView sets, it counts.
    return m_valueValid && !(m_text == kShowValue && m_value == m_valueInit);
}

// Only mode 1 tracks an extreme here; with mode 2 the owner supplies it. Until the first paint
// there is no look to compare with, so the window is invalidated regardless.
void CParamView::ShowValue() {
    if (m_statEnable && ValueCounts()) {
        if (m_maxMode == 1 && m_value > m_statMax)
            m_statMax = m_value;
        if (m_minMode == 1 && m_value < m_statMin)
            m_statMin = m_value;
    }
    // At the views' refresh rate most values stand still; painting them again would cost the same.
    if (GetSafeHwnd() && (!m_painted || !(CurrentLook() == m_paintedLook)))
        Invalidate();
}

bool CParamView::Look::operator==(const Look& o) const {
    for (int k = 0; k < 4; ++k)
        if (barThrMin[k] != o.barThrMin[k] || barThrMax[k] != o.barThrMax[k] || color[k] != o.color[k])
            return false;
    return shown == o.shown && label == o.label && statMin == o.statMin && statMax == o.statMax &&
           width == o.width && height == o.height && fontSizeFixed == o.fontSizeFixed &&
           textEnable == o.textEnable && textOrientation == o.textOrientation && statEnable == o.statEnable &&
           fontSizeStat == o.fontSizeStat && background == o.background && textColor == o.textColor &&
           colorFontMin == o.colorFontMin && colorFontMax == o.colorFontMax && barEnable == o.barEnable &&
           barOrientation == o.barOrientation && barMultiColor == o.barMultiColor && barEdge == o.barEdge &&
           markerEnable == o.markerEnable && markerAt == o.markerAt && zeroAt == o.zeroAt &&
           barFill == o.barFill && barMin == o.barMin && barMax == o.barMax && barThr == o.barThr &&
           colorBar == o.colorBar && colorBarThr == o.colorBarThr;
}

CString CParamView::ShownText() const {
    if (m_text != kShowValue)
        return m_text;
    if (m_value == m_valueInit)
        return "--";
    CString shown;
    // m_valueFormat must hold exactly one conversion, for a double.
    shown.Format(m_valueFormat, m_value);
    return shown;
}

COLORREF CParamView::TextColor() const {
    COLORREF color = m_colorFont;
    // The loop goes on after a match, so the last exceeded entry decides; the thresholds have to
    // stand in ascending order for the highest to win.
    if (ValueCounts())
        for (const TextThreshold& t : m_fontThr)
            if (t.enable && m_value > t.value)
                color = t.color;
    return color;
}

CParamView::Look CParamView::CurrentLook() const {
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&client);
    // Cleared first, so that settings of a bar or marker that is switched off stay equal and cause
    // no repaint.
    Look l{};
    // Texts are compared instead of numbers: statistics of 1.001 and 1.002 both read 1.00 and need
    // no new paint.
    l.shown = ShownText();
    l.label = m_label;
    if (m_statEnable && m_minMode > 0)
        l.statMin = FormatStatistic(m_statMin);
    if (m_statEnable && m_maxMode > 0)
        l.statMax = FormatStatistic(m_statMax);
    l.width = client.Width();
    l.height = client.Height();
    l.fontSizeFixed = m_fontSizeFixed;
    l.textEnable = m_textEnable;
    l.textOrientation = m_textOrientation;
    l.statEnable = m_statEnable;
    l.fontSizeStat = m_fontSizeStat;
    l.background = m_colorBackground;
    l.textColor = TextColor();
    l.colorFontMin = m_colorFontMin;
    l.colorFontMax = m_colorFontMax;
    l.barEnable = m_barEnable;
    // Stands for no fill, which remains when the value lies in none of the four ranges.
    l.barFill = -1;
    if (m_barEnable) {
        l.barOrientation = m_barOrientation;
        l.barMultiColor = m_barMultiColor;
        // Kept in pixels, so a change too small to move the bar's edge does not count.
        l.barEdge = BarPosition(m_value);
        // Follows the choice made in OnPaint, including that the last matching range wins; the two
        // must be changed together.
        if (!m_barMultiColor)
            l.barFill = m_value > m_barThr ? m_colorBarThr : m_colorBar;
        else
            for (int k = 0; k < 4; ++k)
                if (m_barThrMin[k] <= m_value && m_value <= m_barThrMax[k])
                    l.barFill = m_color[k];
        l.barMin = m_barMin;
        l.barMax = m_barMax;
        l.barThr = m_barThr;
        l.colorBar = m_colorBar;
        l.colorBarThr = m_colorBarThr;
        for (int k = 0; k < 4; ++k) {
            l.barThrMin[k] = m_barThrMin[k];
            l.barThrMax[k] = m_barThrMax[k];
            l.color[k] = m_color[k];
        }
    }
    l.markerEnable = m_markerEnable;
    if (m_markerEnable) {
        l.markerAt = BarPosition(m_markerValue);
        l.zeroAt = BarPosition(0.0);
        // The needle uses the bar's axis, so these count even when the bar is off.
        l.barMin = m_barMin;
        l.barMax = m_barMax;
        l.barOrientation = m_barOrientation;
    }
    return l;
}

// Maps a value linearly to pixels: on an axis from 0 to 100 and 200 pixels long, 25 gives 50.
// Results outside the window are allowed, so callers clip or test them. An axis without span, or
// NaN, gives 0.
int CParamView::BarPosition(double value) const {
    CRect client;
    GetClientRect(&client);
    const double span = m_barMax - m_barMin;
    if (span == 0.0)
        return 0;
    const double axis = m_barOrientation == 1 ? client.Height() : client.Width();
    const double p = axis * (value - m_barMin) / span;
    // Far beyond the axis only the direction matters; clamp before the integer conversion.
    if (!(p == p))
        return 0;
    return static_cast<int>(std::clamp(p, -1.0e9, 1.0e9));
}

void CParamView::OnPaint() {
    m_painted = true;
    // Stored before drawing, so that the next ShowValue compares with what this paint puts on the
    // screen.
    m_paintedLook = CurrentLook();
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // A window shrunk to nothing would otherwise ask for a bitmap without size.
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);

    // 1. The statistics font.
    CFont statFont;
    if (m_statEnable)
        MakeFont(statFont, static_cast<int>(m_fontSizeStat), 0, FIXED_PITCH, "Courier");

    // 2. The shown text.
    const double lastSize = m_fontSize;
    m_fontSize = 20.0;
    const CString shown = ShownText();

    // 3. Measure with a font of height 20.
    CRect textRect, labelRect;
    int statHeight = 0;
    {
        CFont probe;
        // Height 20 is the reference: the factors 20 / w and 20 / h below scale from this
        // measurement to the window.
        MakeFont(probe, 20, 0, FF_SWISS, "Arial");
        CFont* old = dc.SelectObject(&probe);
        textRect = Measure(dc, shown);
        dc.SelectObject(old);
        if (m_statEnable) {
            old = dc.SelectObject(&statFont);
            // Only the height matters here; it reserves the strip at the bottom for the extremes.
            statHeight = Measure(dc, shown).Height();
            dc.SelectObject(old);
        }
        if (!m_label.IsEmpty()) {
            old = dc.SelectObject(&probe);
            labelRect = Measure(dc, m_label);
            dc.SelectObject(old);
            // The combined block takes the wider of the two texts and the sum of their heights, so
            // label and value both fit.
            if (labelRect.Width() > textRect.Width())
                textRect.right = textRect.left + labelRect.Width();
            textRect.bottom += labelRect.Height();
        }
    }

    // 4. The size that fills 90 % of the window; a text without extent keeps the last size.
    int escapement = 0;
    const double w = textRect.Width(), h = textRect.Height();
    if (m_textOrientation == 1) {
        escapement = 900;
        // Turned text runs along the window's height, so its width is fitted to that.
        m_fontSize = w > 0 ? client.Height() * (20.0 / w) * 0.9 : lastSize;
    } else if (w > 0 && h > 0) {
        // The tighter direction decides: a text of 80 by 20 in a window of 200 by 100 allows 45 by
        // width and 90 by height, so 45 is used.
        m_fontSize =
            std::min(client.Width() * (20.0 / w) * 0.9, (client.Height() - statHeight) * (20.0 / h) * 0.9);
    } else {
        m_fontSize = lastSize;
    }
    // Zero or a negative size keeps the fitted one.
    if (m_fontSizeFixed > 0)
        m_fontSize = m_fontSizeFixed;
    CFont valueFont;
    MakeFont(valueFont, static_cast<int>(std::clamp(m_fontSize, -10000.0, 10000.0)), escapement, FIXED_PITCH,
             "Arial");

    // 5. Colours; the highest exceeded text threshold wins.
    const COLORREF textColor = TextColor();
    // Covers the whole bitmap, whose content is undefined after creation.
    dc.FillSolidRect(&client, m_colorBackground);

    // 6. The bar and its scale strip.
    auto strip = [&](double from, double to, COLORREF color) {
        int a = BarPosition(from), b = BarPosition(to);
        a = std::clamp(a, 0, static_cast<int>(client.right));
        b = std::clamp(b, 0, static_cast<int>(client.right));
        if (b > a)
            dc.FillSolidRect(a, client.top, b - a, 5, color);
    };
    if (m_barEnable) {
        // A vertical bar grows from the bottom, a horizontal one from the left. A value below
        // m_barMin gives a negative extent, which the tests below skip.
        CRect bar = client;
        if (m_barOrientation == 1)
            bar.top = client.bottom - BarPosition(m_value);
        else
            bar.right = BarPosition(m_value);
        if (!m_barMultiColor) {
            if (bar.Width() > 0 && bar.Height() > 0)
                dc.FillSolidRect(&bar, m_value > m_barThr ? m_colorBarThr : m_colorBar);
            if (m_barThr > m_barMin)
                strip(m_barMin, m_barThr, m_colorBar);
            if (m_barThr < m_barMax)
                strip(m_barThr, m_barMax, m_colorBarThr);
        } else {
            // Where ranges overlap, the later one paints over the earlier.
            for (int k = 0; k < 4; ++k)
                if (m_barThrMin[k] <= m_value && m_value <= m_barThrMax[k] && bar.Width() > 0 &&
                    bar.Height() > 0)
                    dc.FillSolidRect(&bar, m_color[k]);
        }
        // Also runs in single-colour mode; a range with equal limits counts as unused.
        for (int k = 0; k < 4; ++k)
            if (m_barThrMin[k] < m_barThrMax[k])
                strip(m_barThrMin[k], m_barThrMax[k], m_color[k]);
    }

    // 7. The marker needle.
    if (m_markerEnable) {
        const int ch = client.Height();
        // Half the needle's width: 2 % of the window, but at least 2 pixels so that it stays
        // visible.
        const int c = std::max(static_cast<int>(client.Width() * 0.02), 2);
        const int x = BarPosition(m_markerValue);
        const int yc = ch / 2;
        const POINT pts[7] = {{x, yc + ch / 2}, {x + c, yc + ch / 6}, {x + c, yc - ch / 6},
                              {x, yc - ch / 2}, {x - c, yc - ch / 6}, {x - c, yc + ch / 6},
                              {x, yc + ch / 2}};
        dc.SetPolyFillMode(WINDING);
        CBrush* oldBrush = dc.SelectObject(&m_markerBrush);
        dc.Polygon(pts, 7);
        dc.SelectObject(oldBrush);
        // Drawn after the needle, so that the centre line and the zero line lie on top of it.
        CPen* oldPen = dc.SelectObject(&m_markerPen);
        dc.MoveTo(client.left, yc);
        dc.LineTo(client.right, yc);
        const int x0 = BarPosition(0.0);
        dc.MoveTo(x0, client.bottom);
        dc.LineTo(x0, client.top);
        dc.SelectObject(oldPen);
    }

    // 8. The text.
    dc.SetBkMode(TRANSPARENT);
    if (m_textEnable) {
        CFont* old = dc.SelectObject(&valueFont);
        dc.SetTextColor(textColor);
        // Measured again, now with the final font, because the centring needs the real extent.
        const CRect measured = Measure(dc, shown);
        if (m_textOrientation != 1) {
            if (!m_label.IsEmpty()) {
                CRect l = client;
                dc.DrawText(m_label, &l, DT_SINGLELINE);
            }
            CRect area = client;
            // Leaves the statistics strip free; within the rest a text 80 wide in 200 starts at
            // 60.
            area.bottom -= statHeight;
            CRect r;
            r.left = area.left + (area.Width() - measured.Width()) / 2;
            r.top = area.top + (area.Height() - measured.Height()) / 2;
            r.right = r.left + measured.Width();
            r.bottom = r.top + measured.Height();
            dc.DrawText(shown, &r, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        } else {
            const int half = measured.Width() / 2;
            CRect r(client.Width() / 2 - half / 4, client.top, client.Width() / 2 + half,
                    client.bottom + measured.Height() - 1);
            dc.DrawText(shown, &r, DT_SINGLELINE | DT_BOTTOM);
        }
        dc.SelectObject(old);
    }

    // 9. The statistics (ShowValue keeps them).
    if (m_statEnable) {
        // Both extremes share the bottom line, the minimum on the left and the maximum on the
        // right.
        CFont* old = dc.SelectObject(&statFont);
        if (m_minMode > 0) {
            dc.SetTextColor(m_colorFontMin);
            CRect r = client;
            dc.DrawText(FormatStatistic(m_statMin), &r, DT_SINGLELINE | DT_BOTTOM);
        }
        if (m_maxMode > 0) {
            dc.SetTextColor(m_colorFontMax);
            CRect r = client;
            dc.DrawText(FormatStatistic(m_statMax), &r, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        }
        dc.SelectObject(old);
    }

    // One copy of the finished picture, so no half-drawn state flickers on the screen.
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before dc, and GDI cannot delete one that is still selected.
    dc.SelectObject(oldBitmap);
}

void CParamView::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Font size and bar depend on the client area, so the whole window is redrawn and not just the
    // part uncovered.
    Invalidate();
}

// Makes the templates available before any CParamView exists; a repeated call does nothing.
void RegisterParamViewWindowTemplates() {
    RegisterParamViewTemplates();
}
