#include "platform/audio/alsa_pcm_endpoint.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/system/debug_output.h"

namespace {

void DebugAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!IsDebugOutputEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    char lineText[700];
    snprintf(lineText, sizeof lineText, "ALSA %s:%d %s: %s (%d)", file, line, function, text, err);
    OutputDebugStringA(lineText);
}

snd_pcm_format_t AlsaFormat(const QvxPcmFormat& f) {
    if (f.isFloat)
        return SND_PCM_FORMAT_FLOAT_LE;
    switch (f.bits) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

} // namespace

void QvxAlsaPcmEndpoint::QuietLibraryErrors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&DebugAlsaError); });
}

std::unique_ptr<QvxAlsaPcmEndpoint> QvxAlsaPcmEndpoint::Open(const std::string& pcmName, bool capture,
                                                             const QvxPcmFormat& format, unsigned* error,
                                                             unsigned bufferUs, bool exact) {
    QuietLibraryErrors();
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, pcmName.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                           SND_PCM_NONBLOCK);
    if (err < 0) {
        *error = err == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER;
        return nullptr;
    }
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    unsigned rate = static_cast<unsigned>(format.rate);
    // About 10 ms periods in a buffer of 200 ms leave room for a busy machine.
    unsigned periodUs = bufferUs / 4 < 10000 ? bufferUs / 4 : 10000;
    int dir = 0;
    bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
              snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
              snd_pcm_hw_params_set_format(pcm, hw, AlsaFormat(format)) >= 0 &&
              snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(format.channels)) >= 0 &&
              snd_pcm_hw_params_set_rate_resample(pcm, hw, exact ? 0 : 1) >= 0 &&
              snd_pcm_hw_params_set_rate(pcm, hw, rate, 0) >= 0 &&
              snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferUs, &dir) >= 0 &&
              snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodUs, &dir) >= 0 &&
              snd_pcm_hw_params(pcm, hw) >= 0;
    if (ok) {
        snd_pcm_uframes_t period = 0, buffer = 0;
        snd_pcm_hw_params_get_period_size(hw, &period, &dir);
        snd_pcm_hw_params_get_buffer_size(hw, &buffer);
        snd_pcm_sw_params_t* sw;
        snd_pcm_sw_params_alloca(&sw);
        ok = snd_pcm_sw_params_current(pcm, sw) >= 0 &&
             snd_pcm_sw_params_set_avail_min(pcm, sw, period) >= 0 &&
             snd_pcm_sw_params_set_start_threshold(pcm, sw, capture ? buffer : period) >= 0 &&
             snd_pcm_sw_params(pcm, sw) >= 0;
    }
    if (!ok) {
        snd_pcm_close(pcm);
        *error = WAVERR_BADFORMAT;
        return nullptr;
    }
    *error = MMSYSERR_NOERROR;
    return std::unique_ptr<QvxAlsaPcmEndpoint>(new QvxAlsaPcmEndpoint(pcm, capture));
}

QvxAlsaPcmEndpoint::~QvxAlsaPcmEndpoint() {
    snd_pcm_close(m_pcm);
}

int QvxAlsaPcmEndpoint::start() {
    if (m_failed)
        return -1;
    snd_pcm_drop(m_pcm);
    int err = snd_pcm_prepare(m_pcm);
    if (err >= 0 && m_capture)
        err = snd_pcm_start(m_pcm);
    if (err < 0) {
        m_failed = true;
        return err;
    }
    m_running = true;
    m_written = 0;
    return 0;
}

void QvxAlsaPcmEndpoint::stop() {
    if (m_running)
        snd_pcm_drop(m_pcm);
    m_running = false;
}

bool QvxAlsaPcmEndpoint::recover(int err) {
    if (err == -ESTRPIPE) {
        for (int i = 0; i < 100 && (err = snd_pcm_resume(m_pcm)) == -EAGAIN; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        err = -EPIPE;
    }
    if (err == -EPIPE) {
        err = snd_pcm_prepare(m_pcm);
        if (err >= 0 && m_capture)
            err = snd_pcm_start(m_pcm);
        if (err >= 0)
            return true;
    }
    m_failed = true;
    return false;
}

int QvxAlsaPcmEndpoint::read(void* destination, int maxFrames, int timeoutMs) {
    if (!m_capture || !m_running || m_failed)
        return m_failed ? -1 : 0;
    int err = snd_pcm_wait(m_pcm, timeoutMs);
    if (err < 0 && !recover(err))
        return -1;
    snd_pcm_sframes_t n = snd_pcm_readi(m_pcm, destination, static_cast<snd_pcm_uframes_t>(maxFrames));
    if (n == -EAGAIN)
        return 0;
    if (n < 0)
        return recover(static_cast<int>(n)) ? 0 : -1;
    return static_cast<int>(n);
}

int QvxAlsaPcmEndpoint::write(const void* source, int frames, int timeoutMs) {
    if (m_capture || !m_running || m_failed)
        return m_failed ? -1 : 0;
    snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, source, static_cast<snd_pcm_uframes_t>(frames));
    if (n == -EAGAIN) {
        int err = snd_pcm_wait(m_pcm, timeoutMs);
        if (err < 0 && !recover(err))
            return -1;
        return 0;
    }
    if (n < 0) {
        // After an underrun the frames played so far count as played.
        int64_t written = m_written;
        bool ok = recover(static_cast<int>(n));
        m_written = written;
        return ok ? 0 : -1;
    }
    m_written += n;
    return static_cast<int>(n);
}

int64_t QvxAlsaPcmEndpoint::playedFrames() {
    // A frame counts as played once the device has taken it into its buffer: the sound server behind
    // "pulse" holds seconds of latency, and a writer that waited for that would fall silent.
    return m_capture || !m_running ? 0 : m_written;
}
