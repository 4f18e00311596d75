/*
 * Connects a dialog's four lists to a CLineStyle. The order of calls matters: Bind attaches the
 * controls, Fill gives them their entries, and only then can Show select one; Read turns the
 * selections back into a style.
 */
#include "dialogs/entry/line_style_row.h"

#include "platform/framework/ddx.h"
#include "plot/styles/line_style.h"
#include "texts/lang_string.h"

void CLineStyleRow::Bind(CDataExchange* pDX, int idColor, int idWidth, int idStyle, int idMarker) {
    DDX_Control(pDX, idColor, m_color);
    DDX_Control(pDX, idWidth, m_width);
    DDX_Control(pDX, idStyle, m_style);
    DDX_Control(pDX, idMarker, m_marker);
}

void CLineStyleRow::Fill() {
    m_color.m_bPlotColors = 1;
    m_color.Fill();
    m_marker.Fill();
    m_style.ResetContent();
    for (int id = 1000241; id <= 1000244; ++id) // solid, dashed, dotted, dashdot
        m_style.AddString(GetLangString(id));
    // Widths are added only to an empty list, so a second Fill does not double them.
    if (m_width.GetCount() == 0)
        for (const char* w : {"1", "2", "3"})
            m_width.AddString(w);
}

void CLineStyleRow::Show(const CLineStyle& style) {
    m_color.SetCurSel(style.m_colorIndex);
    // Widths count from 1 and entries from 0: width 3 selects entry 2, and Read adds the 1 again.
    m_width.SetCurSel(style.m_width - 1);
    m_style.SetCurSel(style.m_penStyle);
    m_marker.SetCurSel(style.m_marker);
}

void CLineStyleRow::Read(CLineStyle& style) {
    style.m_colorIndex = m_color.GetCurSel();
    style.m_width = m_width.GetCurSel() + 1;
    style.m_penStyle = m_style.GetCurSel();
    style.m_marker = m_marker.GetCurSel();
}
