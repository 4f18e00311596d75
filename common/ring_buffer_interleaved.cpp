#include "common/ring_buffer_interleaved.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/framework/exceptions.h"

CRingBufferInterleaved::~CRingBufferInterleaved() {
    // Storage the ring allocated goes with the ring, whether or not the owner called Free.
    Free();
}

int CRingBufferInterleaved::FrameWrap(long long position) const {
    if (m_nFramesPerChannel <= 0)
        return 0;
    long long p = position % m_nFramesPerChannel;
    if (p < 0)
        p += m_nFramesPerChannel;
    return static_cast<int>(p);
}

unsigned char* CRingBufferInterleaved::Segment(int channel) const {
    return m_pStorage + static_cast<size_t>(channel) * static_cast<size_t>(m_nSegmentSize);
}

void CRingBufferInterleaved::Setup(void* storage, int framesPerChannel, int sampleSize, int channels,
                                   int sourceStride, int destinationStride) {
    if (framesPerChannel < 0)
        framesPerChannel = 0;
    if (sampleSize < 0)
        sampleSize = 0;
    if (channels < 0)
        channels = 0;
    long long segment = static_cast<long long>(framesPerChannel) * sampleSize;
    long long total = segment * channels;
    if (segment > INT_MAX || total > INT_MAX || static_cast<long long>(sourceStride) * sampleSize > INT_MAX ||
        static_cast<long long>(destinationStride) * sampleSize > INT_MAX ||
        static_cast<long long>(sourceStride) * sampleSize < INT_MIN ||
        static_cast<long long>(destinationStride) * sampleSize < INT_MIN)
        AfxThrowMemoryException();

    // Allocate first, so that a failed allocation leaves the ring as it was.
    unsigned char* own = nullptr;
    if (!storage && total > 0) {
        own = new (std::nothrow) unsigned char[static_cast<size_t>(total)];
        if (!own)
            AfxThrowMemoryException();
    }

    m_nElementSize = sampleSize;
    m_nFramesPerChannel = framesPerChannel;
    m_nChannels = channels;
    m_nSourceStride = sourceStride * sampleSize;
    m_nDestinationStride = destinationStride * sampleSize;
    m_nSegmentSize = static_cast<int>(segment);

    // Storage allocated earlier is released also when the caller now brings its own.
    if (m_nStorageSize > 0)
        delete[] m_pStorage;
    m_pStorage = storage ? static_cast<unsigned char*>(storage) : own;
    m_nStorageSize = own ? static_cast<int>(total) : 0;
    m_nFrameWritePos = 0;
    m_nFrameReadPos = 0;
    m_nStoredFrames = 0;
    Attach(m_pStorage, m_nSegmentSize);
}

int CRingBufferInterleaved::Write(const void* source, int frames) {
    if (frames <= 0 || source == nullptr || m_pStorage == nullptr || m_nFramesPerChannel <= 0 ||
        m_nSegmentSize <= 0)
        return 0;
    const long long bytes = static_cast<long long>(frames) * m_nElementSize;
    if (bytes > INT_MAX)
        return 0;
    const unsigned char* src = static_cast<const unsigned char*>(source);
    const int writePos = m_nWritePos;
    for (int i = 0; i < m_nChannels; i++) {
        m_pBuffer = Segment(i);
        m_nWritePos = writePos;
        CRingBuffer::Write(src + static_cast<long long>(i) * m_nSourceStride, static_cast<int>(bytes));
    }
    m_pBuffer = Segment(0);
    m_nFrameWritePos = FrameWrap(static_cast<long long>(m_nFrameWritePos) + frames);
    m_nStoredFrames = AddSaturated(m_nStoredFrames, frames);
    return 0;
}

int CRingBufferInterleaved::ReadChannels(void* destination, int frames) {
    return ReadChannelsAndCopy(destination, frames, nullptr, 0, 0, 0);
}

