#include "plot/styles/plot_color_entry.h"

#include <cstdint>
#include <cstring>

#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "plot/styles/named_colors.h"

COLORREF CPlotColorEntry::GetColor() const {
    return IsIndexMode() ? GetNamedColor(m_colorIndex) : m_rgb;
}

void CPlotColorEntry::SetLabel(const char* label) {
    std::strncpy(m_label, label ? label : "", PLOT_COLOR_LABEL_SIZE - 1);
    m_label[PLOT_COLOR_LABEL_SIZE - 1] = '\0';
}

void CPlotColorEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const uint32_t rgb = m_rgb;
        ar << static_cast<int32_t>(m_colorIndex) << static_cast<int32_t>(m_colorMode) << rgb << rgb << rgb;
        return;
    }
    int32_t index, mode;
    uint32_t rgb[3];
    ar >> index >> mode >> rgb[0] >> rgb[1] >> rgb[2];
    m_colorIndex = index;
    m_colorMode = mode;
    m_rgb = rgb[2];
}

void CPlotColorEntry::SaveToIni(const CString& path, const CString& section) const {
    CIniWriter ini(path);
    ini.WriteInt(section, "Id", m_id);
    ini.WriteInt(section, "Color index", m_colorIndex);
    ini.WriteInt(section, "Color mode", m_colorMode);
    ini.WriteColor(section, "Color RGB", static_cast<int>(m_rgb));
    ini.WriteString(section, "Label", m_label);
}
