#pragma once
// CLineStyleRow: the four lists that show and edit one line style (colour, width, pen style, marker).
// A list's selection is the style's value: colour index, width - 1, pen style and marker index.
#include "common/controls/color_combo_box.h"
#include "common/controls/marker_combo_box.h"
#include "platform/framework/combo_box.h"

class CDataExchange;
class CLineStyle;

class CLineStyleRow {
public:
    // Binds the lists of the dialog to the row (in its DoDataExchange).
    void Bind(CDataExchange* pDX, int idColor, int idWidth, int idStyle, int idMarker);
    // Fills the lists: the 20 plot colours, widths "1" to "3", the four pen styles, the 11 markers.
    void Fill();
    void Show(const CLineStyle& style);
    void Read(CLineStyle& style);

    CColorComboBox m_color;
    CComboBox m_width;
    CComboBox m_style;
    CMarkerComboBox m_marker;
};
