#include "plot/plot_legend.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/framework/dialog_template.h"
#include "plot/styles/markers.h"

namespace {

// The line sample and the longest name the column takes.
const char kSampleWord[] = "line";
const char kReferenceText[] =
    "channel_1 level_average spectrum_peak_hold reference_curve measured_value_long xy_axis";
static_assert(sizeof(kReferenceText) - 1 == 86, "the name column holds 86 characters");

void RegisterLegendTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_PLOT_LEGEND;
        t.caption = "Legend";
        t.cx = 105;
        t.cy = 79;
        RegisterDialogTemplate(t);
    });
}

int RegisteredTemplate() {
    RegisterLegendTemplate();
    return IDD_PLOT_LEGEND;
}

CSize Measure(CDC* dc, const CString& text) {
    RECT r{0, 0, 0, 0};
    dc->DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return CSize(r.right - r.left, r.bottom - r.top);
}

} // namespace

CPlotLegend::CPlotLegend(CWnd* parent) : CDialog(RegisteredTemplate(), parent) {}

void CPlotLegend::Draw(CDC* dc, CRect r) {
    r.OffsetRect(m_offset.x, m_offset.y);
    if (!m_fontsMade) {
        m_font.CreateFont(m_fontHeight, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 32, "Arial");
        m_boldFont.CreateFont(m_fontHeight, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 32, "Arial");
        m_fontsMade = 1;
    }
    if (dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
        DrawBox(dc, r);
        return;
    }
    // Drawn off screen in the target's own coordinates, then the box is copied over.
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, std::max<int>(r.right, 1), std::max<int>(r.bottom, 1));
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawBox(&mem, r);
    dc->BitBlt(m_box.left, m_box.top, m_box.Width(), m_box.Height(), &mem, m_box.left, m_box.top, SRCCOPY);
    mem.SelectObject(old);
}

void CPlotLegend::DrawBox(CDC* dc, const CRect& r) {
    CFont* oldFont = dc->SelectObject(&m_font);
    const int wS = Measure(dc, kSampleWord).cx;
    const CSize reference = Measure(dc, kReferenceText);
    int W = reference.cx;
    const int H = reference.cy;
    m_textColor =
        RGB(255 - GetRValue(m_background), 255 - GetGValue(m_background), 255 - GetBValue(m_background));
    dc->SetBkColor(m_background);
    dc->SetTextColor(m_textColor);
    dc->SetBkMode(TRANSPARENT);
    const int C = std::max(H / 6, 1);
    const int count = Count();
    int longest = -1;
    for (int i = 0; i < count; ++i)
        if (longest < 0 || m_entries[i].m_label.GetLength() > m_entries[longest].m_label.GetLength())
            longest = i;
    if (longest >= 0) {
        dc->SelectObject(&m_boldFont);
        W = std::min(W, static_cast<int>(Measure(dc, m_entries[longest].m_label).cx));
    }
    CRect box(r.right - W - 3 * C - wS, r.top, r.right, r.top + 2 * C + count * (H + C));
    dc->FillSolidRect(&box, m_background);
    CPen frame(PS_SOLID, 2 * m_frameWidth + 1, m_textColor);
    CPen* oldPen = dc->SelectObject(&frame);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(&box);
    int y = r.top;
    for (int i = 0; i < count; ++i) {
        CLineStyle& e = m_entries[i];
        dc->SelectObject(i == m_highlight ? &m_boldFont : &m_font);
        const CSize name = Measure(dc, e.m_label);
        const int h = name.cy;
        const int x = box.left + 2 * C + wS;
        CRect text(x, y, x + std::min(static_cast<int>(name.cx), W), y + h); // clipped to the column
        dc->DrawText(e.m_label, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (e.m_pen.GetSafeHandle())
            dc->SelectObject(&e.m_pen);
        dc->MoveTo(box.left + C, y + h / 2);
        dc->LineTo(box.left + C + wS, y + h / 2);
        DrawMarker(dc, box.left + C + wS / 2, y + h / 2, 4, e.m_marker);
        if (i == m_highlight) {
            CPen mark(PS_SOLID, 2, m_textColor);
            dc->SelectObject(&mark);
            dc->Rectangle(box.left, y, box.right, y + h);
            dc->SelectObject(&frame);
        }
        dc->SelectObject(&frame);
        y += h + C;
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    m_box = box;
}

int CPlotLegend::EntryFromPoint(CPoint pt) const {
    const int count = Count();
    if (count < 1 || !m_box.PtInRect(pt))
        return -1;
    const double row = static_cast<double>(m_box.bottom - m_box.top) / count;
    return static_cast<int>((pt.y - m_box.top) / row);
}

void RegisterPlotLegendTemplate() {
    RegisterLegendTemplate();
}
