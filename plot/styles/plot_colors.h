#pragma once
// CPlotColors: the colour table of a chart, one entry per colour role. Roles 0..36 are the chart's
// own parts (0 plot background, 1 frame background, ... 36 text), 64 + n is curve n, 256 + n overlay n.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "plot/styles/plot_color_entry.h"

class CArchive;

constexpr int PLOT_COLOR_TABLE_SIZE = 1024;
constexpr int PLOT_COLORS_IN_USE = 256;
constexpr int PLOT_COLOR_CURVE = 64;    // role of curve 0
constexpr int PLOT_COLOR_OVERLAY = 256; // role of overlay 0

class CPlotColors {
public:
    CPlotColors();
    virtual ~CPlotColors() = default;

    // Role numbers index the table directly; callers keep them within 0..1023.
    COLORREF GetColor(int role) const { return m_entries[role].GetColor(); }
    // Stores the RGB value and the nearest named colour; returns that colour's index. The mode stays.
    int SetColor(int role, COLORREF color);
    int GetColorIndex(int role) const { return m_entries[role].m_colorIndex; }
    void SetColorIndex(int role, int index) { m_entries[role].m_colorIndex = index; }
    // Every role in use shows the named colour nearest to its RGB value.
    void SetAllIndexMode();

    // The count in use, then its entries. A count that is negative, beyond the table or beyond the bytes
    // left is refused with the archive exception, and a failed load leaves the table as it was.
    void Serialize(CArchive& ar);
    // Section "Color Matrix" (or prefix + ".Color Matrix") with "Number of Elements", then one section
    // ".ID #n" per entry.
    void SaveToIni(const CString& path, const CString& prefix) const;

    int m_count = PLOT_COLORS_IN_USE;
    CPlotColorEntry m_entries[PLOT_COLOR_TABLE_SIZE];
};
