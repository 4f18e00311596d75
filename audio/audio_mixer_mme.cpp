#include "audio/audio_mixer_mme.h"

#include "audio/mixer_helpers.h"
#include "audio/usb_device_presence.h"

namespace {

// The mixer of the device number for the duration of one operation.
class OpenMixer {
public:
    explicit OpenMixer(int device) {
        if (mixerOpen(&m_h, static_cast<UINT>(device), 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
            m_h = nullptr;
    }
    ~OpenMixer() {
        if (m_h)
            mixerClose(m_h);
    }
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;
    HMIXER get() const { return m_h; }

private:
    HMIXER m_h = nullptr;
};

void SetOnMic(int device, int id, DWORD type, int value) {
    OpenMixer m(device);
    if (!m.get())
        return;
    if (id >= 0)
        SetMixerControlById(m.get(), static_cast<DWORD>(id), value);
    else
        SetSourceLineControl(m.get(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                             MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, type, value);
}

} // namespace

CAudioMixerMME::CAudioMixerMME() {
    if (IsUSBDevicePresent(0x0D8C, 0x0008)) {
        m_nVolumeId = 3;
        m_nMuteId = 2;
        m_nAGCId = 4;
    }
    static const int byId[][2] = {{0x0556, 0x0002}, {0x0D8C, 0x0166}, {0x0D8C, 0x0167},
                                  {0x0D8D, 0x0167}, {0x0D8C, 0x0267}, {0x0D8C, 0x0020}};
    for (const auto& d : byId) {
        if (IsUSBDevicePresent(d[0], d[1])) {
            m_nVolumeId = 1;
            m_nMuteId = 0;
            m_nAGCId = 4;
        }
    }
}

void CAudioMixerMME::setVolume(int percent) {
    SetOnMic(m_nDeviceNumber, m_nVolumeId, MIXERCONTROL_CONTROLTYPE_VOLUME, percent);
}

void CAudioMixerMME::setVolumeLR(int left, int right) {
    if (m_nVolumeId < 0) {
        setVolume(left); // by line and type: the left level on every channel
        return;
    }
    OpenMixer m(m_nDeviceNumber);
    if (m.get())
        SetMixerControlByIdLR(m.get(), static_cast<DWORD>(m_nVolumeId), left, right);
}

void CAudioMixerMME::setMute(int on) {
    SetOnMic(m_nDeviceNumber, m_nMuteId, MIXERCONTROL_CONTROLTYPE_MUTE, on);
}

void CAudioMixerMME::setAGC(int on) {
    SetOnMic(m_nDeviceNumber, m_nAGCId, MIXERCONTROL_CONTROLTYPE_ONOFF, on);
}

void CAudioMixerMME::unmute() {
    setMute(0);
}

void CAudioMixerMME::selectMicrophone() {
    OpenMixer m(m_nDeviceNumber);
    if (m.get())
        SetSourceLineControl(m.get(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                             MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERCONTROL_CONTROLTYPE_MUTE, 1);
}

void CAudioMixerMME::muteSpeakers(int on) {
    OpenMixer m(m_nDeviceNumber);
    if (!m.get())
        return;
    TraceDestinationControls(m.get(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    DWORD line = GetDestinationLineId(m.get(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    if (line == static_cast<DWORD>(-1))
        return;
    SetLineControlByType(m.get(), line, MIXERCONTROL_CONTROLTYPE_MUTE, on);
    SetLineControlByType(m.get(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, on < 1 ? 100 : 0);
}
