#include "generator/sig_gen_settings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/byte_order.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/saturating_cast.h"
#include "dsp/mersenne_twister.h"
#include "platform/framework/archive.h"
#include "platform/base/text_encoding.h"
#include "platform/system/message_box.h"

IMPLEMENT_SERIAL(CSigGen_settings, CObject, 1)

const int CSigGen_settings::kAttenuatorDB[kAttenuators] = {1, 2, 3, 5, 10, 20, 50};

namespace {

const char* const kAttenuatorKeys[CSigGen_settings::kAttenuators] = {
    "Attenuator 1dB",  "Attenuator 2dB",  "Attenuator 3dB", "Attenuator 5dB",
    "Attenuator 10dB", "Attenuator 20dB", "Attenuator 50dB"};

// Byte offsets of the record's fields.
enum Offset {
    kOffVersion = 4,
    kOffFlag = 8,
    kOffMode = 12,
    kOffChannels = 16,
    kOffFrequency = 24,
    kOffDelay = 32,
    kOffMLSLength = 36,
    kOffBurstLength = 40,
    kOffSilenceLength = 44,
    kOffVolume = 48,
    kOffBalance = 56,
    kOffInvertPhase = 64,
    kOffMute = 68,
    kOffSliderZoom = 72,
    kOffSliderMinFrequency = 80,
    kOffSliderMaxFrequency = 88,
    kOffSliderMinBalance = 96,
    kOffSliderMaxBalance = 104,
    kOffSliderMinVolume = 112,
    kOffSliderMaxVolume = 120,
    kOffAttenuators = 128, // seven int32
    kOffSweepStart = 160,
    kOffSweepStop = 168,
    kOffSweepTime = 176,
    kOffSweepType = 184,
    kOffChirpSize = 188,
    kOffChirpMode = 192,
    kOffChirpEnable = 196,
    kOffSamplerate = 200,
    kOffDevice = 204,
    kOffDeviceMode = 208,
    kOffBitsPerSample = 212,
    kOffHighResolution = 216,
    kOffPulseWidth = 224,
    kOffBurstOnTime = 232,
    kOffBurstOffTime = 240,
    kOffBurstEnable = 248,
    kOffBurstStartZeroPhase = 252,
    kOffBurstLevelOn = 256,
    kOffBurstLevelOff = 264,
    kOffBurstUnitsOn = 272,
    kOffBurstUnitsOff = 276,
    kOffBurstAMenable = 280,
    kOffDeviceASIO = 284,
    kOffSettingsFile = 288,
    kOffWavefileName = 8480,
    kOffWavefileFadeIn = 16672,
    kOffWavefileFadeOut = 16680,
    kOffCalibration = 16688,
    kOffFilter = 16696,
    kOffDistortionEnable = 16760,
    kOffDistortionParameter = 16768,
    kOffCrestTarget = 16776,
    kOffFMmode = 16784,
    kOffFMshift = 16792,
    kOffDCoffset = 16800,
    kOffDSPCH1only = 16808,
    kOffAMmode = 20904,
    kOffAMcarrierFrequency = 20912,
    kOffAMmodulationIndex = 20920,
    kOffBurstInputOffset = 20928,
};

// Cuts a UTF-8 text to at most max bytes, never inside a character.
std::string CutUtf8(const std::string& s, size_t max) {
    if (s.size() <= max)
        return s;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

void PutText(unsigned char* field, const CString& text) {
    const CString fitted = CSigGen_settings::FitTextField(text);
    std::memcpy(field, fitted.GetString(), static_cast<size_t>(fitted.GetLength()));
}

CString GetText(const unsigned char* field) {
    size_t n = 0;
    while (n < CSigGen_settings::kTextField - 1 && field[n] != 0)
        ++n;
    const std::string raw(reinterpret_cast<const char*>(field), n);
    return CString(CutUtf8(LegacyTextToUtf8(raw), CSigGen_settings::kTextField - 1).c_str());
}

// The stored wave-file name of a stream: n bytes, of which the field keeps what fits.
CString ReadStreamName(CArchive& ar) {
    int32_t n = 0;
    ar >> n;
    if (n < 0)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(n), 1);
    const int32_t kept = n < CSigGen_settings::kTextField - 1 ? n : CSigGen_settings::kTextField - 1;
    std::string raw(static_cast<size_t>(kept), '\0');
    if (kept > 0)
        ar.EnsureRead(&raw[0], static_cast<UINT>(kept));
    char skip[512];
    for (int32_t left = n - kept; left > 0;) {
        const int32_t step =
            left < static_cast<int32_t>(sizeof skip) ? left : static_cast<int32_t>(sizeof skip);
        ar.EnsureRead(skip, static_cast<UINT>(step));
        left -= step;
    }
    return CString(CutUtf8(LegacyTextToUtf8(raw), CSigGen_settings::kTextField - 1).c_str());
}

} // namespace

