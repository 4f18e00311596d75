#pragma once
// The test-tone input: a sine of the tone frequency in blocks of the block size, paced by a sleep of
// one block's duration, from its own thread. 16 bits give 16-bit integers, more give floats.
#include "audio/audio_in_mme.h"

class CAudioIn_TestTone : public CAudioIn_MME {
public:
    static constexpr int kBufferBytes = 1048576;

    ~CAudioIn_TestTone() override;
    // 0, or -1 when already open, when a block does not fit the sample buffer or the thread cannot be
    // created.
    int open();
    int start();
    int stop();
    int close();

    HANDLE m_hToneThread = nullptr;
    int m_PauseMs = 50;
    double m_ToneFrequency = 1000.0;
    double m_SampleCounter = 0.0;
    alignas(4) unsigned char m_Samples[kBufferBytes]{};

    // The engine's block callback's work: 16-bit blocks as the MME input's, wider ones as floats with
    // frames = bytes / block align.
    static void PassBlock(AudioBasic* input, void* data, int bytes);

    // One block from the sample counter on, into the sample buffer; returns its bytes.
    int fillBlock();
};

DWORD ThreadFuncTestTone(LPVOID parameter);
