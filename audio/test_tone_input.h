#pragma once
// CTestToneInput: the generator loop-back input. Its thread writes one block of the owner's first sine
// generator into channel 0 and of the second into channel 1 of an interleaved float buffer, hands the
// block to the input callback and sleeps one block's duration.
#include <atomic>
#include <vector>

#include "audio/input_dll.h"
#include "platform/base/win_types.h"

class CPhasor;

class CTestToneInput {
public:
    // 524,288 bytes of float samples: frames x channels of one block.
    static constexpr int kBufferSamples = 131072;

    CTestToneInput() = default;
    ~CTestToneInput();
    CTestToneInput(const CTestToneInput&) = delete;
    CTestToneInput& operator=(const CTestToneInput&) = delete;

    // Creates the thread suspended (normal priority, default stack). 0, or -1 when it cannot be created,
    // a thread exists already, or the block does not fit the buffer.
    int startThread();
    void resume();
    void suspend();
    // Sets the stop flag, lets the thread run and waits for its end, so that it never touches the
    // generators afterwards.
    void stopThread();
    int isRunning() const { return m_hThread != nullptr; }
    // The engine's names for the same steps.
    int prepare() { return startThread(); }
    void close() { stopThread(); }
    // The pause after each block: its duration in ms, truncated (1024 frames at 44,100 Hz: 23).
    DWORD blockPauseMs() const;

    int m_nBlockSize = 1024;
    float m_fSampleRate = 44100.0f;
    int m_nChannels = 2;
    std::atomic<int> m_bStop{0};
    DLL_input_block_callback m_pCallback = nullptr;
    CPhasor* m_pPhasor[2] = {nullptr, nullptr};
    HANDLE m_hThread = nullptr;
    std::atomic<long long> m_nBlocks{0}; // blocks handed to the callback

    // One block into the buffer; the thread's body.
    void generateBlock();
    std::vector<float> m_buffer;
};

DWORD DLL_InThreadProc(LPVOID parameter);