CSigGen_settings::CSigGen_settings() {
    m_filter.SetDefaults();
    SetDefaults();
}

CString CSigGen_settings::FitTextField(const CString& text) {
    const std::string s(text.GetString(), static_cast<size_t>(text.GetLength()));
    return CString(CutUtf8(s, kTextField - 1).c_str());
}

void CSigGen_settings::SetDefaults() {
    m_version = kVersion;
    m_flag = 0;
    m_mode = 0;
    m_channels = 2;
    m_frequency = 1000.0;
    m_delay = 0;
    m_MLS_length = 1023;
    m_burstLength = 0;
    m_silenceLength = 0;
    m_volume = 1.0;
    m_balance = 0.0;
    m_invertPhase = 0;
    m_mute = 0;
    m_sliderZoom = 0;
    m_sliderMinFrequency = 10.0;
    m_sliderMaxFrequency = 20000.0;
    m_sliderMinBalance = -50.5;
    m_sliderMaxBalance = 50.5;
    m_sliderMinVolume = -100.1;
    m_sliderMaxVolume = 0.0;
    for (int i = 0; i < kAttenuators; ++i)
        m_attenuators[i] = kAttenuatorDB[i] == 3 ? 1 : 0;
    m_sweepStart = 100.0;
    m_sweepStop = 2000.0;
    m_sweepTime = 100.0;
    m_sweepType = 0;
    m_chirpSize = 1024;
    m_chirpMode = 0;
    m_chirpEnable = 0;
    m_samplerate = 44100;
    m_device = 0;
    m_deviceMode = 0;
    m_bitsPerSample = 16;
    m_highResolution = 0;
    m_pulseWidth = 0.5;
    m_burstOnTime = 1.0;
    m_burstOffTime = 1.0;
    m_burstEnable = 0;
    m_burstStartZeroPhase = 1;
    m_burstLevelOn = 1.0;
    m_burstLevelOff = 0.0;
    m_burstUnitsOn = 2;
    m_burstUnitsOff = 2;
    m_burstAMenable = 1;
    m_deviceASIO = 0;
    m_settingsFile.Empty();
    m_wavefileName.Empty();
    m_wavefileFadeIn = 0.0;
    m_wavefileFadeOut = 0.0;
    m_calibration = 0.0;
    // The filter's "Stopband Attenuation" keeps its own value.
    m_filter.m_enable = 0;
    m_filter.m_frequencyHigh = 2000.0;
    m_filter.m_frequencyLow = 0.0;
    m_filter.m_order = 2;
    m_filter.m_stopband = 0;
    m_filter.m_prototype = 1;
    m_filter.m_passbandRipple = 0.5;
    m_filter.m_cascade = 0;
    m_distortionEnable = 0;
    m_distortionParameter = 0.1;
    m_crestTarget = 1.3;
    m_FMmode = 0;
    m_FMshift = 1000.0;
    m_DCoffset = 0.0;
    m_DSP_CH1only = 0;
    m_AMmode = 0;
    m_AMcarrierFrequency = 1000.0;
    m_AMmodulationIndex = 1.0;
    m_burstInputOffset = 0.0;

    // Every default record restarts the white noise at the same point.
    const uint32_t keys[4] = {0x123, 0x234, 0x345, 0x456};
    MTSeedByArray(keys, 4);
}

