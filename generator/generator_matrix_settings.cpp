#include "generator/generator_matrix_settings.h"

#include <algorithm>

#include "common/ini_reader.h"
#include "common/ini_writer.h"

IMPLEMENT_SERIAL(CGeneratorMatrix_settings, CObject, 1)

namespace {

const char kSection[] = "Output Channel Matrix";

CString ChannelSection(int c) {
    CString s;
    s.Format("%s CH#%i", kSection, c + 1);
    return s;
}

} // namespace

CGeneratorMatrix_settings::CGeneratorMatrix_settings() {
    SetDefaults();
}

CGeneratorMatrix_settings::~CGeneratorMatrix_settings() = default;

void CGeneratorMatrix_settings::SetDefaults() {
    m_channels = kMaxChannels;
    for (int c = 0; c < kMaxChannels; c++) {
        CGenerator_channel_settings& ch = m_channel[c];
        ch.ResetCalibration();
        ch.m_testGenerator = 0;
        ch.m_outputChannel = c;
        ch.m_active = 1;
        ch.m_name.Format("%i", c + 1);
    }
    SetFirstGenerators(5);
}

void CGeneratorMatrix_settings::ResetCalibration() {
    for (auto& ch : m_channel)
        ch.ResetCalibration();
}

void CGeneratorMatrix_settings::CopyFrom(const CGeneratorMatrix_settings& o) {
    m_channels = o.m_channels;
    for (int c = 0; c < kMaxChannels; c++)
        m_channel[c] = o.m_channel[c];
}

void CGeneratorMatrix_settings::SetFirstGenerators(int n) {
    for (auto& ch : m_channel) {
        ch.ClearGenerators();
        for (int g = 0; g < n; g++)
            ch.AddGeneratorA(g);
    }
}

void CGeneratorMatrix_settings::SetOneToOne() {
    for (int c = 0; c < kMaxChannels; c++) {
        m_channel[c].ClearGenerators();
        m_channel[c].AddGeneratorA(c % kGenerators);
    }
}

void CGeneratorMatrix_settings::SetStereo() {
    for (int c = 0; c < kMaxChannels; c++) {
        CGenerator_channel_settings& ch = m_channel[c];
        ch.ClearGenerators();
        const int g = (c / 2) % kGenerators;
        if (c % 2 == 0)
            ch.AddGeneratorA(g);
        else
            ch.AddGeneratorB(g);
    }
}

void CGeneratorMatrix_settings::writeIni(const CString& path) const {
    CIniWriter ini(path);
    const int count = std::clamp<int>(m_channels, 0, kMaxChannels);
    ini.WriteInt(kSection, "Channels", count);
    for (int c = 0; c < count; c++) {
        const CGenerator_channel_settings& ch = m_channel[c];
        const CString section = ChannelSection(c);
        const char* s = section.GetString();
        ini.WriteBool(s, "Active", ch.m_active);
        ini.WriteInt(s, "Output Channel", ch.m_outputChannel);
        ini.WriteBool(s, "Calibrated", ch.m_calibrated);
        ini.WriteDouble(s, "Scale dB", ch.m_scaleDB);
        ini.WriteDouble(s, "Scale", ch.m_scale);
        ini.WriteDouble(s, "Pre Scale", ch.m_preScale);
        ini.WriteDouble(s, "Pre Scale dB", ch.m_preScaleDB);
        ini.WriteDouble(s, "Calibration Factor", ch.m_calibrationFactor);
        ini.WriteDouble(s, "Calibration Reference", ch.m_calibrationReference);
        ini.WriteDouble(s, "Calibrated Target Value", ch.m_calibratedTargetValue);
        ini.WriteInt(s, "Calibration Type", ch.m_calibrationType);
        ini.WriteString(s, "Name", ch.m_name);
        ini.WriteBool(s, "Test Generator", ch.m_testGenerator);
        ini.WriteInt(s, "Generators A", ch.m_generatorsA);
        ini.WriteInt(s, "Generators B", ch.m_generatorsB);
        ini.WriteString(s, "Generator Config", ch.GetGeneratorConfig());
    }
}

void CGeneratorMatrix_settings::readIni(const CString& path) {
    CIniReader ini(path);
    m_channels = std::clamp(ini.ReadInt(kSection, "Channels", m_channels), 0, kMaxChannels);
    for (int c = 0; c < m_channels; c++) {
        CGenerator_channel_settings& ch = m_channel[c];
        const CString section = ChannelSection(c);
        const char* s = section.GetString();
        ch.m_active = ini.ReadBool(s, "Active", ch.m_active);
        ch.m_outputChannel = ini.ReadInt(s, "Output Channel", ch.m_outputChannel);
        ch.m_calibrated = ini.ReadBool(s, "Calibrated", ch.m_calibrated);
        ch.m_scaleDB = ini.ReadDouble(s, "Scale dB", ch.m_scaleDB);
        ch.m_scale = ini.ReadDouble(s, "Scale", ch.m_scale);
        ch.m_preScale = ini.ReadDouble(s, "Pre Scale", ch.m_preScale);
        ch.m_preScaleDB = ini.ReadDouble(s, "Pre Scale dB", ch.m_preScaleDB);
        ch.m_calibrationFactor = ini.ReadDouble(s, "Calibration Factor", ch.m_calibrationFactor);
        ch.m_calibrationReference = ini.ReadDouble(s, "Calibration Reference", ch.m_calibrationReference);
        ch.m_calibratedTargetValue = ini.ReadDouble(s, "Calibrated Target Value", ch.m_calibratedTargetValue);
        ch.m_calibrationType = ini.ReadInt(s, "Calibration Type", ch.m_calibrationType);
        ch.m_name = ini.ReadString(s, "Name", ch.m_name);
        ch.m_testGenerator = ini.ReadBool(s, "Test Generator", ch.m_testGenerator);
        // Read whole: a list of more than about 60 entries is longer than a plain string read gives.
        ch.SetGeneratorConfig(ini.ReadStringWhole(s, "Generator Config", ch.GetGeneratorConfig()));
    }
}
