#pragma once
// CSigGen_settings: every setting of one generator. Three forms: the 20936-byte record that one program
// sends another (ToBytes/FromBytes, little-endian at fixed offsets), the "*.sgs" stream (Serialize) and
// an INI section (writeIni/readIni).
#include <cstdint>

#include "dsp/iir_filter_settings.h"
#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CArchive;

class CSigGen_settings : public CObject {
    DECLARE_SERIAL(CSigGen_settings)
public:
    static constexpr int kRecordSize = 20936;
    static constexpr int kTextField = 8192; // both texts, terminator included
    static constexpr int32_t kStreamMark = 3402158;
    static constexpr int32_t kVersion = 4;
    static constexpr int kAttenuators = 7;
    // The attenuators' steps, in the order of their fields.
    static const int kAttenuatorDB[kAttenuators];

    CSigGen_settings();
    // A full copy, unlike CopyFrom.
    CSigGen_settings(const CSigGen_settings& o) = default;
    CSigGen_settings& operator=(const CSigGen_settings& o) = default;
    ~CSigGen_settings() override = default;

    // Every default, then the uniform noise generator reseeded with its fixed keys.
    void SetDefaults();
    // The fields a synthesizer takes over from a record; the others keep their values.
    void CopyFrom(const CSigGen_settings& o);
    // "Volume" := volume, balance centred, "Mute" 1, every attenuator off.
    void SetLevel(double volume);
    void SetBalanceDB(double dB);
    double GetBalanceDB() const;

    void writeIni(const CString& path, const CString& section) const;
    // Every key's default is the field's current value.
    void readIni(const CString& path, const CString& section);

    // The "*.sgs" stream. A wrong mark sets the version to 0 and a wrong version to what was read (with a
    // message); both end the load with nothing else changed. A stream that ends early or is malformed
    // leaves the record as it was and passes the archive exception on.
    void Serialize(CArchive& ar) override;

    // The record as sent between programs; offset 0 is written as 0.
    void ToBytes(unsigned char out[kRecordSize]) const;
    // False, with nothing changed, unless size is kRecordSize. The header word is ignored; a text is
    // taken up to its terminator or its field's end.
    bool FromBytes(const unsigned char* in, size_t size);

    // A text as it can be stored: at most kTextField - 1 bytes, not cut inside a character.
    static CString FitTextField(const CString& text);

    int32_t m_version = kVersion;
    int32_t m_flag = 0; // command word of a control message
    int32_t m_mode = 0;
    int32_t m_channels = 2;
    double m_frequency = 1000.0;
    int32_t m_delay = 0; // samples of channel 2 behind channel 1
    int32_t m_MLS_length = 1023;
    int32_t m_burstLength = 0;
    int32_t m_silenceLength = 0;
    double m_volume = 1.0;
    double m_balance = 0.0; // -1..1: positive attenuates channel 1, negative channel 2
    int32_t m_invertPhase = 0;
    int32_t m_mute = 0; // 0 silences the generator, 1 lets it sound
    int32_t m_sliderZoom = 0;
    double m_sliderMinFrequency = 10.0;
    double m_sliderMaxFrequency = 20000.0;
    double m_sliderMinBalance = -50.5;
    double m_sliderMaxBalance = 50.5;
    double m_sliderMinVolume = -100.1;
    double m_sliderMaxVolume = 0.0;
    int32_t m_attenuators[kAttenuators] = {0, 0, 1, 0, 0, 0, 0}; // 1, 2, 3, 5, 10, 20, 50 dB
    double m_sweepStart = 100.0;
    double m_sweepStop = 2000.0;
    double m_sweepTime = 100.0; // seconds
    int32_t m_sweepType = 0;    // 0 linear, 1 logarithmic
    int32_t m_chirpSize = 1024;
    int32_t m_chirpMode = 0; // 0 logarithmic sweep table, 1 flat-spectrum chirp
    int32_t m_chirpEnable = 0;
    int32_t m_samplerate = 44100;
    int32_t m_device = 0;
    int32_t m_deviceMode = 0;
    int32_t m_bitsPerSample = 16;
    int32_t m_highResolution = 0; // 1: 32-bit output samples
    double m_pulseWidth = 0.5;
    double m_burstOnTime = 1.0;
    double m_burstOffTime = 1.0;
    int32_t m_burstEnable = 0;
    int32_t m_burstStartZeroPhase = 1;
    double m_burstLevelOn = 1.0;
    double m_burstLevelOff = 0.0;
    int32_t m_burstUnitsOn = 2; // 0 samples, 1 ms, 2 s, 3 min, 4 hours, 5 days
    int32_t m_burstUnitsOff = 2;
    int32_t m_burstAMenable = 1;
    int32_t m_deviceASIO = 0;
    CString m_settingsFile; // "*.sgs" of the load and save commands
    CString m_wavefileName;
    double m_wavefileFadeIn = 0.0;
    double m_wavefileFadeOut = 0.0;
    double m_calibration = 0.0; // dB
    CIIRfilterSettings m_filter;
    int32_t m_distortionEnable = 0;
    double m_distortionParameter = 0.1;
    double m_crestTarget = 1.3;
    int32_t m_FMmode = 0;
    double m_FMshift = 1000.0;
    double m_DCoffset = 0.0;
    int32_t m_DSP_CH1only = 0;
    int32_t m_AMmode = 0;
    double m_AMcarrierFrequency = 1000.0;
    double m_AMmodulationIndex = 1.0;
    double m_burstInputOffset = 0.0;
};