void CSigGen_settings::CopyFrom(const CSigGen_settings& o) {
    m_version = o.m_version;
    m_flag = o.m_flag;
    m_mode = o.m_mode;
    m_channels = o.m_channels;
    m_frequency = o.m_frequency;
    m_delay = o.m_delay;
    m_MLS_length = o.m_MLS_length;
    m_burstLength = o.m_burstLength;
    m_silenceLength = o.m_silenceLength;
    m_volume = o.m_volume;
    m_balance = o.m_balance;
    m_invertPhase = o.m_invertPhase;
    m_mute = o.m_mute;
    m_sliderZoom = o.m_sliderZoom;
    m_sliderMinFrequency = o.m_sliderMinFrequency;
    m_sliderMaxFrequency = o.m_sliderMaxFrequency;
    m_sliderMinBalance = o.m_sliderMinBalance;
    m_sliderMaxBalance = o.m_sliderMaxBalance;
    m_sliderMinVolume = o.m_sliderMinVolume;
    m_sliderMaxVolume = o.m_sliderMaxVolume;
    for (int i = 0; i < kAttenuators; ++i)
        m_attenuators[i] = o.m_attenuators[i];
    m_sweepStart = o.m_sweepStart;
    m_sweepStop = o.m_sweepStop;
    m_sweepTime = o.m_sweepTime;
    m_sweepType = o.m_sweepType;
    m_chirpSize = o.m_chirpSize;
    m_chirpMode = o.m_chirpMode;
    m_chirpEnable = o.m_chirpEnable;
    m_samplerate = o.m_samplerate;
    m_device = o.m_device;
    m_deviceMode = o.m_deviceMode;
    m_bitsPerSample = o.m_bitsPerSample;
    m_highResolution = o.m_highResolution;
    m_pulseWidth = o.m_pulseWidth;
    m_burstOnTime = o.m_burstOnTime;
    m_burstOffTime = o.m_burstOffTime;
    m_burstEnable = o.m_burstEnable;
    m_burstStartZeroPhase = o.m_burstStartZeroPhase;
    m_deviceASIO = o.m_deviceASIO;
    m_settingsFile = o.m_settingsFile;
    m_wavefileName = o.m_wavefileName;
    m_wavefileFadeIn = o.m_wavefileFadeIn;
    m_wavefileFadeOut = o.m_wavefileFadeOut;
    m_calibration = o.m_calibration;
    m_filter = o.m_filter;
    m_DSP_CH1only = o.m_DSP_CH1only;
}

void CSigGen_settings::SetLevel(double volume) {
    m_volume = volume;
    m_balance = 0.0;
    m_mute = 1;
    for (int32_t& a : m_attenuators)
        a = 0;
}

void CSigGen_settings::SetBalanceDB(double dB) {
    const double magnitude = 1.0 - std::pow(10.0, -std::fabs(dB) / 20.0);
    m_balance = dB < 0.0 ? -magnitude : magnitude;
}

double CSigGen_settings::GetBalanceDB() const {
    const double b = m_balance;
    if (b >= 0.0)
        return 1.0 - b <= 0.0 ? 200.0 : -20.0 * std::log10(1.0 - b);
    return 1.0 + b <= 0.0 ? -200.0 : 20.0 * std::log10(1.0 + b);
}

