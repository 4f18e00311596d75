#pragma once
// CRingBufferMulti: a ring of frames of float samples, one or more channels per frame (the samples
// of one frame next to each other). Capacity, positions and fill count count frames; the stored
// count counts bytes. The newest frames behind the write position can be made readable again.
#include "common/ring_buffer.h"

class CRingBufferMulti : public CRingBuffer {
public:
    CRingBufferMulti();
    ~CRingBufferMulti();

    // Allocates frames x channels floats owned by the ring and resets; returns frames.
    int Allocate(int frames, int channels);
    int AllocateMono(int frames) { return Allocate(frames, 1); }
    // Uses the caller's buffer of one-channel frames (never freed by the ring) and resets.
    void AttachFrames(float* buffer, int frames);
    void AttachStorage(float* buffer, int frames) { AttachFrames(buffer, frames); }
    // Frees the frame buffer when the ring owns it.
    void FreeFrames();

    int Write(const float* source, int frames);
    int Read(float* destination, int frames);
    // Makes the newest frames readable: stored = frames, read position that far behind the write
    // position. A negative count is ignored.
    void SetReadBehind(int frames);

    float* m_pFrames = nullptr;
};
