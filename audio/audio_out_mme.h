#pragma once
// Playback through the wave output: 20 blocks kept queued by the fill thread from the source or the
// test tone, 4 silent blocks of pre-roll at the first start.
#include <atomic>
#include <vector>

#include "audio/audio_out_basic.h"
#include "platform/system/sync.h"

class CAudioOut_MME : public CAudioOut_basic {
public:
    static constexpr int kBlocks = 20;
    static constexpr int kThreshold = 4;
    static constexpr int kPreroll = 4;

    CAudioOut_MME();
    ~CAudioOut_MME() override;
    // -1 when the output cannot be opened on its device or on device 0; everything open made is
    // undone then, so a later open works.
    int open() override;
    int start() override;
    int close() override;
    // Whole blocks of block align x block size bytes; waits while all 20 blocks are queued.
    void writeAudio(const void* data, int bytes);
    int blockBytes() const { return m_BlockAlign * m_BlockSize; }

    unsigned char* m_pBlockMemory = nullptr;
    WAVEHDR* m_pBlocks = nullptr;
    HANDLE m_hBufferEvent = nullptr;
    HWAVEOUT m_hWaveOut = nullptr;
    CRITICAL_SECTION m_csBlocks;
    std::atomic<int> waveFreeBlockCount{0};
    int m_CurrentBlock = 0;
    int m_FreeThreshold = kThreshold;
    std::atomic<int> m_TeminateFlag_wavePoc{0};
    int64_t m_ToneCounter = 0;
    std::vector<float> m_SourceFrames;
    std::vector<short> m_Block;

private:
    void freeBlocks();
};

void waveOutProc(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR dwParam2);
DWORD ThreadFuncMME_OUT(LPVOID parameter);