void CSigGen_settings::writeIni(const CString& path, const CString& section) const {
    CIniWriter ini(path);
    const char* s = section.GetString();
    ini.WriteInt(s, "Flag (read only)", m_flag);
    ini.WriteInt(s, "Mode", m_mode);
    ini.WriteInt(s, "Channels", m_channels);
    ini.WriteInt(s, "Delay", m_delay);
    ini.WriteInt(s, "Burst length", m_burstLength);
    ini.WriteInt(s, "Silence length", m_silenceLength);
    ini.WriteDouble(s, "Slider min frequency", m_sliderMinFrequency);
    ini.WriteDouble(s, "Slider max frequency", m_sliderMaxFrequency);
    ini.WriteDouble(s, "Slider min volume", m_sliderMinVolume);
    ini.WriteDouble(s, "Slider max volume", m_sliderMaxVolume);
    ini.WriteDouble(s, "Slider min balance", m_sliderMinBalance);
    ini.WriteDouble(s, "Slider max balance", m_sliderMaxBalance);
    ini.WriteDouble(s, "Sweep frequency start", m_sweepStart);
    ini.WriteDouble(s, "Sweep frequency stop", m_sweepStop);
    ini.WriteDouble(s, "Sweep time", m_sweepTime);
    ini.WriteInt(s, "Sweep type", m_sweepType);
    ini.WriteInt(s, "Chirp size", m_chirpSize);
    ini.WriteInt(s, "Chirp mode", m_chirpMode);
    ini.WriteInt(s, "Chirp enable", m_chirpEnable);
    ini.WriteInt(s, "Device", m_device);
    ini.WriteInt(s, "Device ASIO", m_deviceASIO);
    ini.WriteInt(s, "Device mode", m_deviceMode);
    ini.WriteDouble(s, "Samplerate", m_samplerate);
    ini.WriteString(s, "Wavefile name", m_wavefileName);
    ini.WriteDouble(s, "Wavefile fade in", m_wavefileFadeIn);
    ini.WriteDouble(s, "Wavefile fade out", m_wavefileFadeOut);
    ini.WriteInt(s, "Bits per sample", m_bitsPerSample);
    ini.WriteInt(s, "High resolution mode", m_highResolution);
    ini.WriteDouble(s, "Pulse widths", m_pulseWidth);
    ini.WriteDouble(s, "Burst on time", m_burstOnTime);
    ini.WriteDouble(s, "Burst off time", m_burstOffTime);
    ini.WriteInt(s, "Burst enable", m_burstEnable);
    ini.WriteInt(s, "Burst start zero phase", m_burstStartZeroPhase);
    ini.WriteDouble(s, "Burst level on", m_burstLevelOn);
    ini.WriteDouble(s, "Burst level off", m_burstLevelOff);
    ini.WriteInt(s, "Burst units on", m_burstUnitsOn);
    ini.WriteInt(s, "Burst units off", m_burstUnitsOff);
    ini.WriteInt(s, "Burst AM enable", m_burstAMenable);
    ini.WriteDouble(s, "Burst input offset", m_burstInputOffset);
    ini.WriteDouble(s, "Frequency", m_frequency);
    ini.WriteInt(s, "MLS length", m_MLS_length);
    ini.WriteDouble(s, "Volume", m_volume);
    ini.WriteDouble(s, "Balance", m_balance);
    ini.WriteDouble(s, "Calibration", m_calibration);
    ini.WriteDouble(s, "DC offset", m_DCoffset);
    ini.WriteInt(s, "Mute", m_mute);
    ini.WriteInt(s, "Invert Phase", m_invertPhase);
    for (int i = 0; i < kAttenuators; ++i)
        ini.WriteInt(s, kAttenuatorKeys[i], m_attenuators[i]);
    ini.WriteInt(s, "Distortion enable", m_distortionEnable);
    ini.WriteDouble(s, "Distortion parameter", m_distortionParameter);
    ini.WriteDouble(s, "Crest target", m_crestTarget);
    ini.WriteInt(s, "FM mode", m_FMmode);
    ini.WriteDouble(s, "FM shift", m_FMshift);
    ini.WriteInt(s, "AM mode", m_AMmode);
    ini.WriteDouble(s, "AM carrier frequency", m_AMcarrierFrequency);
    ini.WriteDouble(s, "AM modulatation index", m_AMmodulationIndex);
    ini.WriteInt(s, "DSP CH1 only", m_DSP_CH1only);
    m_filter.WriteIni(ini, (section + ".Filter Designer").GetString());
}

