#include "settings/channel_settings_array.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"
#include "plot/styles/curve_label.h"
#include "plot/styles/named_colors.h"

namespace {
const char* const kMatrixSection = "Input Channel Matrix";
}

CString ChannelMatrixSection(int i) {
    CString s;
    s.Format("%s CH#%i", kMatrixSection, i + 1);
    return s;
}

Cchannel_settings_array::Cchannel_settings_array() : m_channels(new Cchannel_settings[kChannels]) {
    init();
}

int Cchannel_settings_array::loopCount() const {
    return count < 0 ? 0 : (count > kChannels ? kChannels : count);
}

void Cchannel_settings_array::init() {
    const int white = FindNearestColorIndex(0xFFFFFF);
    for (int i = 0; i < loopCount(); ++i) {
        Cchannel_settings& c = m_channels[i];
        c.active = 1;
        c.inputChannel = i;
        c.scaleDb = 0.0;
        c.preScale = 1.0;
        c.lineStyle.m_colorIndex = white;
        c.lineStyle.m_width = 2;
        c.lineStyle.m_penStyle = 0;
        c.lineStyle.m_marker = 0;
        c.lineStyle.m_label = GetCurveLabel(i, 0);
        c.dspOperation.setup(i);
    }
}

void Cchannel_settings_array::setActiveAll(int flag) {
    for (int i = 0; i < loopCount(); ++i)
        m_channels[i].active = flag;
}

void Cchannel_settings_array::setCalibrationAll(double scaleDb) {
    for (int i = 0; i < loopCount(); ++i)
        m_channels[i].scaleDb = scaleDb;
}

int Cchannel_settings_array::activeCount() const {
    int n = 0;
    for (int i = 0; i < loopCount(); ++i)
        if (m_channels[i].active == 1)
            ++n;
    return n;
}

void Cchannel_settings_array::activateFirst(int n) {
    for (int i = 0; i < loopCount(); ++i)
        m_channels[i].active = 0;
    if (n > kChannels)
        n = kChannels;
    for (int i = 0; i < n; ++i)
        m_channels[i].active = 1;
}

void Cchannel_settings_array::writeIni(const CString& path) const {
    ProfileWriteBatch batch; // one file write for the whole set
    CIniWriter(path).WriteInt(kMatrixSection, "Channels", count);
    for (int i = 0; i < loopCount(); ++i)
        m_channels[i].writeIni(path, ChannelMatrixSection(i));
}

void Cchannel_settings_array::writeScaleIni(const CString& path) const {
    ProfileWriteBatch batch;
    CIniWriter(path).WriteInt(kMatrixSection, "Channels", count);
    for (int i = 0; i < loopCount(); ++i)
        m_channels[i].writeScaleIni(path, ChannelMatrixSection(i));
}

void Cchannel_settings_array::readIni(const CString& path) {
    int n = CIniReader(path).ReadInt(kMatrixSection, "Channels", count);
    count = n < 0 ? 0 : (n > kChannels ? kChannels : n);
    for (int i = 0; i < count; ++i)
        m_channels[i].readIni(path, ChannelMatrixSection(i));
}
