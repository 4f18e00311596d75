#pragma once
// The capture stream the audio pipe server controls: a fixed table of operations whose default bodies
// do nothing, so that a source overrides only what it supports. A source that captures points m_pFifo at
// its own frame queue.
#include <cstdint>
#include <mutex>

class CRingBufferMulti;

class CAudioStreamInputInterface {
public:
    virtual int open() { return 0; }
    virtual int start() { return 0; }
    virtual int stop() { return 0; }
    virtual int isRunning() { return 0; }
    virtual int isOpen() { return 0; }
    virtual int clampFormat(void* requestedFormat) {
        (void)requestedFormat;
        return 0;
    }
    virtual int setSampleRate(double rate) {
        (void)rate;
        return 0;
    }
    virtual int setChannels(int32_t channels) {
        (void)channels;
        return 0;
    }
    virtual int maxChannels() { return 0; }
    virtual int reserved9(int32_t) { return 0; }
    virtual double reserved10(int32_t, int32_t) { return 0.0; }
    virtual double reserved11(int32_t, int32_t) { return 0.0; }
    virtual double reserved12(int32_t) { return 0.0; }
    virtual int reserved13(int32_t, int32_t, int32_t) { return 0; }
    virtual int reserved14(int32_t, int32_t) { return 0; }
    virtual int reserved15(int32_t) { return 0; }
    virtual ~CAudioStreamInputInterface() = default;

    double m_SampleRate = 0.0;
    int32_t m_Channels = 2;
    int32_t m_BitsPerSample = 16;
    int32_t m_Reserved1[5] = {0, 0, 0, 0, 0};
    int32_t m_FifoBits = 32;
    CRingBufferMulti* m_pFifo = nullptr;
    // Held for every write and read of the frame queue and its replacement: the capture thread writes
    // it while the audio pipe server's threads read it.
    std::mutex m_fifoLock;
    int32_t m_Reserved2[4] = {0, 0, 0, 0};
};