void CSigGen_settings::readIni(const CString& path, const CString& section) {
    const CIniReader ini(path);
    const char* s = section.GetString();
    m_mode = ini.ReadInt(s, "Mode", m_mode);
    m_channels = ini.ReadInt(s, "Channels", m_channels);
    m_delay = ini.ReadInt(s, "Delay", m_delay);
    m_burstLength = ini.ReadInt(s, "Burst length", m_burstLength);
    m_silenceLength = ini.ReadInt(s, "Silence length", m_silenceLength);
    m_sliderMinFrequency = ini.ReadDouble(s, "Slider min frequency", m_sliderMinFrequency);
    m_sliderMaxFrequency = ini.ReadDouble(s, "Slider max frequency", m_sliderMaxFrequency);
    m_sliderMinVolume = ini.ReadDouble(s, "Slider min volume", m_sliderMinVolume);
    m_sliderMaxVolume = ini.ReadDouble(s, "Slider max volume", m_sliderMaxVolume);
    m_sliderMinBalance = ini.ReadDouble(s, "Slider min balance", m_sliderMinBalance);
    m_sliderMaxBalance = ini.ReadDouble(s, "Slider max balance", m_sliderMaxBalance);
    m_sweepStart = ini.ReadDouble(s, "Sweep frequency start", m_sweepStart);
    m_sweepStop = ini.ReadDouble(s, "Sweep frequency stop", m_sweepStop);
    m_sweepTime = ini.ReadDouble(s, "Sweep time", m_sweepTime);
    m_sweepType = ini.ReadInt(s, "Sweep type", m_sweepType);
    m_chirpSize = ini.ReadInt(s, "Chirp size", m_chirpSize);
    m_chirpMode = ini.ReadInt(s, "Chirp mode", m_chirpMode);
    m_chirpEnable = ini.ReadInt(s, "Chirp enable", m_chirpEnable);
    m_device = ini.ReadInt(s, "Device", m_device);
    m_deviceASIO = ini.ReadInt(s, "Device ASIO", m_deviceASIO);
    m_deviceMode = ini.ReadInt(s, "Device mode", m_deviceMode);
    m_samplerate = SaturateInt32(ini.ReadDouble(s, "Samplerate", m_samplerate));
    m_wavefileName = FitTextField(ini.ReadString(s, "Wavefile name", m_wavefileName));
    m_wavefileFadeIn = ini.ReadDouble(s, "Wavefile fade in", m_wavefileFadeIn);
    m_wavefileFadeOut = ini.ReadDouble(s, "Wavefile fade out", m_wavefileFadeOut);
    m_bitsPerSample = ini.ReadInt(s, "Bits per sample", m_bitsPerSample);
    m_highResolution = ini.ReadInt(s, "High resolution mode", m_highResolution);
    m_pulseWidth = ini.ReadDouble(s, "Pulse widths", m_pulseWidth);
    m_burstOnTime = ini.ReadDouble(s, "Burst on time", m_burstOnTime);
    m_burstOffTime = ini.ReadDouble(s, "Burst off time", m_burstOffTime);
    m_burstEnable = ini.ReadInt(s, "Burst enable", m_burstEnable);
    m_burstStartZeroPhase = ini.ReadInt(s, "Burst start zero phase", m_burstStartZeroPhase);
    m_burstLevelOn = ini.ReadDouble(s, "Burst level on", m_burstLevelOn);
    m_burstLevelOff = ini.ReadDouble(s, "Burst level off", m_burstLevelOff);
    m_burstUnitsOn = ini.ReadInt(s, "Burst units on", m_burstUnitsOn);
    m_burstUnitsOff = ini.ReadInt(s, "Burst units off", m_burstUnitsOff);
    m_burstInputOffset = ini.ReadDouble(s, "Burst input offset", m_burstInputOffset);
    m_burstAMenable = ini.ReadInt(s, "Burst AM enable", m_burstAMenable);
    m_frequency = ini.ReadDouble(s, "Frequency", m_frequency);
    m_MLS_length = ini.ReadInt(s, "MLS length", m_MLS_length);
    m_volume = ini.ReadDouble(s, "Volume", m_volume);
    m_balance = ini.ReadDouble(s, "Balance", m_balance);
    m_calibration = ini.ReadDouble(s, "Calibration", m_calibration);
    m_DCoffset = ini.ReadDouble(s, "DC offset", m_DCoffset);
    m_mute = ini.ReadInt(s, "Mute", m_mute);
    m_invertPhase = ini.ReadInt(s, "Invert Phase", m_invertPhase);
    for (int i = 0; i < kAttenuators; ++i)
        m_attenuators[i] = ini.ReadInt(s, kAttenuatorKeys[i], m_attenuators[i]);
    m_distortionEnable = ini.ReadInt(s, "Distortion enable", m_distortionEnable);
    m_distortionParameter = ini.ReadDouble(s, "Distortion parameter", m_distortionParameter);
    m_crestTarget = ini.ReadDouble(s, "Crest target", m_crestTarget);
    m_FMmode = ini.ReadInt(s, "FM mode", m_FMmode);
    m_FMshift = ini.ReadDouble(s, "FM shift", m_FMshift);
    m_AMmode = ini.ReadInt(s, "AM mode", m_AMmode);
    m_AMcarrierFrequency = ini.ReadDouble(s, "AM carrier frequency", m_AMcarrierFrequency);
    m_AMmodulationIndex = ini.ReadDouble(s, "AM modulatation index", m_AMmodulationIndex);
    m_DSP_CH1only = ini.ReadInt(s, "DSP CH1 only", m_DSP_CH1only);
    m_filter.ReadIni(ini, (section + ".Filter Designer").GetString());
}

