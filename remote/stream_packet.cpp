#include "remote/stream_packet.h"

#include <cstring>

CStreamPacket::CStreamPacket()
    : m_nMagic(kMagic), m_nDataOffset(0), m_nReserved0(0), m_nReserved1(0), m_nRateMantissa(0),
      m_nRateExponent(0), m_nChannels(0), m_nFrames(0), m_nReserved{}, m_fCalibration_dB(0.0f),
      m_fBufferFill(0.0f), m_nReserved2(0) {}

bool LocateStreamSamples(const void* bytes, size_t count, size_t* sampleOffset, int* frames) {
    if (!bytes || count < static_cast<size_t>(CStreamPacket::kHeadBytes))
        return false;
    CStreamPacket head;
    std::memcpy(&head, bytes, sizeof head);
    if (head.m_nMagic != CStreamPacket::kMagic || head.m_nDataOffset < 0 || head.m_nFrames < 0)
        return false;
    const int64_t offset = head.m_nDataOffset & ~int64_t{3};
    if (offset + 4 * static_cast<int64_t>(head.m_nFrames) > static_cast<int64_t>(count))
        return false;
    *sampleOffset = static_cast<size_t>(offset);
    *frames = head.m_nFrames;
    return true;
}
