#include "audio/audio_mixer.h"

CAudioMixer::CAudioMixer() {
    if (MixerInterfaceReachesInputControls())
        m_pActive = &m_mme;
    else
        m_pActive = &m_core;
}

CAudioMixer_base& CAudioMixer::active() {
    m_pActive->m_nDeviceNumber = m_nDeviceNumber;
    m_pActive->m_strDeviceName = m_strDeviceName;
    return *m_pActive;
}

void CAudioMixer::unmute() {
    active().unmute();
}
void CAudioMixer::setVolumeLR(int left, int right) {
    active().setVolumeLR(left, right);
}
void CAudioMixer::setVolume(int percent) {
    active().setVolume(percent);
}
void CAudioMixer::reserved3(int value) {
    active().reserved3(value);
}
void CAudioMixer::setAGC(int on) {
    active().setAGC(on);
}
void CAudioMixer::setMute(int on) {
    active().setMute(on);
}
void CAudioMixer::selectMicrophone() {
    active().selectMicrophone();
}
void CAudioMixer::muteSpeakers(int on) {
    active().muteSpeakers(on);
}

CString CAudioMixer::dump() {
    m_pActive->m_strDeviceName = m_strDeviceName;
    return m_core.dump();
}