void CSigGen_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The stream is always written in the version it is read in: a record that was refused (its
        // version field tells why) still stores a stream that loads.
        ar << kStreamMark << kVersion;
        ar << m_device << m_deviceMode << m_channels << m_samplerate;
        ar << m_frequency << m_mode << m_mute << m_balance << m_delay << m_MLS_length;
        ar << static_cast<int32_t>(0);
        for (int32_t a : m_attenuators)
            ar << a;
        ar << m_volume << m_pulseWidth << m_invertPhase << m_sliderMinFrequency << m_sliderMaxFrequency
           << m_sliderZoom;
        ar << m_sweepStart << m_sweepStop << m_sweepTime << m_sweepType << m_chirpSize << m_chirpMode
           << m_chirpEnable;
        ar << m_highResolution << m_bitsPerSample;
        ar << m_burstOnTime << m_burstOffTime << m_burstEnable << m_burstStartZeroPhase << m_burstLevelOn
           << m_burstLevelOff << m_burstUnitsOn << m_burstUnitsOff << m_burstAMenable << m_deviceASIO;
        const CString name = FitTextField(m_wavefileName);
        ar << static_cast<int32_t>(name.GetLength());
        ar.Write(name.GetString(), static_cast<UINT>(name.GetLength()));
        ar << m_wavefileFadeIn << m_wavefileFadeOut << m_calibration;
        unsigned char block[CIIRfilterSettings::kRecordSize];
        m_filter.ToBytes(block);
        ar << static_cast<int32_t>(CIIRfilterSettings::kRecordSize);
        ar.Write(block, CIIRfilterSettings::kRecordSize);
        ar << m_DSP_CH1only;
        return;
    }

    int32_t mark = 0;
    ar >> mark;
    if (mark != kStreamMark) {
        m_version = 0;
        return;
    }
    int32_t version = 0;
    ar >> version;
    if (version != kVersion) {
        m_version = version;
        AfxMessageBox(
            "This generator setting file (*.sgs) is not supported. Please delete all old *.sgs files", MB_OK);
        return;
    }
    // Read into a copy so that a stream that ends early changes nothing.
    CSigGen_settings t(*this);
    t.m_version = version;
    ar >> t.m_device >> t.m_deviceMode >> t.m_channels >> t.m_samplerate;
    ar >> t.m_frequency >> t.m_mode >> t.m_mute >> t.m_balance >> t.m_delay >> t.m_MLS_length;
    int32_t placeholder = 0;
    ar >> placeholder;
    for (int32_t& a : t.m_attenuators)
        ar >> a;
    ar >> t.m_volume >> t.m_pulseWidth >> t.m_invertPhase >> t.m_sliderMinFrequency >>
        t.m_sliderMaxFrequency >> t.m_sliderZoom;
    ar >> t.m_sweepStart >> t.m_sweepStop >> t.m_sweepTime >> t.m_sweepType >> t.m_chirpSize >>
        t.m_chirpMode >> t.m_chirpEnable;
    ar >> t.m_highResolution >> t.m_bitsPerSample;
    ar >> t.m_burstOnTime >> t.m_burstOffTime >> t.m_burstEnable >> t.m_burstStartZeroPhase >>
        t.m_burstLevelOn >> t.m_burstLevelOff >> t.m_burstUnitsOn >> t.m_burstUnitsOff >> t.m_burstAMenable >>
        t.m_deviceASIO;
    t.m_wavefileName = ReadStreamName(ar);
    ar >> t.m_wavefileFadeIn >> t.m_wavefileFadeOut >> t.m_calibration;
    int32_t blockSize = 0;
    ar >> blockSize;
    if (blockSize == CIIRfilterSettings::kRecordSize) {
        unsigned char block[CIIRfilterSettings::kRecordSize];
        ar.EnsureRead(block, CIIRfilterSettings::kRecordSize);
        t.m_filter.FromBytes(block);
        ar >> t.m_DSP_CH1only;
    }
    *this = t;
}

