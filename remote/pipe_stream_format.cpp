#include "remote/pipe_stream_format.h"

#include <cmath>

#include "remote/wire_words.h"

double CPipeStreamFormat::getSampleRate() const {
    return m_nRateMantissa * std::pow(10.0, m_nRateExponent);
}

void CPipeStreamFormat::setSampleRate(int rate) {
    m_nRateMantissa = rate;
    m_nRateExponent = 0;
}

void CPipeStreamFormat::write(void* destination) const {
    const int32_t words[10] = {m_nReserved0, m_nReserved1, m_nRateMantissa, m_nRateExponent, m_nReserved4,
                               m_nReserved5, m_nChannels,  m_nReserved7,    m_nReserved8,    m_nBlockFrames};
    for (int i = 0; i < 10; ++i)
        PutWireInt(destination, 4 * i, words[i]);
}

CPipeStreamFormat CPipeStreamFormat::read(const void* source) {
    CPipeStreamFormat f;
    int32_t* words[10] = {&f.m_nReserved0, &f.m_nReserved1,  &f.m_nRateMantissa, &f.m_nRateExponent,
                          &f.m_nReserved4, &f.m_nReserved5,  &f.m_nChannels,     &f.m_nReserved7,
                          &f.m_nReserved8, &f.m_nBlockFrames};
    for (int i = 0; i < 10; ++i)
        *words[i] = GetWireInt(source, 4 * i);
    return f;
}
