#pragma once
// The stream format of the audio pipe: ten 32-bit words (40 bytes), of which the sample rate as
// mantissa and decimal exponent, the channels and the block length in frames mean something.
#include <cstdint>

class CPipeStreamFormat {
public:
    static constexpr int kBytes = 40;

    // mantissa x 10^exponent Hz.
    double getSampleRate() const;
    // Written as the integer rate with exponent 0.
    void setSampleRate(int rate);

    void write(void* destination) const;
    static CPipeStreamFormat read(const void* source);

    int32_t m_nReserved0 = 0;
    int32_t m_nReserved1 = 0;
    int32_t m_nRateMantissa = 0;
    int32_t m_nRateExponent = 0;
    int32_t m_nReserved4 = 0;
    int32_t m_nReserved5 = 0;
    int32_t m_nChannels = 0;
    int32_t m_nReserved7 = 0;
    int32_t m_nReserved8 = 0;
    int32_t m_nBlockFrames = 0; // frames the client asks for with each stream request
};
