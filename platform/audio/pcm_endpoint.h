#pragma once
// One open stream of a device in one direction: the part of a wave device or a capture buffer that
// moves frames. Only the stream's own driver thread calls it after opening.
#include <cstdint>
#include <memory>

#include "platform/audio/audio_devices.h"
#include "platform/audio/pcm_format.h"

class QvxPcmEndpoint {
public:
    virtual ~QvxPcmEndpoint() = default;
    // 0, or a negative error when the device cannot run.
    virtual int start() = 0;
    // Stops at once; frames not yet played or read are dropped.
    virtual void stop() = 0;
    // Capture: up to maxFrames frames, waiting at most timeoutMs for the first; 0 when none arrived,
    // negative when the device failed (it delivers nothing more).
    virtual int read(void* destination, int maxFrames, int timeoutMs) = 0;
    // Playback: takes up to frames frames, waiting at most timeoutMs for room; negative on failure.
    virtual int write(const void* source, int frames, int timeoutMs) = 0;
    // Playback: frames written since start that have been played (for an ALSA device: taken into its
    // buffer).
    virtual int64_t playedFrames() = 0;
};

// Opens the device in one direction with the format; null with the wave error in *error (bad format,
// device busy or absent).
std::unique_ptr<QvxPcmEndpoint> QvxOpenPcmEndpoint(const QvxAudioDevice& device, bool capture,
                                                   const QvxPcmFormat& format, unsigned* error);
