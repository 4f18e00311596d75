#pragma once
// CRingBufferInterleaved: a ring that keeps each channel of a multi-channel stream in a segment of
// its own. It is written from, and read into, buffers in which each channel's samples lie in a
// block of their own at a fixed distance (the stride) from the next channel's block. All counts
// are frames per channel; the base ring describes one segment at a time.
#include <functional>

#include "common/ring_buffer.h"

class CRingBufferInterleaved : public CRingBuffer {
public:
    CRingBufferInterleaved() = default;
    ~CRingBufferInterleaved();

    // Uses storage (or allocates frames x sample size x channels bytes when it is null) and
    // empties the ring. Both strides are in samples.
    void Setup(void* storage, int framesPerChannel, int sampleSize, int channels, int sourceStride,
               int destinationStride);
    // Writes frames of every channel, channel i taken from source + i x source stride.
    int Write(const void* source, int frames);
    // Copies frames of every channel from the read position to destination + i x destination
    // stride and moves the read position on.
    int ReadChannels(void* destination, int frames);
    // ReadChannels, and the first copyFrames frames of each of the first copyChannels channels also to
    // copy + i x copyStride (in samples), each channel copied while it is still in the cache. Each
    // channel read, copied or not, is then handed to visit (channel, its samples at the destination)
    // while it is still in the cache.
    int ReadChannelsAndCopy(void* destination, int frames, void* copy, int copyStride, int copyFrames,
                            int copyChannels, const std::function<void(int, const void*)>& visit = {});
    // Hands each channel's frames at the read position to take (channel, its samples, destination + i x
    // destination stride), which copies them itself (a single pass over them where take has more to do
    // than a copy), and moves the read position on as ReadChannels does. Frames that wrap around the
    // ring's end are copied to the destination first and take receives the destination as the samples.
    int ReadChannelsWith(void* destination, int frames,
                         const std::function<void(int, const void*, void*)>& take);
    // Adds the same frames, float by float, to the destination; the read position stays.
    int AddChannels(float* destination, int frames);
    // Adds the frames to the destination and moves the read position on, as ReadChannels does.
    int ReadAccumulate(float* destination, int frames);

    int GetCount() const { return m_nStoredFrames; }
    // Negative after an overrun.
    int GetFree() const { return m_nFramesPerChannel - m_nStoredFrames; }
    // Makes the newest frames readable; the caller keeps 0 <= frames <= frames per channel.
    void SetReadBehind(int frames);
    // Empties the ring and frees the storage when the ring allocated it.
    void Free();

    unsigned char* m_pStorage = nullptr;
    int m_nStorageSize = 0; // bytes the ring allocated; 0 for storage from outside
    int m_nStoredFrames = 0;
    int m_nFramesPerChannel = 0;
    int m_nFrameWritePos = 0;
    int m_nFrameReadPos = 0;
    int m_nSourceStride = 0;      // bytes
    int m_nDestinationStride = 0; // bytes
    int m_nSegmentSize = 0;       // bytes

private:
    int FrameWrap(long long position) const;
    unsigned char* Segment(int channel) const;
};
