#pragma once
// CPlotLegend: the box of curve names in the top right corner of a plot, one line per entry with a
// sample of the curve's line, its marker and its name.
#include "platform/base/geometry.h"
#include "platform/framework/dialog.h"
#include "platform/graphics/dc.h"
#include "plot/styles/line_style.h"

constexpr UINT IDD_PLOT_LEGEND = 90;
constexpr int PLOT_LEGEND_ENTRIES = 256;

class CPlotLegend : public CDialog {
public:
    explicit CPlotLegend(CWnd* parent = nullptr);
    ~CPlotLegend() override = default;

    // Draws the legend right-aligned at the top of r (moved by m_offset).
    void Draw(CDC* dc, CRect r);
    // The entry under the point, or -1.
    int EntryFromPoint(CPoint pt) const;

    int m_count = 0; // entries in use; more than 256 count as 256
    CLineStyle m_entries[PLOT_LEGEND_ENTRIES];
    int m_entryFlags[PLOT_LEGEND_ENTRIES] = {};
    int m_fontHeightInUse = 14;
    int m_fontsMade = 0;
    CFont m_font;
    CFont m_boldFont;
    int m_fontHeight = 14;
    COLORREF m_background = 255;
    COLORREF m_textColor = 0;
    CRect m_box;
    int m_highlight = -1;
    CPoint m_offset{0, 0};
    int m_frameWidth = 0; // the frame pen is 2 k + 1 pixels wide

private:
    void DrawBox(CDC* dc, const CRect& r);
    int Count() const {
        return m_count < 0 ? 0 : m_count > PLOT_LEGEND_ENTRIES ? PLOT_LEGEND_ENTRIES : m_count;
    }
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterPlotLegendTemplate();
