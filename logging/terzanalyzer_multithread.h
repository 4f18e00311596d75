#pragma once
// CTerzanalyzerMultithread: runs the channel analysers of up to 64 input channels in parallel, one
// worker thread per channel. It collects one hand-over length of samples per channel, lets every channel
// thread analyse its part at once and waits until all are done before it collects the next one.
//
// The feeding thread never writes the hand-over buffer while a channel's run event is pending: when the
// 5000-ms wait expires it waits again, in further 5000-ms steps. A runner whose open failed is never fed
// (processMultiThread does nothing); its owner analyses the channels itself.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/engine_multithread_analyser.h"
#include "platform/base/win_types.h"

class CEngineChannelAnalyser;

class CTerzanalyzerMultithread : public CEngineMultithreadAnalyser {
public:
    static constexpr int kMaxChannels = 64;
    static constexpr DWORD kHandOverWaitMs = 5000;
    static constexpr int kCloseWaitSteps = 100;
    static constexpr DWORD kCloseWaitStepMs = 20;

    struct ChannelRecord {
        CTerzanalyzerMultithread* owner = nullptr;
        int index = 0;
        std::atomic<int> state{0}; // 0 none, 1 created, 2 running, 3 ended
        std::atomic<int> stop{0};
        float* data = nullptr;
        int count = 0;
    };

    CTerzanalyzerMultithread();
    CTerzanalyzerMultithread(const CTerzanalyzerMultithread&) = delete;
    CTerzanalyzerMultithread& operator=(const CTerzanalyzerMultithread&) = delete;
    ~CTerzanalyzerMultithread() override;

    // With channelCount, sampleRate, handOverSeconds and the analysers set: allocates the hand-over
    // buffer, the events and one thread per channel. 0, or -1 when an event, a thread or the buffer
    // cannot be made (what was made is released by close).
    int open();
    // CEngineMultithreadAnalyser: takes the engine's channel count, rate and analysers, then open.
    int open(int channels, double rate, CEngineChannelAnalyser** channelAnalysers, int param1, int param2) override;
    void processMultiThread(float** channels, int count) override;
    // Analyses the record's samples of one channel in pieces of at most chunkSamples.
    void processChannel(int index);
    int close() override;

    // Hand-over waits that expired with a channel still busy, since construction.
    int64_t expiredWaits() const { return m_expiredWaits.load(std::memory_order_relaxed); }
    bool isOpen() const { return m_open != 0; }

    double handOverSeconds = 0.1;
    int32_t bufferSamples = 0;
    int32_t fill = 0;
    double sampleRate = 0.0;
    std::unique_ptr<float[]> buffer;
    CEngineChannelAnalyser* analysers[kMaxChannels] = {};
    ChannelRecord channelRecords[kMaxChannels];
    int32_t channelCount = 0;
    // One step of the hand-over wait (a setting so that tests can shorten it).
    DWORD handOverWaitMs = kHandOverWaitMs;
    int32_t chunkSamples = 512;
    int32_t scratchSamples = 512;
    std::unique_ptr<float[]> scratch[kMaxChannels];
    HANDLE runEvents[kMaxChannels] = {};
    HANDLE readyEvents[kMaxChannels] = {};
    HANDLE threads[kMaxChannels] = {};

private:
    // Signals every channel in use and waits until all of them are ready again.
    void handOver();

    int m_open = 0;
    std::atomic<int64_t> m_expiredWaits{0};
};

// The channel thread: analyses each hand-over of its record until the stop flag is set.
DWORD ThreadProcTerzAnalyzer(LPVOID record);
