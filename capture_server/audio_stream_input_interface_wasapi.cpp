/*
 * Adapts one capture device to the stream source interface. open() builds a CWASAPICapture from
 * the endpoint and the format stored by then, start() sets it going, and stop() takes it down and
 * discards it, so a later open() starts with a new one. The setters keep the stored rate and
 * channels within the device limits, which the owner fills in as plain members.
 */
#include "capture_server/audio_stream_input_interface_wasapi.h"

#include <algorithm>
#include <cmath>

#include "capture_server/wasapi_capture.h"
#include "remote/pipe_stream_format.h"

CAudioStreamInputInterface_WASAPI::CAudioStreamInputInterface_WASAPI() {
    m_SampleRate = 48000.0;
    m_Channels = 2;
    m_BitsPerSample = 16;
    m_pFifo = &m_fifo;
}

CAudioStreamInputInterface_WASAPI::~CAudioStreamInputInterface_WASAPI() {
    stop();
}

int CAudioStreamInputInterface_WASAPI::open() {
    if (m_bOpen)
        return 1;
    m_bRunning = 0;
    // The capture object exists before the endpoint is tested; if either test fails it is dropped
    // again, so start() finds nothing to run.
    m_pCapture =
        std::make_unique<CWASAPICapture>(m_endpoint, m_SampleRate, m_Channels, m_BitsPerSample, this);
    if (!m_bHasEndpoint || !m_pCapture->initialize()) {
        m_pCapture.reset();
        return 0;
    }
    m_bOpen = 1;
    return 1;
}

int CAudioStreamInputInterface_WASAPI::start() {
    if (!m_bOpen || !m_pCapture) {
        m_bRunning = 0;
        return 0;
    }
    if (!m_bRunning) {
        m_pCapture->start();
        m_bRunning = 1;
    }
    return 1;
}

int CAudioStreamInputInterface_WASAPI::stop() {
    // Cleared first, so that isOpen() already answers 0 on other threads while the capture is
    // being taken down. A second call finds m_pCapture null and only clears the flags, which lets
    // the destructor call this unconditionally.
    m_bOpen = 0;
    if (m_pCapture) {
        if (m_bRunning)
            m_pCapture->stop();
        m_bRunning = 0;
        m_pCapture->shutdown();
        m_pCapture.reset();
    }
    m_bRunning = 0;
    return 1;
}

int CAudioStreamInputInterface_WASAPI::clampFormat(void* requestedFormat) {
    auto* f = static_cast<CPipeStreamFormat*>(requestedFormat);
    if (!f)
        return 0;
    f->m_nChannels = std::max(f->m_nChannels, 1);
    // With a limit of 2, a request for 6 channels becomes 2 and a request for 1 stays 1.
    if (m_nHighestChannels > 0 && m_nHighestChannels <= f->m_nChannels)
        f->m_nChannels = m_nHighestChannels;
    return 0;
}

int CAudioStreamInputInterface_WASAPI::setSampleRate(double rate) {
    // A rate from a peer: a value that is no rate keeps the present one; without the device's own
    // limits the highest rate any capture device offers bounds it.
    constexpr double kHighestRate = 768000.0;
    if (!std::isfinite(rate) || rate < 1.0)
        return 0;
    m_SampleRate = std::min(rate, kHighestRate);
    if (m_dHighestSampleRate > 0)
        m_SampleRate = std::min(m_SampleRate, m_dHighestSampleRate);
    // The lower limit is applied last and so wins over the upper one. With both at 48000, a
    // request for 44100 ends as 48000.
    if (m_dLowestSampleRate > 0)
        m_SampleRate = std::max(m_SampleRate, m_dLowestSampleRate);
    return 1;
}

int CAudioStreamInputInterface_WASAPI::setChannels(int32_t channels) {
    m_Channels = std::max(channels, 0);
    if (m_nHighestChannels > 0)
        m_Channels = std::min(m_Channels, m_nHighestChannels);
    return 1;
}