int CRingBufferInterleaved::ReadChannelsAndCopy(void* destination, int frames, void* copy, int copyStride,
                                                int copyFrames, int copyChannels,
                                                const std::function<void(int, const void*)>& visit) {
    const size_t copyBytes =
        static_cast<size_t>(std::clamp(copyFrames, 0, std::max(frames, 0))) * m_nElementSize;
    return ReadChannelsWith(destination, frames, [&](int i, const void* samples, void* to) {
        if (samples != to)
            std::memcpy(to, samples, static_cast<size_t>(frames) * m_nElementSize);
        if (copy && i < copyChannels)
            std::memcpy(static_cast<unsigned char*>(copy) +
                            static_cast<size_t>(i) * copyStride * m_nElementSize,
                        to, copyBytes);
        if (visit)
            visit(i, to);
    });
}

int CRingBufferInterleaved::ReadChannelsWith(void* destination, int frames,
                                             const std::function<void(int, const void*, void*)>& take) {
    if (frames <= 0 || destination == nullptr || m_pStorage == nullptr || m_nFramesPerChannel <= 0 ||
        m_nSegmentSize <= 0)
        return 0;
    const long long bytes = static_cast<long long>(frames) * m_nElementSize;
    const long long end = (static_cast<long long>(m_nFrameReadPos) + frames) * m_nElementSize;
    if (bytes > INT_MAX)
        return 0;
    const int start = Wrap(end - bytes);
    const bool inOnePiece = start + bytes <= m_nSegmentSize;
    unsigned char* dst = static_cast<unsigned char*>(destination);
    for (int i = 0; i < m_nChannels; i++) {
        unsigned char* to = dst + static_cast<long long>(i) * m_nDestinationStride;
        if (inOnePiece) {
            take(i, Segment(i) + start, to);
        } else {
            CopyBehind(Segment(i), to, static_cast<int>(bytes), Wrap(end));
            take(i, to, to);
        }
    }
    m_nFrameReadPos = FrameWrap(static_cast<long long>(m_nFrameReadPos) + frames);
    m_nStoredFrames = AddSaturated(m_nStoredFrames, -static_cast<long long>(frames));
    return 0;
}

int CRingBufferInterleaved::AddChannels(float* destination, int frames) {
    if (frames <= 0 || destination == nullptr || m_pStorage == nullptr || m_nFramesPerChannel <= 0 ||
        m_nSegmentSize <= 0)
        return 0;
    const long long bytes = static_cast<long long>(frames) * m_nElementSize;
    const long long end = (static_cast<long long>(m_nFrameReadPos) + frames) * m_nElementSize;
    if (bytes > INT_MAX)
        return 0;
    unsigned char* dst = reinterpret_cast<unsigned char*>(destination);
    for (int i = 0; i < m_nChannels; i++)
        AddBehind(Segment(i),
                  reinterpret_cast<float*>(dst + static_cast<long long>(i) * m_nDestinationStride),
                  static_cast<int>(bytes), Wrap(end));
    m_nStoredFrames = AddSaturated(m_nStoredFrames, -static_cast<long long>(frames));
    return 0;
}

int CRingBufferInterleaved::ReadAccumulate(float* destination, int frames) {
    if (frames <= 0 || destination == nullptr || m_pStorage == nullptr || m_nFramesPerChannel <= 0 ||
        m_nSegmentSize <= 0)
        return 0;
    AddChannels(destination, frames);
    m_nFrameReadPos = FrameWrap(static_cast<long long>(m_nFrameReadPos) + frames);
    return 0;
}

void CRingBufferInterleaved::SetReadBehind(int frames) {
    m_nStoredFrames = frames;
    m_nFrameReadPos = FrameWrap(static_cast<long long>(m_nFrameWritePos) - frames + m_nFramesPerChannel);
}

void CRingBufferInterleaved::Free() {
    Reset();
    m_nFrameWritePos = 0;
    m_nFrameReadPos = 0;
    m_nStoredFrames = 0;
    if (m_nStorageSize > 0)
        delete[] m_pStorage;
    m_pStorage = nullptr;
    m_nStorageSize = 0;
    // The base buffer pointed into the storage.
    m_pBuffer = nullptr;
}
