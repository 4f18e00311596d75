#include "platform/audio/loopback_mixer_backend.h"

#include <algorithm>
#include <string>

#include "platform/audio/alsa_mixer_backend.h"
#include "platform/audio/audio_devices.h"

bool QvxLoopbackMixerBackend::has(Kind kind) const {
    return kind == captureVolume || kind == captureSwitch || kind == gainSwitch;
}

void QvxLoopbackMixerBackend::range(Kind kind, long* minimum, long* maximum) const {
    *minimum = 0;
    *maximum = kind == captureVolume ? QvxLoopbackBus::kMaxCaptureVolume : 1;
}

bool QvxLoopbackMixerBackend::get(Kind kind, int, long* value) {
    switch (kind) {
    case captureVolume:
        *value = m_bus->captureVolume;
        return true;
    case captureSwitch:
        *value = m_bus->captureSwitch ? 1 : 0;
        return true;
    case gainSwitch:
        *value = m_bus->gainSwitch ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool QvxLoopbackMixerBackend::set(Kind kind, int, long value) {
    switch (kind) {
    case captureVolume:
        m_bus->captureVolume = std::clamp(value, 0L, QvxLoopbackBus::kMaxCaptureVolume);
        return true;
    case captureSwitch:
        m_bus->captureSwitch = value != 0;
        return true;
    case gainSwitch:
        m_bus->gainSwitch = value != 0;
        return true;
    default:
        return false;
    }
}

std::unique_ptr<QvxMixerBackend> QvxMixerBackend::Open(unsigned waveInDevice) {
    QvxAudioDevice d;
    if (!QvxAudioDeviceAt(true, waveInDevice, &d))
        return nullptr;
    if (d.loopback)
        return std::make_unique<QvxLoopbackMixerBackend>(QvxLoopbackBus::ForDevice(d.module));
    // A hardware PCM "plughw:CARD=id,DEV=n" has its controls on "hw:CARD=id".
    std::string ctl = d.module;
    if (ctl.compare(0, 7, "plughw:") == 0) {
        ctl = "hw:" + ctl.substr(7);
        size_t comma = ctl.find(',');
        if (comma != std::string::npos)
            ctl.erase(comma);
    }
    return QvxAlsaMixerBackend::Open(ctl);
}
