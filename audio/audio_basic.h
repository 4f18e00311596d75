#pragma once
// The part every capture back-end shares: the format, the block callback and the run flags that the
// engine, the device's thread and the fill thread look at (hence atomic).
#include <atomic>

class AudioBasic;
// Called with the input, the block's bytes and their number.
typedef void (*AudioBlockCallback)(AudioBasic* input, void* data, int bytes);

class AudioBasic {
public:
    AudioBasic() = default;
    virtual ~AudioBasic() = default;
    AudioBasic(const AudioBasic&) = delete;
    AudioBasic& operator=(const AudioBasic&) = delete;

    int m_SampleRate = 44100;
    int m_BitsPerSample = 16; // its low 16 bits are the device format's
    int m_ContainerBits = 16;
    int m_BlockSize = 1024; // frames per block handed to the engine
    AudioBlockCallback m_BlockCallback = nullptr;
    void* m_CallbackContext = nullptr;
    int m_BlockAlign = 2; // recomputed by open
    int m_Channels = 2;
    std::atomic<int> m_Running{0};
    std::atomic<int> m_Open{0};
    std::atomic<int> m_Stopped{0};
    int m_DeviceId = 0;
    std::atomic<int> m_Closing{0};
    std::atomic<int> m_Opening{0};
    int m_TestSignal = 0;
    double m_TestFrequency = 1000.0;
    double m_TestSampleCounter = 0.0;
    std::atomic<int> m_ThreadState{0}; // 0 run, 1 stop requested, -1 ended
    int m_NumBuffers = 50;
    std::atomic<int> m_QueueHighWater{0}; // most returned blocks waiting for the fill thread
};
