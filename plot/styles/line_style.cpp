#include "plot/styles/line_style.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"
#include "plot/styles/named_colors.h"

void CLineStyle::CopyFrom(const CLineStyle& other) {
    if (&other == this)
        return;
    m_colorIndex = other.m_colorIndex;
    m_width = other.m_width;
    m_penStyle = other.m_penStyle;
    m_marker = other.m_marker;
    m_label = other.m_label;
}

void CLineStyle::UpdatePen() {
    m_pen.DeleteObject();
    MakePen(m_pen);
}

void CLineStyle::MakePen(CPen& pen) {
    if (pen.GetSafeHandle())
        pen.DeleteObject(); // never leak a handle a caller left in the pen
    m_color = GetNamedColor(m_colorIndex);
    pen.CreatePen(m_penStyle, m_width, m_color);
}

int CLineStyle::IsEqual(const CLineStyle& o) const {
    return m_colorIndex == o.m_colorIndex && m_width == o.m_width && m_penStyle == o.m_penStyle &&
                   m_marker == o.m_marker
               ? 1
               : 0;
}

COLORREF CLineStyle::GetColor() const {
    return GetNamedColor(m_colorIndex);
}

void CLineStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_color) << static_cast<int32_t>(m_penStyle)
           << static_cast<int32_t>(m_width) << static_cast<int32_t>(m_marker)
           << static_cast<int32_t>(m_colorIndex) << m_label;
        return;
    }
    uint32_t color;
    int32_t style, width, marker, index;
    CString label;
    ar >> color >> style >> width >> marker >> index >> label;
    m_color = color;
    m_penStyle = style;
    m_width = width;
    m_marker = marker;
    m_colorIndex = index;
    m_label = label;
}

void CLineStyle::SaveToIni(const CString& path, const CString& section, const CString& prefix) const {
    ProfileWriteBatch batch; // one file write for the six keys
    CIniWriter ini(path);
    ini.WriteInt(section, prefix + "Color Index", m_colorIndex);
    ini.WriteInt(section, prefix + "Width", m_width);
    ini.WriteInt(section, prefix + "Style", m_penStyle);
    ini.WriteString(section, prefix + "Label", m_label);
    ini.WriteInt(section, prefix + "Marker", m_marker);
    ini.WriteColor(section, prefix + "Color", static_cast<int>(GetColor()));
}

void CLineStyle::LoadFromIni(const CString& path, const CString& section, const CString& prefix) {
    CIniReader ini(path);
    m_colorIndex = ini.ReadInt(section, prefix + "Color Index", m_colorIndex);
    m_width = ini.ReadInt(section, prefix + "Width", m_width);
    m_penStyle = ini.ReadInt(section, prefix + "Style", m_penStyle);
    m_label = ini.ReadString(section, prefix + "Label", m_label);
    m_marker = ini.ReadInt(section, prefix + "Marker", m_marker);
}
