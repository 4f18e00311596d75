#pragma once
// The level controls of an ALSA device through its simple mixer (snd_mixer): the capture volume and
// switch ("Capture", else "Mic", else the first element that has them), an automatic-gain or boost
// element, the playback controls ("Master", else "PCM", "Speaker", "Headphone") and the microphone's
// playback controls.
#include <alsa/asoundlib.h>
#include <string>

#include "platform/audio/mixer_backend.h"

class QvxAlsaMixerBackend : public QvxMixerBackend {
public:
    // ctlName: "default", "pulse", "hw:CARD=..."; null when it has no mixer.
    static std::unique_ptr<QvxAlsaMixerBackend> Open(const std::string& ctlName);
    ~QvxAlsaMixerBackend() override;

    bool has(Kind kind) const override { return m_elem[kind] != nullptr; }
    void range(Kind kind, long* minimum, long* maximum) const override;
    int channels(Kind kind) const override;
    bool get(Kind kind, int channel, long* value) override;
    bool set(Kind kind, int channel, long value) override;

private:
    QvxAlsaMixerBackend() = default;
    void choose();
    // The channels of an element in the direction of the kind, in the order of their ids.
    int channelIds(Kind kind, snd_mixer_selem_channel_id_t* ids, int capacity) const;

    snd_mixer_t* m_mixer = nullptr;
    snd_mixer_elem_t* m_elem[kKinds] = {};
    bool m_boostIsVolume = false; // a boost given as a volume: off is its minimum, on its maximum
};
