#pragma once
// Capture through the wave interface: N device buffers in one block, returned by the driver callback
// into a ring and handed to the block callback one by one, in order, by the fill thread.
#include <atomic>

#include "audio/audio_basic.h"
#include "audio/audio_input_sink.h"
#include "common/ring_buffer.h"
#include "platform/audio/wave_api.h"
#include "platform/system/sync.h"

class CAudioIn_MME : public AudioBasic {
public:
    CAudioIn_MME();
    ~CAudioIn_MME() override;

    // 0, or -1 when already open, when the buffers cannot be allocated, the device cannot be opened or
    // the fill thread cannot be started (the input is then closed).
    int open();
    // 0, or -1 when not open or already running.
    int start();
    // 0, or -1 when not open.
    int stop();
    int close();

    CAudioInputSink* m_pEngine = nullptr; // passed on by the engine's block callbacks
    CRITICAL_SECTION m_csBuffers;
    unsigned char* m_pBufferBlock = nullptr; // N headers, then N data areas of B bytes
    WAVEHDR* m_pHeaders = nullptr;
    CRingBuffer m_ReturnedHeaders; // addresses of the headers the driver returned, in order
    std::atomic<int> waveFreeBlockCount{0};
    int m_NextBuffer = 0;
    HANDLE m_WaveInEvent = nullptr;
    std::atomic<int> m_InThreadState{0}; // 0 run, 1 stop requested, -1 the fill thread has ended
    HWAVEIN m_hWaveIn = nullptr;
    DWORD m_ThreadId = 0;
    HANDLE m_hThread = nullptr;

    int bufferBytes() const { return m_BlockAlign * m_BlockSize; }

    // The engine's block callback's work: the block's 16-bit samples to the engine pointer's 16-bit
    // entry (the byte count is not passed on).
    static void PassBlock(AudioBasic* input, void* data, int bytes);

protected:
    void freeBuffers();
};

void waveInProc(HWAVEIN hwi, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR dwParam2);
DWORD ThreadFuncMME_IN(LPVOID parameter);
