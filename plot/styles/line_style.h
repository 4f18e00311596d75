#pragma once
// CLineStyle: how one curve, grid or frame line is drawn (named colour, width, pen style, marker, label)
// and the pen made from it.
#include "platform/base/cstring.h"
#include "platform/graphics/pen.h"

class CArchive;

class CLineStyle {
public:
    CLineStyle() = default;
    // Copies the look but not the pen or the RGB colour; call UpdatePen for the new look.
    CLineStyle(const CLineStyle& other) { CopyFrom(other); }
    CLineStyle& operator=(const CLineStyle& other) {
        CopyFrom(other);
        return *this;
    }
    void CopyFrom(const CLineStyle& other);

    // Makes the style's own pen again from colour index, width and pen style.
    void UpdatePen();
    // Creates the given pen (which must not hold a drawing object yet) and keeps its colour in m_color.
    void MakePen(CPen& pen);
    // 1 when colour index, width, pen style and marker are equal; the label does not count.
    int IsEqual(const CLineStyle& other) const;
    // The colour of the colour index (black for an index outside 0..19).
    COLORREF GetColor() const;

    // uint32 RGB colour, int32 pen style, width, marker, colour index, then the label. Loading makes no
    // pen; a load that fails leaves the style as it was.
    void Serialize(CArchive& ar);
    // Keys prefix + "Color Index", "Width", "Style", "Label", "Marker", "Color" (the last one informational).
    void SaveToIni(const CString& path, const CString& section, const CString& prefix) const;
    void LoadFromIni(const CString& path, const CString& section, const CString& prefix);

    int m_colorIndex = 3;
    int m_width = 1;
    int m_penStyle = 0;
    int m_marker = 0;
    CPen m_pen;
    CString m_label;
    COLORREF m_color = 0; // the colour of the last pen made
};
