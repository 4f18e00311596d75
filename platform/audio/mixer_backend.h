#pragma once
// The input and output level controls of one audio device, as the mixer interface reaches them: the
// device's own ALSA simple-mixer elements, or the loop's own controls for loopback devices.
#include <memory>
#include <string>

class QvxMixerBackend {
public:
    enum Kind {
        captureVolume,
        captureSwitch, // on: the input is heard (the mixer's mute is its opposite)
        gainSwitch,    // automatic gain or microphone boost
        playbackVolume,
        playbackSwitch,
        micPlaybackVolume, // the microphone as heard through the speakers
        micPlaybackSwitch,
        kKinds
    };

    virtual ~QvxMixerBackend() = default;
    virtual bool has(Kind kind) const = 0;
    // Switches range over 0 ... 1.
    virtual void range(Kind kind, long* minimum, long* maximum) const = 0;
    // 1 for a control that is the same on all channels.
    virtual int channels(Kind kind) const = 0;
    virtual bool get(Kind kind, int channel, long* value) = 0;
    // channel -1: every channel.
    virtual bool set(Kind kind, int channel, long value) = 0;

    // The controls of the capture device of a wave device number; null when there is no such device or
    // its mixer cannot be opened.
    static std::unique_ptr<QvxMixerBackend> Open(unsigned waveInDevice);
};
