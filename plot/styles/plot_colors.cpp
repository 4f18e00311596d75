#include "plot/styles/plot_colors.h"

#include <vector>

#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"
#include "plot/styles/named_colors.h"

namespace {

struct DefaultRole {
    const char* label;
    COLORREF color;
};

// Role 15 is the one role given by a named colour (magenta); it is listed with that colour's value.
const DefaultRole kRoles[] = {
    {"plot background", RGB(240, 240, 240)},
    {"frame background", RGB(255, 255, 255)},
    {"cursor marker fill", RGB(255, 0, 0)},
    {"cursor marker pen", RGB(0, 0, 0)},
    {"cursor marker text", RGB(0, 0, 0)},
    {"THD marker fill", RGB(120, 120, 120)},
    {"THD marker pen", RGB(0, 0, 0)},
    {"THD marker text", RGB(0, 0, 0)},
    {"IMD marker fill", RGB(0, 0, 0)},
    {"IMD marker pen", RGB(0, 0, 0)},
    {"IMD marker text", RGB(0, 0, 0)},
    {"marker fill", RGB(120, 120, 180)},
    {"marker pen", RGB(255, 20, 10)},
    {"marker text", RGB(0, 0, 0)},
    {"crosshair", RGB(255, 0, 0)},
    {"measure rectangle", RGB(255, 0, 255)},
    {"bar pen", RGB(0, 0, 0)},
    {"bar peak pen", RGB(0, 0, 0)},
    {"bar peak fill", RGB(255, 0, 0)},
    {"grid X minor lines", RGB(50, 50, 50)},
    {"grid X major lines", RGB(0, 0, 0)},
    {"grid Y minor lines", RGB(0, 0, 0)},
    {"grid Y major lines", RGB(0, 0, 0)},
    {"label X", RGB(0, 0, 0)},
    {"ticks X", RGB(0, 0, 0)},
    {"axis X", RGB(0, 0, 0)},
    {"label Y", RGB(0, 0, 0)},
    {"ticks Y", RGB(0, 0, 0)},
    {"axis Y", RGB(0, 0, 0)},
    {"legend background", RGB(0, 0, 0)},
    {"legend frame", RGB(200, 200, 200)},
    {"Trigger marker 'scanning'", RGB(0, 255, 0)},
    {"Trigger marker selected", RGB(255, 0, 0)},
    {"Trigger marker 'trigger found'", RGB(255, 0, 255)},
    {"Trigger marker 'triggered'", RGB(0, 0, 255)},
    {"Trigger marker 'ready'", RGB(120, 120, 120)},
    {"Text", RGB(0, 0, 0)},
};

constexpr int kCurveRoles = 64;
// Named colour of curves 1..18; curves 19..25 are red, the rest black.
constexpr int kCurveColors[] = {1, 3, 10, 11, 6, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kOverlayColors[] = {10, 11, 4, 13, 15, 6, 9, 14, 16, 17};

int CurveColorIndex(int curve) { // curve 1..64
    constexpr int listed = static_cast<int>(sizeof(kCurveColors) / sizeof(kCurveColors[0]));
    if (curve <= listed)
        return kCurveColors[curve - 1];
    return curve <= 25 ? 3 : 0;
}

constexpr int kEntryBytes = 20;

} // namespace

CPlotColors::CPlotColors() {
    for (int i = 0; i < PLOT_COLOR_TABLE_SIZE; ++i)
        m_entries[i].m_id = i;
    int role = 0;
    for (const DefaultRole& r : kRoles) {
        m_entries[role].SetLabel(r.label);
        m_entries[role].m_rgb = r.color;
        ++role;
    }
    m_entries[15].m_colorIndex = 11;
    CString label;
    for (int c = 1; c <= kCurveRoles; ++c) {
        CPlotColorEntry& e = m_entries[PLOT_COLOR_CURVE + c - 1];
        label.Format("Curve #%i", c);
        e.SetLabel(label);
        e.m_colorIndex = CurveColorIndex(c);
        e.m_rgb = GetNamedColor(e.m_colorIndex);
    }
    for (int d = 1; d <= kCurveRoles; ++d) {
        CPlotColorEntry& e = m_entries[PLOT_COLOR_OVERLAY + d - 1];
        label.Format("Overlay #%i", d);
        e.SetLabel(label);
        e.m_rgb = GetNamedColor(kOverlayColors[(d - 1) % 10]);
    }
}

int CPlotColors::SetColor(int role, COLORREF color) {
    CPlotColorEntry& e = m_entries[role];
    e.m_rgb = color;
    e.m_colorIndex = FindNearestColorIndex(color);
    return e.m_colorIndex;
}

void CPlotColors::SetAllIndexMode() {
    for (int i = 0; i < m_count && i < PLOT_COLOR_TABLE_SIZE; ++i) {
        m_entries[i].m_colorMode = 1;
        m_entries[i].m_colorIndex = FindNearestColorIndex(m_entries[i].m_rgb);
    }
}

void CPlotColors::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_count);
        for (int i = 0; i < m_count && i < PLOT_COLOR_TABLE_SIZE; ++i)
            m_entries[i].Serialize(ar);
        return;
    }
    int32_t count;
    ar >> count;
    if (count < 0 || count > PLOT_COLOR_TABLE_SIZE)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(count), kEntryBytes);
    std::vector<CPlotColorEntry> loaded(static_cast<size_t>(count));
    for (CPlotColorEntry& e : loaded)
        e.Serialize(ar);
    // Ids and labels are not stored: the table keeps its own.
    for (int i = 0; i < count; ++i) {
        m_entries[i].m_colorIndex = loaded[i].m_colorIndex;
        m_entries[i].m_colorMode = loaded[i].m_colorMode;
        m_entries[i].m_rgb = loaded[i].m_rgb;
    }
    m_count = count;
}

void CPlotColors::SaveToIni(const CString& path, const CString& prefix) const {
    const CString section = prefix.IsEmpty() ? CString("Color Matrix") : prefix + ".Color Matrix";
    const int count = m_count < 0 || m_count >= PLOT_COLOR_TABLE_SIZE ? PLOT_COLOR_TABLE_SIZE : m_count;
    ProfileWriteBatch batch; // one file write for the whole table
    CIniWriter ini(path);
    ini.WriteInt(section, "Number of Elements", count);
    CString entrySection;
    for (int i = 0; i < count; ++i) {
        entrySection.Format("%s.ID #%i", static_cast<const char*>(section), i + 1);
        m_entries[i].SaveToIni(path, entrySection);
    }
}
