#pragma once
// CStreamPacket: the 68-byte head of a sample packet that another program sends a measurement window
// in place of a command record (first word 0x239F46), followed by float32 samples at its data offset.
#include <cstddef>
#include <cstdint>

struct CStreamPacket {
    static constexpr int32_t kMagic = 0x239F46;
    static constexpr int kHeadBytes = 68;
    static constexpr int kSenderFrames = 1024;

    // The magic, every other word zeroed (the sender fills in rate, channels, frames, calibration and
    // fill; no byte of the head goes out unset).
    CStreamPacket();

    int32_t m_nMagic;
    int32_t m_nDataOffset;
    int32_t m_nReserved0;
    int32_t m_nReserved1;
    int32_t m_nRateMantissa;
    int32_t m_nRateExponent;
    int32_t m_nChannels;
    int32_t m_nFrames;
    int32_t m_nReserved[6];
    float m_fCalibration_dB;
    float m_fBufferFill;
    int32_t m_nReserved2;
};
static_assert(sizeof(CStreamPacket) == CStreamPacket::kHeadBytes, "the head travels between programs");

// Where the samples of a received packet lie: false unless the bytes hold the head, a data offset and a
// frame count of at least 0, and offset (rounded down to 4) + 4 x frames within the bytes.
bool LocateStreamSamples(const void* bytes, size_t count, size_t* sampleOffset, int* frames);
