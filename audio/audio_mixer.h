#pragma once
// CAudioMixer: the input level of the capture device through whichever implementation reaches it. The
// mixer program stands in where the mixer interface does not reach the device's own input controls;
// here it does (ALSA's simple mixer and the loopback device's own controls), so the mixer-interface
// implementation is active on every reported version, and the presets' volumes for the later versions
// go through it. The dump always comes from the mixer program.
#include "audio/audio_mixer_base.h"
#include "audio/audio_mixer_core.h"
#include "audio/audio_mixer_mme.h"

class CAudioMixer : public CAudioMixer_base {
public:
    // Runs the USB presence tests of the mixer-interface implementation; opens no device.
    CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    void unmute() override;
    void setVolumeLR(int left, int right) override;
    void setVolume(int percent) override;
    void reserved3(int value) override;
    void setAGC(int on) override;
    void setMute(int on) override;
    void selectMicrophone() override;
    void muteSpeakers(int on) override;
    void reserved8(int) override {}

    // The device name goes into the active implementation only, so the dump's program gets the name
    // only when it is the active one.
    CString dump();
    void setDeviceName(const CString& name) { m_strDeviceName = name; }

    // Whether the mixer interface reaches the device's own input controls on this platform.
    static bool MixerInterfaceReachesInputControls() { return true; }

    CAudioMixer_base* m_pActive;
    CAudioMixerMME m_mme;
    CAudioMixerCore m_core;

private:
    CAudioMixer_base& active();
};
