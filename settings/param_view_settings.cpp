#include "settings/param_view_settings.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"

IMPLEMENT_SERIAL(CParamView_settings, CObject, 1)

void CParamView_settings::copyFrom(const CParamView_settings& o) {
    type = o.type;
    channel = o.channel;
    state = o.state;
    barEnable = o.barEnable;
    barOrientation = o.barOrientation;
    barMin = o.barMin;
    barMax = o.barMax;
    barThreshold = o.barThreshold;
    colorBackground = o.colorBackground;
    colorBackgroundThreshold = o.colorBackgroundThreshold;
    colorText = o.colorText;
    colorBar = o.colorBar;
    colorBarThreshold = o.colorBarThreshold;
    textEnable = o.textEnable;
    textOrientation = o.textOrientation;
    fontSize = o.fontSize;
    window = o.window;
    label = o.label;
    statisticEnable = o.statisticEnable;
}

void CParamView_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        window.Serialize(ar);
        const int32_t word = (state & ~2) | (statisticEnable ? 0 : 2);
        ar << type << channel << word << barEnable << barOrientation << barMin << barMax << barThreshold
           << colorBackground << colorBackgroundThreshold << colorText << colorBar << colorBarThreshold
           << textEnable << textOrientation << fontSize;
        return;
    }
    CParamView_settings r;
    r.window.window = window.window;
    r.window.Serialize(ar);
    int32_t word;
    ar >> r.type >> r.channel >> word >> r.barEnable >> r.barOrientation >> r.barMin >> r.barMax >>
        r.barThreshold >> r.colorBackground >> r.colorBackgroundThreshold >> r.colorText >> r.colorBar >>
        r.colorBarThreshold >> r.textEnable >> r.textOrientation >> r.fontSize;
    r.state = word & 1;
    r.statisticEnable = (word & 2) ? 0 : 1;
    r.label = label;
    copyFrom(r);
}

void CParamView_settings::writeIni(const CString& path, const CString& section) const {
    ProfileWriteBatch batch; // one file write for the record
    CIniWriter ini(path);
    ini.WriteInt(section, "Type", type);
    ini.WriteInt(section, "Channel", channel);
    ini.WriteInt(section, "State", state);
    ini.WriteInt(section, "Bar enable", barEnable);
    ini.WriteInt(section, "Statistic enable", statisticEnable);
    ini.WriteInt(section, "Bar orientation", barOrientation);
    ini.WriteInt(section, "Bar enable", barEnable);
    ini.WriteInt(section, "Text enable", textEnable);
    ini.WriteInt(section, "Text orientation", textOrientation);
    ini.WriteInt(section, "Font size", fontSize);
    ini.WriteString(section, "Label", label);
    ini.WriteDouble(section, "Bar min", barMin);
    ini.WriteDouble(section, "Bar max", barMax);
    ini.WriteDouble(section, "Bar threshold", barThreshold);
    ini.WriteColor(section, "Color background", static_cast<int>(colorBackground));
    ini.WriteColor(section, "Color background threshold", static_cast<int>(colorBackgroundThreshold));
    ini.WriteColor(section, "Color text", static_cast<int>(colorText));
    ini.WriteColor(section, "Color bar", static_cast<int>(colorBar));
    ini.WriteColor(section, "Color bar threshold", static_cast<int>(colorBarThreshold));
    window.writeIni(path, section);
}

void CParamView_settings::readIni(const CString& path, const CString& section) {
    CIniReader ini(path);
    type = ini.ReadInt(section, "Type", type);
    channel = ini.ReadInt(section, "Channel", channel);
    state = ini.ReadInt(section, "State", state);
    barEnable = ini.ReadInt(section, "Bar enable", barEnable);
    statisticEnable = ini.ReadInt(section, "Statistic enable", statisticEnable);
    barOrientation = ini.ReadInt(section, "Bar orientation", barOrientation);
    barEnable = ini.ReadInt(section, "Bar enable", barEnable);
    textEnable = ini.ReadInt(section, "Text enable", textEnable);
    textOrientation = ini.ReadInt(section, "Text orientation", textOrientation);
    fontSize = ini.ReadInt(section, "Font size", fontSize);
    label = ini.ReadString(section, "Label", label);
    barMin = ini.ReadDouble(section, "Bar min", barMin);
    barMax = ini.ReadDouble(section, "Bar max", barMax);
    barThreshold = ini.ReadDouble(section, "Bar threshold", barThreshold);
    colorBackground =
        static_cast<uint32_t>(ini.ReadColor(section, "Color background", static_cast<int>(colorBackground)));
    colorBackgroundThreshold = static_cast<uint32_t>(
        ini.ReadColor(section, "Color background threshold", static_cast<int>(colorBackgroundThreshold)));
    colorText = static_cast<uint32_t>(ini.ReadColor(section, "Color text", static_cast<int>(colorText)));
    colorBar = static_cast<uint32_t>(ini.ReadColor(section, "Color bar", static_cast<int>(colorBar)));
    colorBarThreshold = static_cast<uint32_t>(
        ini.ReadColor(section, "Color bar threshold", static_cast<int>(colorBarThreshold)));
    window.readIni(path, section);
}

namespace {
CString ViewSection(int viewKey) {
    CString s;
    s.Format("View #%i", viewKey);
    return s;
}
CString ParamViewSection(int viewKey, int i) {
    CString s;
    s.Format("View #%i.ParamView #%i", viewKey, i);
    return s;
}
} // namespace

void WriteParamViewsIni(const CString& path, int viewKey, const CParamView_settings* records, int count) {
    if (!records || count < 0)
        count = 0;
    if (count > kMaxParamViews)
        count = kMaxParamViews;
    ProfileWriteBatch batch;
    CIniWriter(path).WriteInt(ViewSection(viewKey), "Number of ParamViews", count);
    for (int i = 0; i < count; ++i)
        records[i].writeIni(path, ParamViewSection(viewKey, i));
}

int ReadParamViewsIni(const CString& path, int viewKey, CParamView_settings* records) {
    int n = CIniReader(path).ReadInt(ViewSection(viewKey), "Number of ParamViews", 0);
    if (!records || n < 0)
        n = 0;
    if (n > kMaxParamViews)
        n = kMaxParamViews;
    for (int i = 0; i < n; ++i)
        records[i].readIni(path, ParamViewSection(viewKey, i));
    return n;
}
