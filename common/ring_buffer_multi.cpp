#include "common/ring_buffer_multi.h"

#include <climits>
#include <cstddef>
#include <new>

#include "platform/framework/exceptions.h"

CRingBufferMulti::CRingBufferMulti() {
    m_nElementSize = 4;
    m_nChannels = 0;
}

CRingBufferMulti::~CRingBufferMulti() {
    FreeFrames();
}

int CRingBufferMulti::Allocate(int frames, int channels) {
    if (frames < 0)
        frames = 0;
    if (channels < 0)
        channels = 0;
    if (static_cast<long long>(channels) * 4 > INT_MAX ||
        static_cast<long long>(frames) * channels > static_cast<long long>(INT_MAX) / 4)
        AfxThrowMemoryException();
    float* frameBuffer =
        new (std::nothrow) float[static_cast<size_t>(frames) * static_cast<size_t>(channels)];
    if (!frameBuffer)
        AfxThrowMemoryException();
    FreeFrames();
    AttachFrames(frameBuffer, frames);
    m_nOwnedSize = frames;
    m_nChannels = channels;
    m_nElementSize = channels * 4;
    return frames;
}

void CRingBufferMulti::AttachFrames(float* buffer, int frames) {
    if (m_nOwnedSize >= 0 && m_pFrames != buffer)
        delete[] m_pFrames;
    m_pFrames = buffer;
    m_nCapacity = frames > 0 ? frames : 0;
    m_nChannels = 1;
    m_nElementSize = 4;
    m_nOwnedSize = -1;
    Reset();
}

void CRingBufferMulti::FreeFrames() {
    if (m_nOwnedSize >= 0) {
        delete[] m_pFrames;
        m_pFrames = nullptr;
    }
}

int CRingBufferMulti::Write(const float* source, int frames) {
    WriteUnits(reinterpret_cast<unsigned char*>(m_pFrames), reinterpret_cast<const unsigned char*>(source),
               frames, m_nChannels * 4, m_nElementSize);
    return 0;
}

int CRingBufferMulti::Read(float* destination, int frames) {
    ReadUnits(reinterpret_cast<const unsigned char*>(m_pFrames),
              reinterpret_cast<unsigned char*>(destination), frames, m_nChannels * 4, m_nElementSize);
    return 0;
}

void CRingBufferMulti::SetReadBehind(int frames) {
    if (frames < 0)
        return;
    m_nStored = AddSaturated(0, static_cast<long long>(frames) * m_nElementSize);
    m_nReadPos = Wrap(static_cast<long long>(m_nWritePos) - frames);
}
