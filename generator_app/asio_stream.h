#pragma once
// CASIOStream: the ASIO back-end. Start-up lists the drivers, loads and initialises the one of the
// driver index and opens the buffers; the driver then calls the buffer switch on its own thread,
// which pulls two channels of 32-bit samples from the fill callback and hands them to the opened
// output channels by their sample types.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "generator_app/fill_callback.h"
#include "platform/devices/asio.h"

class CASIOStream {
public:
    static constexpr int kMaxFrames = 32768; // of the local buffer of the buffer switch
    static constexpr int kMaxChannels = 32;

    CASIOStream();
    ~CASIOStream();
    CASIOStream(const CASIOStream&) = delete;
    CASIOStream& operator=(const CASIOStream&) = delete;

    // 0, or the code of the step that failed: -1 channels, -2 buffer sizes, -3 sample rate, -5 setting
    // the rate again, -6 reading it again; -7 when there is no driver of the index or it does not
    // initialise, -8 when the buffers cannot be created.
    int startUp(GenFillCallback fill, void* user);
    int start();
    int stop();
    // Disposes the buffers, ASIOExit, unloads the driver.
    void shutDown();

    // One buffer switch (public for the tests); the driver's thread calls it through the callbacks.
    ASIOTime* bufferSwitchTimeInfo(ASIOTime* timeInfo, long index, ASIOBool direct);
    static long asioMessage(long selector, long value);

    // Writes one channel's half of the double buffer from the interleaved stereo 32-bit samples
    // (side 0 left, 1 right). Returns the text of the message box for an unsupported type, else null.
    static const char* ConvertChannel(ASIOSampleType type, const int32_t* stereo, int side, long frames,
                                      void* destination);

    // Where the boxes for unsupported sample types go: called once per type from the driver's thread;
    // the receiver must not block (Tonvale posts them to its user-interface thread).
    std::function<void(const char* text)> m_report;

    double m_requestedRate = 44100.0;
    int m_driverIndex = 0;
    int m_channelLimit = -1; // -1: up to 32
    long m_inputChannels = 0, m_outputChannels = 0;
    long m_minSize = 0, m_maxSize = 0, m_preferredSize = 0, m_granularity = 0;
    double m_sampleRate = 0.0;
    bool m_outputReady = false;
    long m_inputLatency = 0, m_outputLatency = 0;
    long m_openInputs = 0, m_openOutputs = 0;
    std::vector<ASIOBufferInfo> m_buffers;   // inputs first
    std::vector<ASIOChannelInfo> m_channels; // the same order
    AsioTimeInfo m_lastTime{};
    uint32_t m_lastSwitchTime = 0;

private:
    static void bufferSwitch(long index, ASIOBool direct);
    static void sampleRateChanged(ASIOSampleRate rate);
    static long message(long selector, long value, void* message, double* opt);
    static ASIOTime* switchTimeInfo(ASIOTime* timeInfo, long index, ASIOBool direct);

    GenFillCallback m_fill = nullptr;
    void* m_user = nullptr;
    bool m_loaded = false;
    bool m_created = false;
    ASIOCallbacks m_callbacks{};
    std::vector<int32_t> m_stereo; // the local buffer, allocated once at start-up
    std::atomic<unsigned> m_reported{0}; // one bit per unsupported type already reported
};
