#include "capture_server/wasapi_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/audio_stream_input_interface.h"
#include "capture_server/captorel_console.h"
#include "common/ring_buffer_multi.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/mmcss.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

std::atomic<bool> CWASAPICapture::s_useMmcss{true};
std::function<void(int)> CWASAPICapture::s_onFatal = [](int code) { std::exit(code); };

CWASAPICapture::CWASAPICapture(const QvxCaptureEndpoint& endpoint, double sampleRate, int channels, int bits,
                               CAudioStreamInputInterface* source)
    : m_endpoint(endpoint), m_dSampleRate(sampleRate), m_nChannels(channels), m_nBits(bits),
      m_pSource(source) {}

CWASAPICapture::~CWASAPICapture() {
    stop();
    shutdown();
}

bool CWASAPICapture::initialize() {
    m_hShutdown = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hShutdown) {
        CCaptorelConsole::print("Unable to create shutdown event: %d.\n", static_cast<int>(GetLastError()));
        return false;
    }
    m_hStreamSwitch = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hStreamSwitch) {
        CCaptorelConsole::print("Unable to create stream switch event: %d.\n",
                                static_cast<int>(GetLastError()));
        return false;
    }
    if (m_endpoint.id.empty()) {
        CCaptorelConsole::print("Unable to activate audio client: %x.\n", 0x80070490u);
        return false;
    }
    m_nEngineLatencyMs = kLatencyMs;
    // The rate may come from a peer: only a finite one in the range of an int is converted.
    const int rate = std::isfinite(m_dSampleRate) && m_dSampleRate >= 1.0 && m_dSampleRate <= 1.0e7
                         ? static_cast<int>(m_dSampleRate)
                         : 0;
    unsigned error = 0;
    if (m_nBits == 16 && m_nChannels > 0 && rate > 0)
        m_stream = QvxOpenCaptureStream(m_endpoint, rate, m_nChannels, m_nEngineLatencyMs, &error);
    else
        error = 32; // WAVERR_BADFORMAT
    if (!m_stream) {
        CCaptorelConsole::print("Unable to initialize audio client: %x.\n", error);
        return false;
    }
    CCaptorelConsole::print("AudioClient->Initialize Fs:%iHz CH:%i\n", rate, m_nChannels);
    m_packet.assign(kConversionSamples, 0);
    m_converted.assign(kConversionSamples, 0.0f);
    return true;
}

bool CWASAPICapture::start() {
    m_nEmptyPackets = 0;
    m_nFramesCaptured = 0;
    if (!m_stream)
        return false;
    // The stream is started before the thread that reads it: the device handle is not shared between
    // two threads at once.
    int err = m_stream->start();
    if (err < 0) {
        CCaptorelConsole::print("Unable to start capture client: %x.\n", static_cast<unsigned>(err));
        return false;
    }
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!m_hThread) {
        CCaptorelConsole::print("Unable to create transport thread: %x.",
                                static_cast<unsigned>(GetLastError()));
        m_stream->stop();
        return false;
    }
    return true;
}

void CWASAPICapture::stop() {
    if (m_hThread) {
        // The thread ends before the stream stops: a stream stopped under a waiting read leaves ALSA's
        // wait spinning on a descriptor that stays ready, and the thread would never see the shutdown.
        SetEvent(m_hShutdown);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        if (m_stream)
            m_stream->stop();
    }
}

void CWASAPICapture::shutdown() {
    m_stream.reset();
    if (m_hShutdown) {
        CloseHandle(m_hShutdown);
        m_hShutdown = nullptr;
    }
    if (m_hStreamSwitch) {
        CloseHandle(m_hStreamSwitch);
        m_hStreamSwitch = nullptr;
    }
}

void CWASAPICapture::processPacket(const int16_t* samples, int frames) {
    m_nFramesCaptured += frames > 0 ? frames : 0;
    if (frames <= 0) {
        ++m_nEmptyPackets;
        CCaptorelConsole::print("CaptureClient->GetBuffer 0 ########### CNT %i\n", m_nEmptyPackets);
        return;
    }
    m_nEmptyPackets = 0;
    if (m_nChannels < 1 || !m_pSource)
        return;
    if (m_converted.size() < static_cast<size_t>(m_nChannels))
        m_converted.assign(std::max<size_t>(kConversionSamples, static_cast<size_t>(m_nChannels)), 0.0f);
    // Converted in pieces of whole frames that fit the conversion buffer.
    const int piece = std::max(1, static_cast<int>(m_converted.size()) / m_nChannels);
    for (int done = 0; done < frames; done += piece) {
        int n = std::min(piece, frames - done);
        const int16_t* in = samples + static_cast<size_t>(done) * m_nChannels;
        for (size_t i = 0; i < static_cast<size_t>(n) * m_nChannels; ++i)
            m_converted[i] = static_cast<float>(in[i]) * (1.0f / 32768.0f);
        std::lock_guard<std::mutex> guard(m_pSource->m_fifoLock);
        CRingBufferMulti* fifo = m_pSource->m_pFifo;
        if (!fifo || fifo->m_nChannels != m_nChannels)
            continue;
        // The reader has not taken what is there: the newest frames are refused, never written over it.
        int room = std::max(0, fifo->m_nCapacity - fifo->GetCount());
        fifo->Write(m_converted.data(), std::min(n, room));
    }
}

DWORD CWASAPICapture::ThreadProc(LPVOID self) {
    static_cast<CWASAPICapture*>(self)->run();
    return 0;
}

void CWASAPICapture::run() {
    HANDLE task = nullptr;
    if (s_useMmcss) {
        DWORD index = 0;
        task = AvSetMmThreadCharacteristics("Audio", &index);
        if (!task) {
            const int error = QvxMmcssErrno();
            CCaptorelConsole::print(
                "Unable to enable MMCSS on capture thread: real-time scheduling (SCHED_FIFO) "
                "refused, errno %d (%s)\n",
                error, std::strerror(error));
        }
    }
    const int framesPerPacket = std::max(1, kConversionSamples / std::max(1, m_nChannels));
    HANDLE events[2] = {m_hShutdown, m_hStreamSwitch};
    for (;;) {
        DWORD w = WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(m_nEngineLatencyMs / 2));
        if (w == WAIT_OBJECT_0)
            break;
        if (w != WAIT_TIMEOUT)
            continue;
        int frames = m_stream->read(m_packet.data(), framesPerPacket, 0);
        if (frames < 0) {
            CCaptorelConsole::print("CaptureClient->GetBuffer failed\n");
            s_onFatal(1);
            break;
        }
        processPacket(m_packet.data(), frames);
    }
    if (task)
        AvRevertMmThreadCharacteristics(task);
}
