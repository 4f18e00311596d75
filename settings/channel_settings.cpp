#include "settings/channel_settings.h"

#include <cstring>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"

IMPLEMENT_SERIAL(Cchannel_settings, CObject, 1)

namespace {
const char* const kLineStylePrefix = "Line Style ";
}

void CDspOperation::setup(int c) {
    firstCurve = secondCurve = resultCurve = c;
    operation = 0;
    flag = 1;
    option = 0;
    constant = 0.0;
}

Cchannel_settings::Cchannel_settings() {
    dspOperation.setup(0);
}

void Cchannel_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        lineStyle.Serialize(ar);
        ar << active << inputChannel << scaleDb;
        return;
    }
    CLineStyle style;
    style.Serialize(ar);
    int32_t a, ch;
    double scale;
    ar >> a >> ch >> scale;
    lineStyle = style;
    lineStyle.m_color = style.m_color;
    active = a;
    inputChannel = ch;
    scaleDb = scale;
}

void Cchannel_settings::copyFrom(const Cchannel_settings& o) {
    if (&o == this)
        return;
    active = o.active;
    inputChannel = o.inputChannel;
    scaleDb = o.scaleDb;
    lineStyle = o.lineStyle;
    dspOperation = o.dspOperation;
    std::memcpy(reserved, o.reserved, sizeof(reserved));
    preScale = o.preScale;
    calibrated = o.calibrated;
}

void Cchannel_settings::writeIni(const CString& path, const CString& section) const {
    ProfileWriteBatch batch; // one file write for the whole record
    CIniWriter ini(path);
    ini.WriteBool(section, "Active", active);
    ini.WriteInt(section, "Input Channel", inputChannel);
    ini.WriteBool(section, "Calibrated", calibrated);
    ini.WriteDouble(section, "Scale dB", scaleDb);
    ini.WriteDouble(section, "Pre Scale", preScale);
    lineStyle.SaveToIni(path, section, kLineStylePrefix);
}

void Cchannel_settings::readIni(const CString& path, const CString& section) {
    CIniReader ini(path);
    active = ini.ReadBool(section, "Active", active);
    inputChannel = ini.ReadInt(section, "Input Channel", inputChannel);
    calibrated = ini.ReadBool(section, "Calibrated", calibrated);
    scaleDb = ini.ReadDouble(section, "Scale dB", scaleDb);
    preScale = ini.ReadDouble(section, "Pre Scale", preScale);
    lineStyle.LoadFromIni(path, section, kLineStylePrefix);
}

void Cchannel_settings::writeScaleIni(const CString& path, const CString& section) const {
    CIniWriter(path).WriteDouble(section, "Scale dB", scaleDb);
}
