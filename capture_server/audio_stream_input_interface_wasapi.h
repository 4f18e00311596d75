#pragma once
// CAudioStreamInputInterface_WASAPI: Captorel's stream source, one capture device at the requested
// 16-bit rate and channels, limited by the highest and lowest rate and the highest channel count.
#include <atomic>
#include <memory>

#include "audio/audio_stream_input_interface.h"
#include "common/ring_buffer_multi.h"
#include "platform/audio/capture_endpoints.h"

class CWASAPICapture;

class CAudioStreamInputInterface_WASAPI : public CAudioStreamInputInterface {
public:
    CAudioStreamInputInterface_WASAPI();
    ~CAudioStreamInputInterface_WASAPI() override;

    // 1 open (also when it already was), 0 when the capture cannot be initialised.
    int open() override;
    // 0 when not open, else 1 (running, even when the start failed).
    int start() override;
    int stop() override;
    int isRunning() override { return m_bRunning; }
    int isOpen() override { return m_bOpen; }
    // The format is a CPipeStreamFormat: at least 1 channel, at most the highest channels. 0.
    int clampFormat(void* requestedFormat) override;
    int setSampleRate(double rate) override;
    int setChannels(int32_t channels) override;
    int maxChannels() override { return m_nHighestChannels; }

    double m_dHighestSampleRate = 0.0; // 0: no limit
    double m_dLowestSampleRate = 0.0;  // 0: no limit
    int m_nHighestChannels = 0;        // 0: no limit
    CRingBufferMulti m_fifo;
    // Set by the pipe server's client threads, asked by the program's main loop.
    std::atomic<int> m_bOpen{0};
    std::atomic<int> m_bRunning{0};
    QvxCaptureEndpoint m_endpoint;
    bool m_bHasEndpoint = false;
    std::unique_ptr<CWASAPICapture> m_pCapture;
};
