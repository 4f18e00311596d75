#pragma once
// What the audio file reader knows of one file: its format and size (CAudioFileHeader) and the
// measurement chunks' scale factors and chain record (CAudioFileInfo).
#include <cstdint>

#include "audio/wave_format.h"
#include "platform/base/cstring.h"

struct CAudioFileHeader {
    int64_t m_frames = 0;
    double m_duration = 0.0;
    int32_t m_channels = 0; // 0 when no file could be opened
    int32_t m_formatTag = -1;
    double m_sampleRate = -1.0;
    uint32_t m_dataSize = 0;
    int32_t m_bitsPerSample = 0; // block align * 8 / channels
    int32_t m_blockAlign = 0;
    CString m_fileName;
    CTimeBin m_creationTime{};
    CTimeBin m_lastWriteTime{};
    int32_t m_mp3 = 0;
    int64_t m_fileSize = 0;
};

struct CAudioFileInfo : CAudioFileHeader {
    CAudioFileInfo();

    // Physical scale of channel i: (1/g with "scal") x (10^4.7 a[i] with "APx5") x (1/c[i] with
    // "scac"); channels beyond the tables count with factor 1.
    double getChannelScale(int channel) const;
    bool isFloat32() const { return m_bitsPerSample == 32 && m_formatTag == wave::kTagFloat; }
    bool hasScales() const { return m_scacPresent || m_scalPresent || m_apx5Present; }
    void resetScales();

    int32_t m_scacPresent = 0;
    int32_t m_scalPresent = 0;
    int32_t m_chaiPresent = 0;
    double m_channelFactor[wave::kMaxChannelFactors];
    double m_scale = 1.0;
    int32_t m_apx5Present = 0;
    double m_apx5Factor[wave::kMaxChannelFactors];
    WaveChainInfo m_chain;
};