void CSigGen_settings::ToBytes(unsigned char out[kRecordSize]) const {
    std::memset(out, 0, kRecordSize);
    unsigned char* p = out;
    PutLEInt32(p + kOffVersion, m_version);
    PutLEInt32(p + kOffFlag, m_flag);
    PutLEInt32(p + kOffMode, m_mode);
    PutLEInt32(p + kOffChannels, m_channels);
    PutLEDouble(p + kOffFrequency, m_frequency);
    PutLEInt32(p + kOffDelay, m_delay);
    PutLEInt32(p + kOffMLSLength, m_MLS_length);
    PutLEInt32(p + kOffBurstLength, m_burstLength);
    PutLEInt32(p + kOffSilenceLength, m_silenceLength);
    PutLEDouble(p + kOffVolume, m_volume);
    PutLEDouble(p + kOffBalance, m_balance);
    PutLEInt32(p + kOffInvertPhase, m_invertPhase);
    PutLEInt32(p + kOffMute, m_mute);
    PutLEInt32(p + kOffSliderZoom, m_sliderZoom);
    PutLEDouble(p + kOffSliderMinFrequency, m_sliderMinFrequency);
    PutLEDouble(p + kOffSliderMaxFrequency, m_sliderMaxFrequency);
    PutLEDouble(p + kOffSliderMinBalance, m_sliderMinBalance);
    PutLEDouble(p + kOffSliderMaxBalance, m_sliderMaxBalance);
    PutLEDouble(p + kOffSliderMinVolume, m_sliderMinVolume);
    PutLEDouble(p + kOffSliderMaxVolume, m_sliderMaxVolume);
    for (int i = 0; i < kAttenuators; ++i)
        PutLEInt32(p + kOffAttenuators + 4 * i, m_attenuators[i]);
    PutLEDouble(p + kOffSweepStart, m_sweepStart);
    PutLEDouble(p + kOffSweepStop, m_sweepStop);
    PutLEDouble(p + kOffSweepTime, m_sweepTime);
    PutLEInt32(p + kOffSweepType, m_sweepType);
    PutLEInt32(p + kOffChirpSize, m_chirpSize);
    PutLEInt32(p + kOffChirpMode, m_chirpMode);
    PutLEInt32(p + kOffChirpEnable, m_chirpEnable);
    PutLEInt32(p + kOffSamplerate, m_samplerate);
    PutLEInt32(p + kOffDevice, m_device);
    PutLEInt32(p + kOffDeviceMode, m_deviceMode);
    PutLEInt32(p + kOffBitsPerSample, m_bitsPerSample);
    PutLEInt32(p + kOffHighResolution, m_highResolution);
    PutLEDouble(p + kOffPulseWidth, m_pulseWidth);
    PutLEDouble(p + kOffBurstOnTime, m_burstOnTime);
    PutLEDouble(p + kOffBurstOffTime, m_burstOffTime);
    PutLEInt32(p + kOffBurstEnable, m_burstEnable);
    PutLEInt32(p + kOffBurstStartZeroPhase, m_burstStartZeroPhase);
    PutLEDouble(p + kOffBurstLevelOn, m_burstLevelOn);
    PutLEDouble(p + kOffBurstLevelOff, m_burstLevelOff);
    PutLEInt32(p + kOffBurstUnitsOn, m_burstUnitsOn);
    PutLEInt32(p + kOffBurstUnitsOff, m_burstUnitsOff);
    PutLEInt32(p + kOffBurstAMenable, m_burstAMenable);
    PutLEInt32(p + kOffDeviceASIO, m_deviceASIO);
    PutText(p + kOffSettingsFile, m_settingsFile);
    PutText(p + kOffWavefileName, m_wavefileName);
    PutLEDouble(p + kOffWavefileFadeIn, m_wavefileFadeIn);
    PutLEDouble(p + kOffWavefileFadeOut, m_wavefileFadeOut);
    PutLEDouble(p + kOffCalibration, m_calibration);
    m_filter.ToBytes(p + kOffFilter);
    PutLEInt32(p + kOffDistortionEnable, m_distortionEnable);
    PutLEDouble(p + kOffDistortionParameter, m_distortionParameter);
    PutLEDouble(p + kOffCrestTarget, m_crestTarget);
    PutLEInt32(p + kOffFMmode, m_FMmode);
    PutLEDouble(p + kOffFMshift, m_FMshift);
    PutLEDouble(p + kOffDCoffset, m_DCoffset);
    PutLEInt32(p + kOffDSPCH1only, m_DSP_CH1only);
    PutLEInt32(p + kOffAMmode, m_AMmode);
    PutLEDouble(p + kOffAMcarrierFrequency, m_AMcarrierFrequency);
    PutLEDouble(p + kOffAMmodulationIndex, m_AMmodulationIndex);
    PutLEDouble(p + kOffBurstInputOffset, m_burstInputOffset);
}

