#pragma once
// CPlotColorEntry: one colour role of a chart (background, grid, marker, curve, overlay): a named
// colour index or an RGB value, chosen by the colour mode.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CArchive;

constexpr int PLOT_COLOR_LABEL_SIZE = 128;

class CPlotColorEntry {
public:
    CPlotColorEntry() = default;

    // 1: the role shows the named colour of m_colorIndex; any other value: m_rgb.
    bool IsIndexMode() const { return m_colorMode == 1; }
    COLORREF GetColor() const;
    void SetLabel(const char* label);

    // 20 bytes: colour index, colour mode, the RGB value three times (on loading the last one counts).
    void Serialize(CArchive& ar);
    // Keys "Id", "Color index", "Color mode", "Color RGB" (lower-case hexadecimal) and "Label".
    void SaveToIni(const CString& path, const CString& section) const;

    int m_id = 0;
    int m_colorIndex = 0;
    COLORREF m_rgb = 0;
    int m_colorMode = 0;
    char m_label[PLOT_COLOR_LABEL_SIZE] = {};
};
