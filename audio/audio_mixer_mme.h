#pragma once
// CAudioMixerMME: the input level through the mixer interface. Some devices name their controls by id
// (found from the connected USB devices when the object is made); the others are found by line and type
// on the microphone source of the wave-in destination.
#include "audio/audio_mixer_base.h"

class CAudioMixerMME : public CAudioMixer_base {
public:
    CAudioMixerMME();

    void unmute() override;
    void setVolumeLR(int left, int right) override;
    void setVolume(int percent) override;
    void setAGC(int on) override;
    void setMute(int on) override;
    void selectMicrophone() override;
    void muteSpeakers(int on) override;

    int m_nVolumeId = -1; // -1: by line and type
    int m_nMuteId = -1;
    int m_nAGCId = -1;
};