bool CSigGen_settings::FromBytes(const unsigned char* in, size_t size) {
    if (!in || size != static_cast<size_t>(kRecordSize))
        return false;
    const unsigned char* p = in;
    m_version = GetLEInt32(p + kOffVersion);
    m_flag = GetLEInt32(p + kOffFlag);
    m_mode = GetLEInt32(p + kOffMode);
    m_channels = GetLEInt32(p + kOffChannels);
    m_frequency = GetLEDouble(p + kOffFrequency);
    m_delay = GetLEInt32(p + kOffDelay);
    m_MLS_length = GetLEInt32(p + kOffMLSLength);
    m_burstLength = GetLEInt32(p + kOffBurstLength);
    m_silenceLength = GetLEInt32(p + kOffSilenceLength);
    m_volume = GetLEDouble(p + kOffVolume);
    m_balance = GetLEDouble(p + kOffBalance);
    m_invertPhase = GetLEInt32(p + kOffInvertPhase);
    m_mute = GetLEInt32(p + kOffMute);
    m_sliderZoom = GetLEInt32(p + kOffSliderZoom);
    m_sliderMinFrequency = GetLEDouble(p + kOffSliderMinFrequency);
    m_sliderMaxFrequency = GetLEDouble(p + kOffSliderMaxFrequency);
    m_sliderMinBalance = GetLEDouble(p + kOffSliderMinBalance);
    m_sliderMaxBalance = GetLEDouble(p + kOffSliderMaxBalance);
    m_sliderMinVolume = GetLEDouble(p + kOffSliderMinVolume);
    m_sliderMaxVolume = GetLEDouble(p + kOffSliderMaxVolume);
    for (int i = 0; i < kAttenuators; ++i)
        m_attenuators[i] = GetLEInt32(p + kOffAttenuators + 4 * i);
    m_sweepStart = GetLEDouble(p + kOffSweepStart);
    m_sweepStop = GetLEDouble(p + kOffSweepStop);
    m_sweepTime = GetLEDouble(p + kOffSweepTime);
    m_sweepType = GetLEInt32(p + kOffSweepType);
    m_chirpSize = GetLEInt32(p + kOffChirpSize);
    m_chirpMode = GetLEInt32(p + kOffChirpMode);
    m_chirpEnable = GetLEInt32(p + kOffChirpEnable);
    m_samplerate = GetLEInt32(p + kOffSamplerate);
    m_device = GetLEInt32(p + kOffDevice);
    m_deviceMode = GetLEInt32(p + kOffDeviceMode);
    m_bitsPerSample = GetLEInt32(p + kOffBitsPerSample);
    m_highResolution = GetLEInt32(p + kOffHighResolution);
    m_pulseWidth = GetLEDouble(p + kOffPulseWidth);
    m_burstOnTime = GetLEDouble(p + kOffBurstOnTime);
    m_burstOffTime = GetLEDouble(p + kOffBurstOffTime);
    m_burstEnable = GetLEInt32(p + kOffBurstEnable);
    m_burstStartZeroPhase = GetLEInt32(p + kOffBurstStartZeroPhase);
    m_burstLevelOn = GetLEDouble(p + kOffBurstLevelOn);
    m_burstLevelOff = GetLEDouble(p + kOffBurstLevelOff);
    m_burstUnitsOn = GetLEInt32(p + kOffBurstUnitsOn);
    m_burstUnitsOff = GetLEInt32(p + kOffBurstUnitsOff);
    m_burstAMenable = GetLEInt32(p + kOffBurstAMenable);
    m_deviceASIO = GetLEInt32(p + kOffDeviceASIO);
    m_settingsFile = GetText(p + kOffSettingsFile);
    m_wavefileName = GetText(p + kOffWavefileName);
    m_wavefileFadeIn = GetLEDouble(p + kOffWavefileFadeIn);
    m_wavefileFadeOut = GetLEDouble(p + kOffWavefileFadeOut);
    m_calibration = GetLEDouble(p + kOffCalibration);
    m_filter.FromBytes(p + kOffFilter);
    m_distortionEnable = GetLEInt32(p + kOffDistortionEnable);
    m_distortionParameter = GetLEDouble(p + kOffDistortionParameter);
    m_crestTarget = GetLEDouble(p + kOffCrestTarget);
    m_FMmode = GetLEInt32(p + kOffFMmode);
    m_FMshift = GetLEDouble(p + kOffFMshift);
    m_DCoffset = GetLEDouble(p + kOffDCoffset);
    m_DSP_CH1only = GetLEInt32(p + kOffDSPCH1only);
    m_AMmode = GetLEInt32(p + kOffAMmode);
    m_AMcarrierFrequency = GetLEDouble(p + kOffAMcarrierFrequency);
    m_AMmodulationIndex = GetLEDouble(p + kOffAMmodulationIndex);
    m_burstInputOffset = GetLEDouble(p + kOffBurstInputOffset);
    return true;
}
