#pragma once
// A stream of an ALSA PCM (also "default" and "pulse", which reach the sound server), opened
// non-blocking; the plug layer converts formats and rates the device lacks. Over- and underruns are
// recovered; any other error ends the stream's delivery.
#include <string>

#include "platform/audio/pcm_endpoint.h"

typedef struct _snd_pcm snd_pcm_t;

class QvxAlsaPcmEndpoint : public QvxPcmEndpoint {
public:
    // Null with the wave error when the PCM cannot be opened in the format. bufferUs is the buffer the
    // stream asks for (about 10 ms periods, at most a quarter of it); exact refuses what the PCM would
    // only give by resampling.
    static std::unique_ptr<QvxAlsaPcmEndpoint> Open(const std::string& pcmName, bool capture,
                                                    const QvxPcmFormat& format, unsigned* error,
                                                    unsigned bufferUs = 200000, bool exact = false);
    ~QvxAlsaPcmEndpoint() override;
    int start() override;
    void stop() override;
    int read(void* destination, int maxFrames, int timeoutMs) override;
    int write(const void* source, int frames, int timeoutMs) override;
    int64_t playedFrames() override;

    // Routes ALSA's own error printing into the debug output (once per process).
    static void QuietLibraryErrors();

private:
    QvxAlsaPcmEndpoint(snd_pcm_t* pcm, bool capture) : m_pcm(pcm), m_capture(capture) {}
    // True when the error was an xrun or a suspend and the stream runs again.
    bool recover(int err);

    snd_pcm_t* m_pcm;
    bool m_capture;
    bool m_failed = false;
    bool m_running = false;
    int64_t m_written = 0;
};
