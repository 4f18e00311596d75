#pragma once
// CWASAPICapture: the capture of one device for Captorel's stream source. The device is opened with
// exactly the source's 16-bit format and a 40 ms buffer; a thread wakes every 20 ms, takes one packet
// of the frames that are ready, converts them to floats (x 2^-15) and appends them to the source's
// frame queue. A full queue refuses the newest frames; a device that fails ends the process.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/capture_endpoints.h"
#include "platform/base/win_types.h"

class CAudioStreamInputInterface;

class CWASAPICapture {
public:
    static constexpr int kLatencyMs = 40;
    static constexpr int kConversionSamples = 131072;

    // The source whose queue is filled (and whose lock guards it).
    CWASAPICapture(const QvxCaptureEndpoint& endpoint, double sampleRate, int channels, int bits,
                   CAudioStreamInputInterface* source);
    ~CWASAPICapture();
    CWASAPICapture(const CWASAPICapture&) = delete;
    CWASAPICapture& operator=(const CWASAPICapture&) = delete;

    // False after printing the failed step's message.
    bool initialize();
    // Starts the thread and the stream; false after printing why.
    bool start();
    // Ends the thread, stops the stream.
    void stop();
    // Releases the stream and the events.
    void shutdown();

    // One packet: counts, converts and queues it (frames x channels 16-bit samples).
    void processPacket(const int16_t* samples, int frames);

    int emptyPackets() const { return m_nEmptyPackets; }
    long long framesCaptured() const { return m_nFramesCaptured; }

    // Whether the capture thread asks the scheduler for the "Audio" task (Captorel's switch m clears it).
    static std::atomic<bool> s_useMmcss;
    // What a failed packet does: end the process with the given code (tests replace it).
    static std::function<void(int)> s_onFatal;

private:
    static DWORD ThreadProc(LPVOID self);
    void run();

    QvxCaptureEndpoint m_endpoint;
    double m_dSampleRate;
    int m_nChannels;
    int m_nBits;
    CAudioStreamInputInterface* m_pSource;
    std::unique_ptr<QvxPcmEndpoint> m_stream;
    HANDLE m_hShutdown = nullptr;
    HANDLE m_hStreamSwitch = nullptr;
    HANDLE m_hThread = nullptr;
    int m_nEngineLatencyMs = kLatencyMs;
    int m_nEmptyPackets = 0;
    std::atomic<long long> m_nFramesCaptured{0};
    std::vector<int16_t> m_packet;
    std::vector<float> m_converted;
};
